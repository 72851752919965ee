/*
 * Upgrades database files of older shapes and compares the result with the file that ships ready
 * made. A test puts the file in place first, then opens the facade on it and calls updateVersion
 * on the facade or on one model. The outcome is read back from the file over a separate
 * connection, so the checks do not depend on the connection under test. Besides the plain case,
 * the tests start from files with duplicate keys, leftover temporary tables or NULLs, where an
 * upgrade has to keep the rows it found.
 */
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/CustomerModel.h"
#include "Database/DataManager/LoginUserModel.h"
#include "Database/DataManager/PriceModel.h"
#include "Database/DataManager/ProductMaterialModel.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/DataManager/QuoteOrderModel.h"
#include "Platform/Foundation/Log.h"
#include "tests/Database/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>


namespace fs = std::filesystem;
using namespace store_testing;

namespace {

// A client whose folder already holds a database of the legacy shape (or another given one).
class UpgradeTests : public testing::Test {
protected:
    void SetUp() override { useClient("Legacy"); }
    void TearDown() override { DataAccessManager::releaseDataModel(); }

    // Returns the facade on a newly built legacy file, after running extraSql on it. The SQL runs
    // before the store opens the file, so the store meets the altered shape from the start. No
    // upgrade has run yet when this returns; the test calls updateVersion itself.
    std::shared_ptr<DataAccessManager> open(const std::string& extraSql = {})
    {
        m_file = DataAccessManager::dataFilePath();
        // The tests share one client and therefore one path, so the file of an earlier test has to
        // go before a new one is built.
        fs::remove(m_file);
        makeDatabase(m_file);
        if (!extraSql.empty())
            runSql(m_file, extraSql);
        auto manager = DataAccessManager::sharedDataModel();
        EXPECT_TRUE(manager->hasModels());
        return manager;
    }

    // Reads m_file, which is empty until open has run.
    std::vector<std::string> rows(const std::string& sql) { return column(m_file, sql); }

    fs::path m_file;
};

}

// An upgrade may run again on a file that already has its final shape. The second run must change
// neither the schema nor the rates written in between, and it must not log any SQLite error on the
// way.
TEST_F(UpgradeTests, LegacyFileUpgradedOnceOrTwiceHasTheReadyMadeShapeAndKeepsRates)
{
    auto manager = open();
    manager->updateVersion();
    auto once = schemaOf(m_file);
    EXPECT_EQ(once, schemaOf(readyMadeFile()));

    auto db = DataBaseConnection::sharedDataBase();
    // Written between the two runs, so that a second run which rebuilt these tables without
    // copying the column would lose them.
    ASSERT_TRUE(db->executeUpdate("update kalvoria_product_price set discount_rat = 0.25 where price_id = 11"));
    ASSERT_TRUE(db->executeUpdate("update kalvoria_quote_order set discount_rat = 0.1 where order_id = 1"));
    ASSERT_TRUE(db->executeUpdate("update kalvoria_quote_order_item set discount_rat = 0.05 where order_item_id = 1"));
    std::vector<std::string> errors;
    core::Log::setCapture([&](const std::string& line) {
        if (line.find("SQLite") != std::string::npos)
            errors.push_back(line);
    });
    manager->updateVersion();
    // Ends the capture, which refers to a local list.
    core::Log::setCapture({});
    EXPECT_EQ(errors, std::vector<std::string> {});
    EXPECT_EQ(schemaOf(m_file), once);
    // The price that was given no rate still has NULL and not 0, and the same holds for orders and
    // items.
    EXPECT_EQ(rows("select discount_rat from kalvoria_product_price order by price_id"), (std::vector<std::string> {"0.25", "NULL"}));
    EXPECT_EQ(rows("select discount_rat from kalvoria_quote_order order by order_id"), (std::vector<std::string> {"0.1", "NULL", "NULL"}));
    EXPECT_EQ(rows("select discount_rat from kalvoria_quote_order_item order by order_item_id"), (std::vector<std::string> {"0.05", "NULL"}));
    EXPECT_EQ(rows("select count(*) from sqlite_master where name like 'temp_%'"), std::vector<std::string> {"0"});
    EXPECT_EQ(rows("select price || ' ' || currency from kalvoria_product_price where price_id = 11"), std::vector<std::string> {"120.5 USD"});
    EXPECT_EQ(indexesOf(m_file), indexesOf(readyMadeFile()));
}

TEST_F(UpgradeTests, TheReadyMadeFileIsAlreadyInItsFinalShape)
{
    useClient("Fresh");
    auto manager = DataAccessManager::sharedDataModel();
    ASSERT_TRUE(manager->hasModels());
    EXPECT_EQ(schemaOf(DataAccessManager::dataFilePath()), schemaOf(readyMadeFile()));
    auto db = DataBaseConnection::sharedDataBase();
    // The keys that the insert-or-replace saves rely on are unique.
    EXPECT_TRUE(db->executeUpdate("insert into kalvoria_favorite (product_id) values (1)"));
    // The first insert shows that the statement itself is valid, so this refusal can only come
    // from the repeated key.
    EXPECT_FALSE(db->executeUpdate("insert into kalvoria_favorite (product_id) values (1)"));
    EXPECT_TRUE(db->executeUpdate("insert into Kalvoria_component_config (cfg_type) values ('a')"));
    EXPECT_FALSE(db->executeUpdate("insert into Kalvoria_component_config (cfg_type) values ('a')"));
}

TEST_F(UpgradeTests, OrderNamesComeFromExistingCustomersOnly)
{
    open()->updateVersion();
    EXPECT_EQ(rows("select customer_name from kalvoria_quote_order order by order_id"),
        (std::vector<std::string> {"Harbour Goods", "Gone Customer", "Nameless Kept"}));
    // Both customers still have NULL in hidden: the upgrade puts no value there.
    EXPECT_EQ(rows("select ifnull(hidden, 'none') from kalvoria_customer order by customer_id"), (std::vector<std::string> {"none", "none"}));
}

// Tags come from the comma-separated product_tags. The empty entry between two commas makes no
// tag, nor does NULL, and product 3, whose product_publish is -1, adds no 'Brass'.
TEST_F(UpgradeTests, TagFillLinksProductsWhoseTagNameEqualsTheTagIgnoringCase)
{
    open("delete from kalvoria_product;"
         "insert into kalvoria_product (product_id, product_publish, product_tags) values"
         " (1, 1, 'Oak,,Outdoor'), (2, 1, 'oak table'), (3, -1, 'Brass'), (4, 1, NULL), (5, 1, 'OAK'), (6, 1, 'Out'), (7, 1, ' Oak');")
        ->updateVersion();
    // Tags that differ in case or in a leading blank remain tags of their own. The order is
    // SQLite's order by bytes: blank, then capitals, then small letters.
    EXPECT_EQ(rows("select tag_name from kalvoria_product_tag order by tag_name"),
        (std::vector<std::string> {" Oak", "OAK", "Oak", "Out", "Outdoor", "oak table"}));
    struct Case { const char* tag; std::vector<std::string> products; };
    // Products 1 and 5 are linked to both 'Oak' and 'OAK', because case is ignored. The whole name
    // has to match, though: 'Out' does not find 'Outdoor', and ' Oak' with its blank links to
    // product 7 only.
    for (const auto& c : std::vector<Case> {
             {"Oak", {"1", "5"}}, {"OAK", {"1", "5"}}, {"oak table", {"2"}}, {"Outdoor", {"1"}}, {"Out", {"6"}}, {" Oak", {"7"}}}) {
        EXPECT_EQ(rows(std::string("select l.product_id from kalvoria_product_related_tag l join kalvoria_product_tag t on t.tag_id = l.tag_id where t.tag_name = '")
                      + c.tag + "' order by l.product_id"),
            c.products)
            << c.tag;
    }
}

TEST_F(UpgradeTests, ARebuildWhoseCopyFailsKeepsTheOldTableAndRows)
{
    // Two rows share a price id, which the rebuilt table's key refuses.
    open("drop table kalvoria_product_price;"
         "create table kalvoria_product_price (price_id integer, product_id integer, vendor_group_id_list text, vendor_state_id_list text, vendor_id_list text, customer_id_list text, price real, currency text, discount_price real, discount_identifier text, discount_start_date real, discount_end_date real, discount_publish integer, tier_start_date real, tier_end_date real, tier_quantity_price text, tier_publish integer, discount_rat real);"
         "insert into kalvoria_product_price (price_id, product_id, price, discount_rat) values (1, 1, 10, 0.5), (1, 2, 20, 0.25), (2, 3, 30, NULL);");
    auto before = schemaOf(m_file);
    // Called on the model and not through the facade, whose updateVersion gives no answer to
    // check.
    EXPECT_FALSE(PriceModel().updateVersion());
    EXPECT_EQ(schemaOf(m_file), before);
    EXPECT_EQ(rows("select product_id || ':' || price || ':' || ifnull(discount_rat, '-') from kalvoria_product_price order by product_id"),
        (std::vector<std::string> {"1:10.0:0.5", "2:20.0:0.25", "3:30.0:-"}));
    EXPECT_EQ(rows("select count(*) from sqlite_master where name like 'temp_%'"), std::vector<std::string> {"0"});
    // The failed rebuild must also have closed its transaction, or later saves would end up inside
    // it.
    EXPECT_FALSE(DataBaseConnection::sharedDataBase()->inTransaction());
}

// A temp_ table is what a rebuild that was cut short leaves behind. If the live table is there
// too, the live one counts and the leftover goes; if it is missing, the leftover holds the only
// rows and becomes the live table again.
TEST_F(UpgradeTests, ALeftoverTempTableIsDroppedBesideItsLiveTableAndTakenBackWithoutOne)
{
    std::vector<std::string> lines;
    // Order 50 exists only in the leftover copy, so it shows at once if rows were taken from
    // there. The items are the other case: their live table is renamed away and only the temp_
    // name remains.
    auto manager = open("create table temp_kalvoria_quote_order as select * from kalvoria_quote_order;"
                        "insert into temp_kalvoria_quote_order (order_id, customer_id, vendor_id, order_number) values (50, 7, 0, 'rep_deleted');"
                        "alter table kalvoria_quote_order_item rename to temp_kalvoria_quote_order_item;");
    core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    manager->updateVersion();
    core::Log::setCapture({});
    // The deleted order 50 does not come back to be uploaded again.
    EXPECT_EQ(rows("select order_id || ':' || ifnull(order_total, '-') from kalvoria_quote_order order by order_id"),
        (std::vector<std::string> {"1:200.0", "2:50.0", "3:10.0"}));
    EXPECT_EQ(rows("select order_item_id from kalvoria_quote_order_item order by order_item_id"), (std::vector<std::string> {"1", "2"}));
    EXPECT_EQ(rows("select count(*) from sqlite_master where name like 'temp_%'"), std::vector<std::string> {"0"});
    EXPECT_EQ(schemaOf(m_file), schemaOf(readyMadeFile()));
    auto logged = [&](const char* text) {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // The blank at the end matters: without it, a line about temp_kalvoria_quote_order_item would
    // match as well.
    EXPECT_TRUE(logged("dropping temp_kalvoria_quote_order "));
    EXPECT_TRUE(logged("taking back temp_kalvoria_quote_order_item"));
}

TEST_F(UpgradeTests, ALegacyFileWithNullsInColumnsNowRequiredUpgrades)
{
    // Both NULLs of order 3 must become 0 when the rows are copied into the stricter table, which
    // gives "3:0:0" below. A NULL left over would turn the whole joined text into "NULL".
    open("update kalvoria_quote_order set customer_id = NULL, vendor_id = NULL where order_id = 3;")->updateVersion();
    EXPECT_EQ(rows("select order_id || ':' || customer_id || ':' || vendor_id || ':' || order_number from kalvoria_quote_order order by order_id"),
        (std::vector<std::string> {"1:7:0:rep_260101120000", "2:9:0:rep_260102120000", "3:0:0:rep_260103120000"}));
    EXPECT_EQ(schemaOf(m_file), schemaOf(readyMadeFile()));
}

TEST_F(UpgradeTests, SavesThatNeedAColumnOfAnUnfinishedUpgradeAnswerNo)
{
    // Two rows share a price id, which the rebuilt table's key refuses, and no discount_rat.
    auto manager = open("drop table kalvoria_product_price;"
                        "create table kalvoria_product_price (price_id integer, product_id integer, vendor_group_id_list text, vendor_state_id_list text, vendor_id_list text, customer_id_list text, price real, currency text, discount_price real, discount_identifier text, discount_start_date real, discount_end_date real, discount_publish integer, tier_start_date real, tier_end_date real, tier_quantity_price text, tier_publish integer);"
                        "insert into kalvoria_product_price (price_id, product_id, price) values (1, 1, 10), (1, 2, 20);");
    manager->updateVersion();
    // Its id is not in the table, so the missing column is the only thing that can stop this save.
    auto price = std::make_shared<kalvoria_product_price_Entity>();
    price->price_id = 5;
    price->product_id = 3;
    std::vector<std::string> lines;
    core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    EXPECT_FALSE(manager->saveToDatabasePrice(RecordList<kalvoria_product_price_Entity> {price}));
    core::Log::setCapture({});
    // One line and no more: the save stops at the missing column and does not go on to log a
    // failed statement as well.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("kalvoria_product_price has no column discount_rat"), std::string::npos) << lines[0];
    EXPECT_EQ(rows("select count(*) from kalvoria_product_price"), std::vector<std::string> {"2"});
}

// Each model has to answer false when its connection is closed, and the facade has to get through
// its own run. The schema can still be compared, because it is read over a separate connection.
TEST_F(UpgradeTests, AClosedConnectionChangesNothing)
{
    auto manager = open();
    auto before = schemaOf(m_file);
    DataBaseConnection::sharedDataBase()->close();
    EXPECT_FALSE(PriceModel().updateVersion());
    EXPECT_FALSE(QuoteOrderModel().updateVersion());
    EXPECT_FALSE(CustomerModel().updateVersion());
    EXPECT_FALSE(ProductMaterialModel().updateVersion());
    EXPECT_FALSE(LoginUserModel().updateVersion());
    manager->updateVersion();
    EXPECT_EQ(schemaOf(m_file), before);
}

TEST_F(UpgradeTests, LibraryLookUpsByFileNameUseAnIndexInUpgradedAndReadyMadeFiles)
{
    // Joins the steps of SQLite's query plan into one text. If the query fails the text is empty,
    // so the search for the index name fails too.
    auto planOf = [] {
        auto rows = DataBaseConnection::sharedDataBase()->executeQuery(
            "explain query plan select * from kalvoria_library_files where published = 1 and file_name = ? limit 1", {std::string("a.pdf")});
        std::string plan;
        while (rows && rows->next())
            plan += rows->stringForColumn("detail").value_or("") + ";";
        return plan;
    };
    open()->updateVersion();
    EXPECT_NE(planOf().find("USING INDEX kalvoria_library_files_file_name"), std::string::npos) << planOf();
    // The facade has to be let go before the client changes, so that the next call opens the file
    // of the new client.
    DataAccessManager::releaseDataModel();

    useClient("Fresh");
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->hasModels());
    EXPECT_NE(planOf().find("USING INDEX kalvoria_library_files_file_name"), std::string::npos) << planOf();
}

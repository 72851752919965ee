#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DatabaseFileKeeper.h"
#include "Platform/Foundation/Locations.h"
#include "tests/Database/StoreTestSupport.h"
#include "tests/support/ChildProcess.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace fs = std::filesystem;
using testing::Contains;
using testing::ElementsAre;

namespace store_testing {

namespace {

// Unsent and sent orders, customers of the device (negative ids) and of the server, and a
// product, beside a downloaded file.
constexpr const char* kDeviceWork =
    "insert into kalvoria_quote_order (order_id, customer_id, order_number, order_total, uploaded, customer_name) values"
    " (3, -1, 'N3', 12.5, 0, 'New Co'), (4, 7, 'N4', 5, 1, 'Sent Co'), (5, 7, 'N5', 6, NULL, 'Server Co');"
    "insert into kalvoria_quote_order_item (order_item_id, order_id, product_id, product_quantity, order_item_name,"
    " product_attribute) values (11, 3, 2, 4, 'Chair', 'Colour:Red'), (12, 4, 2, 1, 'Sent', ''), (13, 5, 9, 2, 'Desk', '');"
    "insert into kalvoria_customer (customer_id, customer_name, discount) values (-1, 'New Co', 2.5), (7, 'Server Co', 0);"
    "insert into kalvoria_customer_address (id, customer_id, address, city) values (-2, -1, '1 Quay', 'Port'), (5, 7, 'Main', 'Town');"
    "insert into kalvoria_customer_attribute (attribute_id, customer_id, attribute_fields_id, attribute_value) values"
    " (-3, -1, 1, 'Retail'), (6, 7, 1, 'Wholesale');"
    "insert into kalvoria_customer_contact (contact_id, customer_id, first_name, email) values (-4, -1, 'Ann', 'ann@x'),"
    " (8, 7, 'Bob', '');"
    "insert into kalvoria_product (product_id, product_name) values (2, 'Chair');";

class ClientFolderRenewalTest : public StoreTest {
protected:
    fs::path folder() const { return DataAccessManager::dataFilePath().parent_path(); }
    fs::path file() const { return DataAccessManager::dataFilePath(); }

    void addDeviceWork()
    {
        runSql(file(), kDeviceWork);
        fs::create_directories(folder() / "ProductImages");
        std::ofstream(folder() / "ProductImages" / "chair.png") << "png";
    }

    // Every unsent order with its lines and every device customer with its addresses,
    // attributes and contacts, as kDeviceWork made them.
    void expectDeviceWork(const std::string& when)
    {
        SCOPED_TRACE(when);
        EXPECT_THAT(rows("select order_id || ':' || order_number || ':' || customer_name from kalvoria_quote_order where coalesce(uploaded, 0) <> 1 "
                         "order by order_id"),
                    ElementsAre("3:N3:New Co", "5:N5:Server Co"));
        EXPECT_THAT(rows("select order_item_id || ':' || order_item_name || ':' || product_attribute from kalvoria_quote_order_item "
                         "where order_id in (3, 5) order by order_item_id"),
                    ElementsAre("11:Chair:Colour:Red", "13:Desk:"));
        EXPECT_THAT(rows("select customer_name || ':' || discount from kalvoria_customer where customer_id < 0"), ElementsAre("New Co:2.5"));
        EXPECT_THAT(rows("select address || ':' || city from kalvoria_customer_address where customer_id < 0"), ElementsAre("1 Quay:Port"));
        EXPECT_THAT(rows("select attribute_value from kalvoria_customer_attribute where customer_id < 0"), ElementsAre("Retail"));
        EXPECT_THAT(rows("select first_name || ':' || email from kalvoria_customer_contact where customer_id < 0"), ElementsAre("Ann:ann@x"));
    }

    std::vector<std::string> leftovers() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(core::Locations::documentsFolder())) {
            if (entry.path().filename().string().front() == '.')
                names.push_back(entry.path().filename().string());
        }
        return names;
    }
};

TEST_F(ClientFolderRenewalTest, TheFreshFolderKeepsOnlyTheUnsentOrdersAndTheDevicesCustomers)
{
    addDeviceWork();
    m_store.reset();
    ASSERT_TRUE(DatabaseFileKeeper::renewClientFolderKeepingDeviceWork());

    EXPECT_FALSE(fs::exists(folder() / "ProductImages"));
    EXPECT_THAT(rows("select order_id || ':' || customer_id || ':' || order_number || ':' || order_total || ':' || "
                     "coalesce(uploaded, 'NULL') || ':' || customer_name from kalvoria_quote_order order by order_id"),
                ElementsAre("3:-1:N3:12.5:0:New Co", "5:7:N5:6.0:NULL:Server Co"));
    EXPECT_THAT(rows("select order_item_id || ':' || order_id || ':' || product_quantity || ':' || order_item_name || ':' || "
                     "product_attribute from kalvoria_quote_order_item order by order_item_id"),
                ElementsAre("11:3:4:Chair:Colour:Red", "13:5:2:Desk:"));
    EXPECT_THAT(rows("select customer_id || ':' || customer_name || ':' || discount from kalvoria_customer"),
                ElementsAre("-1:New Co:2.5"));
    EXPECT_THAT(rows("select id || ':' || address || ':' || city from kalvoria_customer_address"), ElementsAre("-2:1 Quay:Port"));
    EXPECT_THAT(rows("select attribute_id || ':' || attribute_value from kalvoria_customer_attribute"), ElementsAre("-3:Retail"));
    EXPECT_THAT(rows("select contact_id || ':' || first_name || ':' || email from kalvoria_customer_contact"),
                ElementsAre("-4:Ann:ann@x"));
    EXPECT_TRUE(rows("select product_id from kalvoria_product").empty());
    EXPECT_TRUE(leftovers().empty());

    // The next order made on the device does not reuse a kept id.
    m_store = DataAccessManager::sharedDataModel();
    auto order = std::make_shared<QuoteOrderEntity>();
    EXPECT_GT(m_store->saveQuoteOrder(order), 5);
}

// A renewal killed at each step of its swap, then a start, a login and a second renewal: the
// device's work is never lost and nothing is left beside the client's folder.
TEST_F(ClientFolderRenewalTest, ARenewalKilledAtAnyStepOfItsSwapLosesNoDeviceWork)
{
    const std::vector<std::pair<const char*, const char*>> cases {
        {"exchange", "built"}, {"exchange", "exchanged"}, {"exchange", "removed"},
        {"renames", "built"}, {"renames", "moved aside"}, {"renames", "moved in"}, {"renames", "removed"},
    };
    for (const auto& [mode, step] : cases) {
        SCOPED_TRACE(std::string(mode) + ", killed at " + step);
        m_store.reset();
        DataAccessManager::releaseDataModel();
        fs::remove_all(folder());
        m_store = DataAccessManager::sharedDataModel();
        addDeviceWork();
        m_store.reset();
        DataAccessManager::releaseDataModel();

        testing_support::ChildProcess renewer(KV_FOLDER_RENEWER, {m_clientID, step, mode});
        ASSERT_EQ(renewer.finish(), -1) << "not killed at its step:\n" << renewer.output();

        DatabaseFileKeeper::resolveRenewalLeftovers();
        EXPECT_TRUE(leftovers().empty());
        m_store = DataAccessManager::sharedDataModel();
        ASSERT_TRUE(m_store->hasModels());
        expectDeviceWork("after the start and the login");

        m_store.reset();
        ASSERT_TRUE(DatabaseFileKeeper::renewClientFolderKeepingDeviceWork());
        EXPECT_TRUE(leftovers().empty());
        EXPECT_FALSE(fs::exists(folder() / ".renewed"));
        expectDeviceWork("after the second renewal");
        EXPECT_TRUE(rows("select product_id from kalvoria_product").empty());
    }
}

// What the two-rename swap of earlier versions left when killed between its renames: the
// client's folder missing and the old one under its ".replaced" name. A login in between made
// an empty folder; the next renewal keeps the old folder's work all the same.
TEST_F(ClientFolderRenewalTest, AnOldFolderLeftAsideIsCarriedBackNotDeleted)
{
    addDeviceWork();
    m_store.reset();
    DataAccessManager::releaseDataModel();
    fs::path aside = core::Locations::documentsFolder() / ("." + folder().filename().string() + ".replaced");
    fs::rename(folder(), aside);

    m_store = DataAccessManager::sharedDataModel();
    ASSERT_TRUE(m_store->hasModels());
    m_store.reset();
    ASSERT_TRUE(DatabaseFileKeeper::renewClientFolderKeepingDeviceWork());
    EXPECT_TRUE(leftovers().empty());
    expectDeviceWork("after the renewal");

    // A leftover whose work cannot be read is kept, and the renewal waits.
    fs::create_directories(aside);
    std::ofstream(aside / DataAccessManager::kDatabaseFileName) << std::string(4096, 'x');
    EXPECT_FALSE(DatabaseFileKeeper::renewClientFolderKeepingDeviceWork());
    EXPECT_TRUE(fs::exists(aside / DataAccessManager::kDatabaseFileName));
    expectDeviceWork("after the refused renewal");
    fs::remove_all(aside);
}

TEST_F(ClientFolderRenewalTest, AnOlderFileKeepsWhatItsColumnsHold)
{
    m_store.reset();
    DataAccessManager::releaseDataModel();
    fs::remove(file());
    makeDatabase(file(), legacySource());
    runSql(file(), "insert into kalvoria_quote_order (order_id, customer_id, order_number, uploaded) values (9, -2, 'L9', 0);"
                   "insert into kalvoria_customer (customer_id, customer_name) values (-2, 'Legacy');");
    ASSERT_TRUE(DatabaseFileKeeper::renewClientFolderKeepingDeviceWork());
    EXPECT_THAT(rows("select order_id || ':' || order_number || ':' || coalesce(discount_rat, 'NULL') from kalvoria_quote_order"),
                Contains("9:L9:NULL"));
    EXPECT_THAT(rows("select customer_name from kalvoria_customer where customer_id < 0"), ElementsAre("Legacy"));
}

TEST_F(ClientFolderRenewalTest, AFailureHalfWayLeavesTheOldFolderAsItWas)
{
    addDeviceWork();
    m_store.reset();
    DataAccessManager::releaseDataModel();
    // A database that cannot be read: nothing of it can be carried over.
    std::ofstream(file(), std::ios::trunc) << std::string(4096, 'x');

    EXPECT_FALSE(DatabaseFileKeeper::renewClientFolderKeepingDeviceWork());
    EXPECT_TRUE(fs::exists(folder() / "ProductImages" / "chair.png"));
    EXPECT_EQ(fs::file_size(file()), 4096u);
    EXPECT_TRUE(leftovers().empty());
}

// A client's file whose end was lost (cut short), once also with a damaged page among many
// orders: it is set aside for a fresh copy, into which every row of the device's work that still
// reads is carried as a renewal carries it; what came back is told once, with the name under
// which the damaged file is kept as it was.
TEST_F(ClientFolderRenewalTest, ADamagedFileGivesBackTheDevicesWorkThatStillReads)
{
    for (bool damagedPage : {false, true}) {
        SCOPED_TRACE(damagedPage ? "cut short, a page of its orders damaged" : "cut short");
        m_store.reset();
        DataAccessManager::releaseDataModel();
        useClient(damagedPage ? "DamagedPage" : "DamagedEnd");
        m_store = DataAccessManager::sharedDataModel();
        addDeviceWork();
        if (damagedPage) {
            runSql(file(), "with recursive n(i) as (select 100 union all select i + 1 from n where i < 219) "
                           "insert into kalvoria_quote_order (order_id, customer_id, uploaded, customer_note) select i, -1, 0, hex(zeroblob(300)) from n;"
                           "insert into kalvoria_quote_order_item (order_item_id, order_id) select order_id + 1000, order_id from kalvoria_quote_order "
                           "where order_id >= 100;");
        }
        // The catalogue after the device's work, on the pages that the cut takes.
        runSql(file(), "with recursive n(i) as (select 100 union all select i + 1 from n where i < 399) "
                       "insert into kalvoria_product (product_id, product_name, product_l_desc) select i, 'P' || i, hex(zeroblob(2000)) from n;");
        auto orderPages = column(file(), "select pageno from dbstat where name = 'kalvoria_quote_order' and pagetype = 'leaf' order by pageno");
        m_store.reset();
        DataAccessManager::releaseDataModel();
        fs::resize_file(file(), fs::file_size(file()) - 32 * 4096);
        if (damagedPage) {
            ASSERT_GT(orderPages.size(), 4u);
            std::fstream damage(file(), std::ios::in | std::ios::out | std::ios::binary);
            damage.seekp((std::stoll(orderPages[orderPages.size() / 2]) - 1) * 4096);
            damage << std::string(4096, '\xff');
        }
        std::stringstream damaged;
        damaged << std::ifstream(file(), std::ios::binary).rdbuf();

        m_store = DataAccessManager::sharedDataModel();
        ASSERT_TRUE(m_store->hasModels());
        auto report = DatabaseFileKeeper::takeDamagedFileReport();
        ASSERT_TRUE(report);
        EXPECT_FALSE(DatabaseFileKeeper::takeDamagedFileReport());
        EXPECT_TRUE(std::regex_match(report->setAsideName, std::regex(R"(kalvoria_lite\.sqlite\.unreadable-\d{8}-\d{6})")));
        std::stringstream kept;
        kept << std::ifstream(folder() / report->setAsideName, std::ios::binary).rdbuf();
        EXPECT_TRUE(kept.str() == damaged.str());
        EXPECT_EQ(report->customers, 1);
        EXPECT_EQ(rows("select count(*) from kalvoria_quote_order"), std::vector<std::string> {std::to_string(report->orders)});
        if (!damagedPage) {
            EXPECT_EQ(report->orders, 2);
            expectDeviceWork("from the file cut short");
            continue;
        }
        // The orders on the pages before the damaged one came back, each with its lines; those on
        // it and after it did not.
        EXPECT_GT(report->orders, 2);
        EXPECT_LT(report->orders, 122);
        EXPECT_EQ(rows("select count(*) from kalvoria_quote_order where order_id not in (select order_id from kalvoria_quote_order_item)"),
                  std::vector<std::string> {"0"});
        EXPECT_THAT(rows("select first_name || ':' || email from kalvoria_customer_contact"), ElementsAre("Ann:ann@x"));
    }
}

TEST_F(ClientFolderRenewalTest, NoFolderYetIsNothingToKeep)
{
    m_store.reset();
    DataAccessManager::releaseDataModel();
    fs::remove_all(folder());
    EXPECT_TRUE(DatabaseFileKeeper::renewClientFolderKeepingDeviceWork());
    EXPECT_FALSE(fs::exists(folder()));
}

}

}

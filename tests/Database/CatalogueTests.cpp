/*
 * Checks the product store on a real database file: queries, replacing saves, staged tag links,
 * prices, images, lists and, at most length, the product search. The fixture saves a few products
 * and links before each test, and the tests look at the file with plain SQL beside the store's own
 * calls. A search can read the database or texts held in memory, whole or in parts, and its
 * results are held against a reference worked out separately. The texts are read on a worker and
 * arrive through the main loop, so tests drain the queue first and then run one pass.
 */
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/PriceModel.h"
#include "Database/DataManager/ProductModel.h"
#include "Database/DataManager/ProductSearch.h"
#include "Database/DataManager/ProductSearchTexts.h"
#include "Database/DataManager/SearchPattern.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Foundation/Log.h"
#include "tests/Database/StoreTestSupport.h"
#include "tests/support/MountNamespace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

using namespace store_testing;
namespace fs = std::filesystem;

namespace {

// Builds a product record with just the columns the tests look at. A text left out is stored as
// NULL, not as an empty text. With publish 1 the product is shown; 0 and -1 both keep it out of
// the ordinary product queries.
std::shared_ptr<kalvoria_product_Entity> product(int id, std::optional<std::string> sku, std::optional<std::string> name, int publish,
    std::optional<std::string> tags = std::nullopt)
{
    auto p = std::make_shared<kalvoria_product_Entity>();
    p->product_id = id;
    p->product_sku = std::move(sku);
    p->product_name = std::move(name);
    p->product_publish = publish;
    p->product_tags = std::move(tags);
    return p;
}

// Keeps the order and the duplicates of the records, so a comparison with its result also checks
// sorting and rows listed twice.
template <class Record>
std::vector<int> idsOf(const RecordList<Record>& records)
{
    std::vector<int> ids;
    for (const auto& record : records)
        ids.push_back(record->product_id);
    return ids;
}

// Reads the searched texts of the products on a worker and lands them, as the catalogue does
// before its first search.
void landSearchTexts(DataAccessManager& store)
{
    // The order matters: drain lets the worker finish its reading, and the pass of the main loop
    // then takes in what it read. Without that pass the store would still have no texts. A failed
    // assertion here leaves this helper, not the test that called it.
    store.prepareProductSearch();
    core::WorkQueue::shared()->drain();
    core::RunLoop::main().runOnePass(0);
    ASSERT_NE(store.productSearchTexts(), nullptr);
}

// A whole search, read a part at a time.
std::vector<int> searchInParts(const std::string& text, ProductSearchLimits limits, bool& readTexts)
{
    // The bound on the steps turns a search that does not complete into a failed expectation
    // instead of a hang. Where the search read from is asked at the end, since one that began on
    // the store can go over to the texts on its way.
    ProductSearch search(text, limits);
    search.readAtLeast(1);
    for (size_t steps = 0; !search.isComplete() && steps < 10000; ++steps)
        search.readPart();
    EXPECT_TRUE(search.isComplete()) << text;
    readTexts = search.readsTexts();
    return search.productIDs();
}

// A few products, categories, tags, prices and images.
class CatalogueTests : public StoreTest {
protected:
    // Each row stands for a case that later tests rely on: 2 has the SKU made from the client id
    // and its own id, 3 is removed (-1), 4 is unpublished (0), 5 has NULL texts, and 6 has a
    // percent sign in its name and an empty tag between two commas. Changing a row changes the
    // expected ids of many tests.
    void SetUp() override
    {
        StoreTest::SetUp();
        ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {
            product(1, "CH-1", "Chair", 1, "Oak,Outdoor"),
            product(2, m_clientID + "_2", "Bench", 1, "oak"),
            product(3, "LM-3", "Lamp", -1, "Brass"),
            product(4, "TB-4", "Table", 0),
            product(5, std::nullopt, std::nullopt, 1),
            product(6, "SF-6", "Sofa 100%", 1, "Velvet,,Grey"),
        }));
        RecordList<kalvoria_product_category_xref_Entity> links;
        // Pairs of category and product. Product 1 is linked to category 10 twice, the removed
        // product 3 shares that category, and the links under category 0 are the ones a query for
        // -1 lists.
        for (auto [category, productId] : std::vector<std::pair<int, int>> {{10, 1}, {10, 1}, {10, 3}, {11, 2}, {0, 6}, {0, 5}}) {
            auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
            link->category_id = category;
            link->product_id = productId;
            links.push_back(link);
        }
        ASSERT_TRUE(m_store->saveToDatabasePxrefC(links));
    }
};

}

TEST_F(CatalogueTests, ProductQueriesShowPublishedProductsOnly)
{
    EXPECT_EQ(idsOf(m_store->getAllProducts()), (std::vector<int> {1, 2, 5, 6}));
    EXPECT_FALSE(m_store->getProductByProductId(3));
    EXPECT_FALSE(m_store->getProductByProductId(4));
    // The model's own lookup does not filter on the publish value, so the removed product that the
    // store hides is found here with its -1.
    auto removed = ProductModel().getAllProductByProductId(3);
    ASSERT_TRUE(removed);
    EXPECT_EQ(removed->product_publish, -1);
    // Of the links 1, 1 and 3 in category 10, the doubled one gives product 1 twice and the
    // removed 3 drops out. Asking for 0 lists nothing, although links are stored under 0; asking
    // for -1 gives those.
    EXPECT_EQ(idsOf(m_store->getProductsByCategory_id(10)), (std::vector<int> {1, 1}));
    EXPECT_EQ(idsOf(m_store->getProductsByCategory_id(0)), std::vector<int> {});
    EXPECT_EQ(idsOf(m_store->getProductsByCategory_id(-1)), (std::vector<int> {6, 5}));
    // The counts are those of the lists, a link listed twice and unpublished products included.
    for (int category : {10, 0, -1, 11, 99}) {
        // The list is the reference for both shortcuts. Category 99 has no links, so it checks a
        // count of 0 and an answer of false.
        auto listed = m_store->getProductsByCategory_id(category).size();
        EXPECT_EQ(m_store->getProductCountByCategory_id(category), int(listed)) << category;
        EXPECT_EQ(m_store->hasProductsByCategory_id(category), listed > 0) << category;
    }
}

TEST_F(CatalogueTests, NullColumnsReadAsNoTextAndZero)
{
    auto p = m_store->getProductByProductId(5);
    ASSERT_TRUE(p);
    EXPECT_FALSE(p->product_sku);
    EXPECT_FALSE(p->product_name);
    EXPECT_FALSE(p->product_tags);
    EXPECT_FALSE(p->product_c_date);
    EXPECT_EQ(p->product_stock, 0);
    // NULL tags give an empty list. This differs from the single empty text that an unknown
    // product gives in the splitting test below.
    EXPECT_EQ(m_store->getAllTagsByProductID(5), std::vector<std::string> {});
}

TEST_F(CatalogueTests, AnSkuMadeOfTheClientIdAndProductIdIsShownEmpty)
{
    // The SKU is blanked when the record is read, not in the table: product 2 shows an empty SKU,
    // yet the search two lines down still finds it by the stored client id and underscore.
    EXPECT_EQ(m_store->getProductByProductId(2)->product_sku, "");
    EXPECT_EQ(m_store->getProductByProductId(1)->product_sku, "CH-1");
    EXPECT_EQ(idsOf(m_store->getProductsBySearchString(m_clientID + "_")), std::vector<int> {2});
    // Another client's form of the id is an ordinary SKU.
    useClient("Other");
    EXPECT_EQ(m_store->getProductByProductId(2)->product_sku, m_clientID + "_2");
}

TEST_F(CatalogueTests, SearchMatchesSkuNameOrTagsAsPatterns)
{
    struct Case { std::optional<std::string> text; std::vector<int> ids; };
    // Results come in name order, so Bench (2) stands before Chair (1). "%" and "_" act as
    // wildcards and find the products that have some text; product 5 stays out because a NULL
    // column matches no pattern. "Lamp" finds nothing since product 3 is removed. The texts with
    // quotes must be taken as plain search text, not as SQL.
    for (const auto& c : std::vector<Case> {
             {"oak", {2, 1}},
             {"CHAIR", {1}},
             {"100%", {6}},
             {"%", {2, 1, 6}},
             {"_", {2, 1, 6}},
             {"Lamp", {}},
             {"x' or 1=1 --", {}},
             {"'; drop table kalvoria_product; --", {}},
         }) {
        EXPECT_EQ(idsOf(m_store->getProductsBySearchString(c.text)), c.ids) << c.text.value_or("<none>");
    }
    // All six rows are still there, so the text with "drop table" was not run as a statement.
    EXPECT_EQ(rows("select count(*) from kalvoria_product"), std::vector<std::string> {"6"});
}

// A field too short for the least that the pattern matches is passed over at once: "%" holds no
// byte, "_" a character of one byte or more, any other character its bytes.
TEST(SearchPatternTest, AFieldShorterThanThePatternCanBeHoldsNothing)
{
    struct Case {
        const char* text;
        const char* field;
        bool found;
    };
    // The Chinese characters take three bytes each in UTF-8. "____" against three of them passes a
    // check on bytes, nine against four, and must still fail since there are only three
    // characters. "中" against "ab" needs three bytes where the field has two, so length alone
    // settles it.
    for (const auto& c : std::vector<Case> {
             {"%%abc%%", "abc", true},
             {"%a%b%c%", "abc", true},
             {"___", "abc", true},
             {"___", "中文产", true},
             {"___", "ab", false},
             {"____", "中文产", false},
             {"_", "中", true},
             {"a_", "a中", true},
             {"中", "中", true},
             {"中", "ab", false},
             {"中文", "中", false},
             {"ABC", "xabcx", true},
             {"abcd", "abc", false},
         }) {
        SearchPattern pattern(c.text);
        EXPECT_EQ(pattern.matches(c.field), c.found) << c.text << " in " << c.field;
        // None of the fields has a capital letter, so folding them changes nothing and both calls
        // must agree. "ABC" found in "xabcx" shows that the capitals of the pattern are folded in
        // either call.
        EXPECT_EQ(pattern.matchesFolded(c.field), c.found) << c.text << " in " << c.field;
    }
}

TEST_F(CatalogueTests, TagTextSplitsAsStored)
{
    // Two commas in a row keep an empty tag between them, so "Velvet,,Grey" gives three texts. The
    // removed product 3 and the unknown 99 both give one empty text, although 3 has a stored tag.
    EXPECT_EQ(m_store->getAllTagsByProductID(6), (std::vector<std::string> {"Velvet", "", "Grey"}));
    EXPECT_EQ(m_store->getAllTagsByProductID(3), std::vector<std::string> {""});
    EXPECT_EQ(m_store->getAllTagsByProductID(99), std::vector<std::string> {""});
}

TEST_F(CatalogueTests, TagTablesListShownProductsPerTag)
{
    RecordList<kalvoria_tag_entity> tags;
    for (auto [id, name] : std::vector<std::pair<int, const char*>> {{1, "Oak"}, {2, "Brass"}, {3, "Empty"}}) {
        auto tag = std::make_shared<kalvoria_tag_entity>();
        tag->tag_id = id;
        tag->tag_name = std::string(name);
        tags.push_back(tag);
    }
    ASSERT_TRUE(m_store->saveToDatabaseProductTag(tags));
    RecordList<kalvoria_product_related_tag_Entity> links;
    // Pairs of tag and product. The products of Oak are saved as 2, 1 but are expected as 1, 2
    // below. Brass is linked to the removed product 3 alone, so its list comes back empty, like
    // that of the tag without links.
    for (auto [tag, productId] : std::vector<std::pair<int, int>> {{1, 2}, {1, 1}, {2, 3}}) {
        auto link = std::make_shared<kalvoria_product_related_tag_Entity>();
        link->tag_id = tag;
        link->product_id = productId;
        links.push_back(link);
    }
    ASSERT_TRUE(m_store->saveToDatabaseProductRelatedTag(links));
    auto all = m_store->getAllProductTags();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(*all[0]->products, (std::vector<int> {1, 2}));
    EXPECT_EQ(*all[1]->products, std::vector<int> {});
    EXPECT_EQ(*all[2]->products, std::vector<int> {});
    auto ofProduct = m_store->getTagsByProductID(1);
    ASSERT_EQ(ofProduct.size(), 1u);
    EXPECT_EQ(ofProduct[0]->tag_name, "Oak");

    // No list and an empty list are different things: no list is refused and changes nothing,
    // while an empty list is a valid replacement that clears the stored tags.
    EXPECT_FALSE(m_store->saveToDatabaseProductTag(std::nullopt));
    EXPECT_TRUE(m_store->saveToDatabaseProductTag(RecordList<kalvoria_tag_entity> {}));
    EXPECT_TRUE(m_store->getAllProductTags().empty());
}

// Follows the links through a save, a stage that is renamed into place, a stage that has to be
// copied, and a stage that is dropped. The ids are checked at each point because they must run on
// without a gap or a reuse, whichever way the rows got into the table.
TEST_F(CatalogueTests, StagedTagLinksTakeTheStoredOnesPlaceWithTheIdsOneSaveGives)
{
    // The pairs are given as tag and product, while the record's braces take the product first.
    // Swapping them would compile, as both are plain numbers.
    auto linksOf = [](std::vector<std::pair<int, int>> pairs) {
        RecordList<kalvoria_product_related_tag_Entity> links;
        for (auto [tag, productId] : pairs)
            links.push_back(std::make_shared<kalvoria_product_related_tag_Entity>(kalvoria_product_related_tag_Entity {productId, tag}));
        return links;
    };
    // Shows a link as id:tag/product, so "2:1/1" is the row with id 2 that links tag 1 to product
    // 1.
    auto stored = [&] { return rows("select id || ':' || tag_id || '/' || product_id from kalvoria_product_related_tag order by id"); };
    // Counts the stage table itself, not its rows: after a swap or a drop the table must be gone
    // from the schema.
    auto stages = [&] { return rows("select count(*) from sqlite_master where name = 'kalvoria_product_related_tag_stage'"); };
    auto tagsOf = [](ProductModel& model, int productId) {
        std::vector<std::string> names;
        for (const auto& tag : model.getTagsByProductID(productId))
            names.push_back(tag->tag_name.value_or(""));
        return names;
    };
    RecordList<kalvoria_tag_entity> tags;
    for (auto [id, name] : std::vector<std::pair<int, const char*>> {{1, "Oak"}, {2, "Brass"}}) {
        tags.push_back(std::make_shared<kalvoria_tag_entity>());
        tags.back()->tag_id = id;
        tags.back()->tag_name = std::string(name);
    }
    ProductModel model;
    ASSERT_TRUE(model.saveToDatabaseProductTag(tags));
    ASSERT_TRUE(model.saveToDatabaseProductRelatedTag(linksOf({{1, 2}, {1, 1}, {2, 3}})));
    ASSERT_EQ(stored(), (std::vector<std::string> {"1:1/2", "2:1/1", "3:2/3"}));
    ASSERT_EQ(tagsOf(model, 3), std::vector<std::string> {"Brass"});

    // Staged in two parts, renamed into place; the models' statements read the new table.
    ASSERT_TRUE(model.beginRelatedTagStage());
    ASSERT_TRUE(model.stageRelatedTags(linksOf({{2, 1}})));
    ASSERT_TRUE(model.stageRelatedTags(linksOf({{1, 3}})));
    EXPECT_EQ(stored().size(), 3u) << "the stored links stay until the stage takes their place";
    ASSERT_TRUE(model.replaceRelatedTagsWithStage());
    // The save took ids 1 to 3, so the rows of the two staged parts get 4 and 5, just as a single
    // save of both would have numbered them.
    EXPECT_EQ(stored(), (std::vector<std::string> {"4:2/1", "5:1/3"}));
    EXPECT_EQ(stages(), std::vector<std::string> {"0"});
    EXPECT_EQ(tagsOf(model, 3), std::vector<std::string> {"Oak"});
    // The renamed table's ids go on as they would have.
    ASSERT_TRUE(model.saveToDatabaseProductRelatedTag(linksOf({{1, 1}})));
    // An ordinary save also replaces the whole table, so rows 4 and 5 are gone. The new row gets
    // 6, which shows that the renamed table kept its counter.
    EXPECT_EQ(stored(), std::vector<std::string> {"6:1/1"});

    // A rename the schema refuses: the rows are copied over, with the same ids.
    auto db = DataBaseConnection::sharedDataBase();
    // SQLite accepts a view on a table that does not exist, but it checks the views when a table
    // is renamed and then refuses the rename. This forces the swap to take its copying path.
    ASSERT_TRUE(db->executeUpdate("create view refuses_renames as select * from no_such_table"));
    ASSERT_TRUE(model.beginRelatedTagStage());
    ASSERT_TRUE(model.stageRelatedTags(linksOf({{2, 2}})));
    ASSERT_TRUE(model.replaceRelatedTagsWithStage());
    EXPECT_EQ(stored(), std::vector<std::string> {"7:2/2"});
    EXPECT_EQ(stages(), std::vector<std::string> {"0"});
    ASSERT_TRUE(db->executeUpdate("drop view refuses_renames"));

    // A store stopped on the way: its stage goes, the stored links stay.
    ASSERT_TRUE(model.beginRelatedTagStage());
    ASSERT_TRUE(model.stageRelatedTags(linksOf({{1, 1}})));
    // The dropped stage had a row for tag 1 and product 1. It leaves no trace: the stored link is
    // still 7:2/2 and the stage table is gone.
    model.dropRelatedTagStage();
    EXPECT_EQ(stored(), std::vector<std::string> {"7:2/2"});
    EXPECT_EQ(stages(), std::vector<std::string> {"0"});
}

TEST_F(CatalogueTests, AttributesJoinTheirShownFields)
{
    // A field must be both displayed and published to count: Hidden fails on the first, Retired on
    // the second, and so of the three attributes saved below only Colour comes back.
    auto field = [](int id, const char* name, int display, int published) {
        auto f = std::make_shared<kalvoria_fields_product_attribute_Entity>();
        f->field_id = id;
        f->field_name = std::string(name);
        f->display = display;
        f->published = published;
        return f;
    };
    ASSERT_TRUE(m_store->saveToDatabaseFieldsProductAttribute(RecordList<kalvoria_fields_product_attribute_Entity> {
        field(1, "Colour", 1, 1), field(2, "Hidden", 0, 1), field(3, "Retired", 1, 0)}));
    RecordList<kalvoria_product_attribute_Entity> attributes;
    for (int fieldId : {1, 2, 3}) {
        auto a = std::make_shared<kalvoria_product_attribute_Entity>();
        a->attribute_id = fieldId;
        a->product_id = 1;
        a->attribute_fields_id = fieldId;
        a->default_value = std::string("Red,Blue");
        attributes.push_back(a);
    }
    ASSERT_TRUE(m_store->saveToDatabaseProductAttribute(attributes));
    auto cells = m_store->getProductAttributeByProductId(1);
    ASSERT_EQ(cells.size(), 1u);
    EXPECT_EQ(cells[0]->fieldName, "Colour");
    EXPECT_EQ(cells[0]->attributeList, "Red,Blue");
    // The record carries the field's name and the list of values to choose from; the value itself
    // has no entry, as none was set.
    EXPECT_FALSE(cells[0]->attributeValue);

    // Saving the product again drops its attributes until the sync sends them anew.
    ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {product(1, "CH-1", "Chair", 1)}));
    EXPECT_TRUE(m_store->getProductAttributeByProductId(1).empty());
}

TEST_F(CatalogueTests, RelatedProductsAndFiles)
{
    auto related = std::make_shared<kalvoria_product_related_Entity>();
    related->product_id = 1;
    // Of the three SKUs only SF-6 leads to a product in the result. TB-4 belongs to the
    // unpublished product 4, and the last entry has a space in front and names product 1 itself.
    related->related_product_sku = std::string("TB-4,SF-6, CH-1");
    auto short_ = std::make_shared<kalvoria_product_related_Entity>();
    short_->product_id = 6;
    short_->related_product_sku = std::string("X");
    ASSERT_TRUE(m_store->saveToDatabaseProductrelated(RecordList<kalvoria_product_related_Entity> {related, short_}));
    auto found = m_store->getrelatedProductIDsByProductid(1);
    ASSERT_TRUE(found);
    EXPECT_EQ(idsOf(*found), std::vector<int> {6});
    // There is no list at all here, rather than an empty one, both for the stored text "X" and for
    // a product without a row. Callers must test the result before they read it.
    EXPECT_FALSE(m_store->getrelatedProductIDsByProductid(6));
    EXPECT_FALSE(m_store->getrelatedProductIDsByProductid(2));

    auto file = std::make_shared<kalvoria_library_files_Entity>();
    file->id = 70;
    file->title = std::string("Care guide");
    file->published = 1;
    ASSERT_TRUE(m_store->saveToDatabaseLibraryFiles(RecordList<kalvoria_library_files_Entity> {file}));
    auto link = std::make_shared<kalvoria_product_related_files_Entity>();
    link->file_id = 70;
    link->product_sku = std::string("LM-3");
    link->product_id = 3;
    ASSERT_TRUE(m_store->saveToDatabaseProductRelatedFile(RecordList<kalvoria_product_related_files_Entity> {link}));
    // The files are listed although product 3 is removed, so this query does not depend on the
    // product being shown.
    auto files = m_store->getProductRelatedFilesByProductId(3);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0]->title, "Care guide");
    // An empty list is refused here and the stored link stays, unlike the tags, where an empty
    // list clears the table.
    EXPECT_FALSE(m_store->saveToDatabaseProductRelatedFile(RecordList<kalvoria_product_related_files_Entity> {}));
    EXPECT_EQ(m_store->getProductRelatedFilesByProductId(3).size(), 1u);
}

TEST_F(CatalogueTests, CategoriesAndLinks)
{
    auto category = [](int id, const char* name, int parent, int publish) {
        auto c = std::make_shared<kalvoria_category_Entity>();
        c->category_id = id;
        c->category_name = std::string(name);
        c->category_parent_id = parent;
        c->category_publish = publish;
        return c;
    };
    ASSERT_TRUE(m_store->saveToDatabaseCategory(RecordList<kalvoria_category_Entity> {
        category(10, "Seating", 0, 1), category(11, "Benches", 10, 1), category(0, "Zero", 10, 1), category(12, "Old", 10, -1)}));
    // Of the three categories under 10, the list leaves out the one with id 0 and the removed 12.
    // The count below answers 2, so it filters differently from the list and the two must not be
    // used for each other.
    auto children = m_store->getCategoryWithParentCategoryid(10);
    ASSERT_EQ(children.size(), 1u);
    EXPECT_EQ(children[0]->category_id, 11);
    EXPECT_EQ(m_store->getCategoryCountUnderCategoryid(10), 2);
    // The parent is found even for the removed category 12. An unknown category answers 0, which
    // cannot be told apart from a category at the top, such as 10.
    EXPECT_EQ(m_store->getParentCategoryId(12), 10);
    EXPECT_EQ(m_store->getParentCategoryId(99), 0);
    EXPECT_EQ(m_store->getCategoryWithCategoryid(11)->category_name, "Benches");
    // A removed category gives a record with id 0 and not a null pointer, so callers have to look
    // at the id.
    EXPECT_EQ(m_store->getCategoryWithCategoryid(12)->category_id, 0);

    auto link = [](int categoryId, int productId) {
        auto l = std::make_shared<kalvoria_product_category_xref_Entity>();
        l->category_id = categoryId;
        l->product_id = productId;
        return l;
    };
    // A save of links replaces those of the products it names and leaves other products alone.
    // Product 7 gets two links in one save and keeps both after the next one, while product 1
    // loses its doubled link to category 10 and has 11 instead.
    ASSERT_TRUE(m_store->saveToDatabasePxrefC(RecordList<kalvoria_product_category_xref_Entity> {link(2, 7), link(3, 7)}));
    ASSERT_TRUE(m_store->saveToDatabasePxrefC(RecordList<kalvoria_product_category_xref_Entity> {link(11, 1)}));
    EXPECT_EQ(rows("select category_id from kalvoria_product_category_xref where product_id = 7 order by category_id"), (std::vector<std::string> {"2", "3"}));
    EXPECT_EQ(rows("select category_id from kalvoria_product_category_xref where product_id = 1"), std::vector<std::string> {"11"});
}

TEST_F(CatalogueTests, PriceDiscountFlagFollowsTheDatesAndThePrice)
{
    core::Date now = core::Date::now();
    struct Case { double price; std::optional<core::Date> start; std::optional<core::Date> end; bool flag; };
    // The flag needs a price that is not negative, a start in the past and an end in the future;
    // each later case breaks one of these. The margins are an hour or a day, so the running time
    // of the test cannot move a case over its limit.
    std::vector<Case> cases {
        {10, now.addingSeconds(-86400), now.addingSeconds(86400), true},
        {-1, now.addingSeconds(-86400), now.addingSeconds(86400), false},
        {10, now.addingSeconds(3600), now.addingSeconds(86400), false},
        {10, now.addingSeconds(-86400), now.addingSeconds(-3600), false},
        {10, now.addingSeconds(-86400), std::nullopt, false},
    };
    RecordList<kalvoria_product_price_Entity> prices;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto p = std::make_shared<kalvoria_product_price_Entity>();
        p->price_id = int(i) + 1;
        // Products start at 100, clear of the fixture's ids, so case 4, the one without an end
        // date, is product 104 below.
        p->product_id = int(i) + 100;
        p->price = cases[i].price;
        p->currency = std::string("USD");
        p->discount_start_date = cases[i].start;
        p->discount_end_date = cases[i].end;
        p->discontRat = 12.5;
        prices.push_back(p);
    }
    ASSERT_TRUE(m_store->saveToDatabasePrice(prices));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        auto price = m_store->getPriceEntityByProductId(int(i) + 100);
        EXPECT_EQ(price->discount_flag, cases[i].flag) << i;
        EXPECT_DOUBLE_EQ(price->discontRat, 12.5);
    }
    auto open = m_store->getPriceEntityByProductId(104);
    // A missing end date comes back as second 0 of 1970, not as no date.
    EXPECT_EQ(open->discount_end_date, core::Date::fromSecondsSince1970(0));
    // Product 1 has no price row, yet the result is a record that can be read: price 0, no
    // currency, no discount.
    auto none = m_store->getPriceEntityByProductId(1);
    EXPECT_FALSE(none->discount_flag);
    EXPECT_EQ(none->price, 0.0);
    EXPECT_FALSE(none->currency);
    EXPECT_FALSE(m_store->saveToDatabasePrice(std::nullopt));
}

// Many products' prices read together are the records each read alone gives, over more ids than
// one query takes, the last row of a product with two winning; products without a row are left out.
TEST_F(CatalogueTests, PricesOfManyProductsReadTogetherAsEachAlone)
{
    core::Date now = core::Date::now();
    RecordList<kalvoria_product_price_Entity> prices;
    std::vector<int> ids;
    for (int id = 1; id <= 700; ++id) {
        ids.push_back(id);
        // Every seventh product gets no row: 100 of the 700, which leaves the 600 expected below.
        // Every fifth of the others gets two rows, so that the choice between them is tested as
        // well.
        if (id % 7 == 0)
            continue;
        for (int row = 0; row < (id % 5 == 0 ? 2 : 1); ++row) {
            auto p = std::make_shared<kalvoria_product_price_Entity>();
            // Room for two rows per product without a clash: product 10 has the price ids 100 and
            // 101. The second row differs in price and currency, so a wrong choice shows up.
            // Multiples of 11 get a negative price and multiples of 3 a start in the future, which
            // turns the discount off.
            p->price_id = id * 10 + row;
            p->product_id = id;
            p->price = id % 11 == 0 ? -1 : id + row;
            p->discount_price = id / 2.0;
            p->currency = std::string(row ? "CNY" : "USD");
            p->discount_start_date = now.addingSeconds(id % 3 == 0 ? 3600 : -3600);
            p->discount_end_date = now.addingSeconds(86400);
            prices.push_back(p);
        }
    }
    ASSERT_TRUE(m_store->saveToDatabasePrice(prices));
    // An id that is not in the table at all, added before the order is reversed, so that the ids
    // are asked for in neither the order of saving nor a run without gaps.
    ids.push_back(5000);
    std::reverse(ids.begin(), ids.end());
    PriceModel model;
    auto read = model.getPriceEntitiesByProductIds(ids);
    EXPECT_EQ(read.size(), 700u - 100u);
    for (int id : ids) {
        // The single read is the reference. Equal price ids show that both ways picked the same
        // row, and the flag shows that both worked out the discount alike.
        auto alone = m_store->getPriceEntityByProductId(id);
        auto found = read.find(id);
        if (id % 7 == 0 || id > 700) {
            EXPECT_EQ(found, read.end()) << id;
            continue;
        }
        ASSERT_NE(found, read.end()) << id;
        const auto& together = *found->second;
        EXPECT_EQ(together.price_id, alone->price_id) << id;
        EXPECT_EQ(together.price, alone->price) << id;
        EXPECT_EQ(together.currency, alone->currency) << id;
        EXPECT_EQ(together.discount_flag, alone->discount_flag) << id;
        EXPECT_EQ(together.discount_price, alone->discount_price) << id;
        EXPECT_EQ(together.discount_start_date, alone->discount_start_date) << id;
    }
    EXPECT_EQ(read.at(10)->currency, "CNY") << "the last row of the product";
    EXPECT_TRUE(model.getPriceEntitiesByProductIds({}).empty());
}

TEST_F(CatalogueTests, ImagesAndIcons)
{
    auto image = [](int id, int key, int isDefault, int publish, const char* thumb) {
        auto i = std::make_shared<kalvoria_image_Entity>();
        i->image_id = id;
        i->key_id = key;
        i->image_isdault = isDefault;
        i->image_publis = publish;
        i->image_thumb_address = std::string(thumb);
        return i;
    };
    // The one image of key 2 is unpublished and, like the others made here, has a thumbnail
    // address but no full one.
    auto noFull = image(4, 2, 0, 0, "t4.jpg");
    ASSERT_TRUE(m_store->saveToDatabaseImage(RecordList<kalvoria_image_Entity> {
        image(1, 1, 0, 1, "t1.jpg"), image(2, 1, 1, 1, "t2.jpg"), image(3, 1, 1, -1, "t3.jpg"), noFull}));
    auto many = m_store->getManyImageByKeyId(1);
    // Key 1 has three images; the one marked -1 is left out, and the default image 2 comes before
    // image 1 although it was saved later. The single lookup below picks that same default.
    ASSERT_EQ(many.size(), 2u);
    EXPECT_EQ(many[0]->image_id, 2);
    EXPECT_EQ(m_store->getImageByKeyId(1)->image_thumb_address, "t2.jpg");
    EXPECT_FALSE(m_store->getImageByKeyId(2));
    // Asking for unpublished images gives those with 0 and not the one with -1. An address that is
    // NULL has no key in the map, so readers must look for the key before using at().
    auto unpublished = m_store->getPublishImages(false);
    ASSERT_EQ(unpublished.size(), 1u);
    EXPECT_EQ(unpublished[0].count("imageFull"), 0u);
    EXPECT_EQ(unpublished[0].at("imageThumb"), "t4.jpg");
    EXPECT_EQ(m_store->getPublishImages(true).size(), 2u);

    auto icon = [](int id, const char* title, const char* name, int publish) {
        auto i = std::make_shared<kalvoria_icon_Entity>();
        i->_id = id;
        i->title = std::string(title);
        i->name = std::string(name);
        i->publish = publish;
        return i;
    };
    ASSERT_TRUE(m_store->saveToDatabaseIcon(RecordList<kalvoria_icon_Entity> {icon(1, "top bar", "bar.png", 1), icon(2, "side", "side.png", 0)}));
    EXPECT_EQ(m_store->getFullImagePathByTitle(std::string("top bar")), "bar.png");
    // The title must match in case, the icon must be published, and an empty title finds nothing.
    // The list of all addresses does not look at the publish value, so it holds side.png too.
    EXPECT_FALSE(m_store->getFullImagePathByTitle(std::string("Top Bar")));
    EXPECT_FALSE(m_store->getFullImagePathByTitle(std::string("side")));
    EXPECT_FALSE(m_store->getFullImagePathByTitle(std::string("")));
    EXPECT_EQ(m_store->getAllIconAddress(), (std::vector<std::string> {"bar.png", "side.png"}));
}

TEST_F(CatalogueTests, CompareAndFavouriteLists)
{
    EXPECT_TRUE(m_store->saveToDatabaseCompare(3, std::string("LM-3"), std::string("Lamp")));
    EXPECT_TRUE(m_store->saveToDatabaseCompare(2, m_clientID + "_2", std::string("Bench")));
    EXPECT_TRUE(m_store->saveToDatabaseCompare(99, std::string("GONE"), std::string("Gone")));
    // The second entry for product 2 is refused and the first one stays, as the SKU read further
    // down shows.
    EXPECT_FALSE(m_store->saveToDatabaseCompare(2, std::string("again"), std::string("again")));
    auto compares = m_store->getCompares();
    // Product 3 is removed and drops out of the list, while 99, which has no product row, stays in
    // it. The list blanks the SKU made from the client id; the lookup of a single entry returns it
    // as stored.
    ASSERT_EQ(compares.size(), 2u);
    EXPECT_EQ(compares[0]->product_id, 2);
    EXPECT_EQ(compares[0]->product_sku, "");
    EXPECT_EQ(compares[1]->product_id, 99);
    EXPECT_EQ(m_store->getCompareByCompareId(2)->product_sku, m_clientID + "_2");
    // Deleting an entry that is not there counts as success, so true does not mean that a row
    // went.
    EXPECT_TRUE(m_store->deleteSingleCompareByCompareId(42));
    EXPECT_TRUE(m_store->deleteSingleCompareByCompareId(2));
    EXPECT_FALSE(m_store->getCompareByCompareId(2));
    EXPECT_TRUE(m_store->deleteAllCompare());
    EXPECT_TRUE(m_store->getCompares().empty());

    for (int id : {3, 4, 99, 1})
        EXPECT_TRUE(m_store->saveToDatabaseFavorite(id, std::string("S"), std::string("N")));
    EXPECT_FALSE(m_store->saveToDatabaseFavorite(1, std::string("S"), std::string("N")));
    // The rule differs from the compare list: 4 stays although it is unpublished, and 99 is left
    // out because it has no product. The removed 3 is left out in both lists.
    EXPECT_EQ(idsOf(m_store->getFavorites()), (std::vector<int> {1, 4}));
    EXPECT_TRUE(m_store->deleteAllFavorites());
    EXPECT_TRUE(m_store->getFavorites().empty());
}

TEST_F(CatalogueTests, NoListAndAClosedStoreAnswerEmptyValues)
{
    EXPECT_FALSE(m_store->saveToDatabaseProduct(std::nullopt));
    EXPECT_FALSE(m_store->saveToDatabaseCategory(std::nullopt));
    EXPECT_FALSE(m_store->saveToDatabaseImage(std::nullopt));
    // Library files take a missing list as nothing to do and answer true, where the three saves
    // above refuse it.
    EXPECT_TRUE(m_store->saveToDatabaseLibraryFiles(std::nullopt));
    // The connection is closed underneath a store that is still held. Lists come back empty,
    // lookups null and saves false, but the price is still a record that can be read, so the last
    // line may follow the pointer.
    DataBaseConnection::sharedDataBase()->close();
    EXPECT_TRUE(m_store->getAllProducts().empty());
    EXPECT_FALSE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {product(9, "A", "B", 1)}));
    EXPECT_FALSE(m_store->getProductByProductId(1));
    EXPECT_EQ(m_store->getPriceEntityByProductId(1)->price, 0.0);
}

TEST_F(CatalogueTests, AReplacingSaveThatFailsKeepsTheRowsItWouldReplace)
{
    auto tag = [](int id, const char* name) {
        auto t = std::make_shared<kalvoria_tag_entity>();
        t->tag_id = id;
        t->tag_name = std::string(name);
        return t;
    };
    ASSERT_TRUE(m_store->saveToDatabaseProductTag(RecordList<kalvoria_tag_entity> {tag(1, "Oak")}));
    auto link = std::make_shared<kalvoria_product_category_xref_Entity>();
    // 666 is just a marker: the triggers below refuse it, and no fixture row has it.
    link->category_id = 666;
    link->product_id = 1;
    auto db = DataBaseConnection::sharedDataBase();
    for (const char* table : {"kalvoria_product_tag", "kalvoria_product_category_xref"}) {
        // The trigger fires on the insert, when a replacing save may already have deleted the old
        // rows. In SQLite, raise(abort) undoes the one statement and leaves the transaction open,
        // so the save has to roll back the rest itself.
        ASSERT_TRUE(db->executeUpdate(std::string("create trigger refuse_") + table + " before insert on " + table
            + " when new." + (std::string(table) == "kalvoria_product_tag" ? "tag_id" : "category_id") + " = 666 begin select raise(abort, 'refused'); end"));
    }
    // Brass is accepted before 666 is refused. Both that new row and the removal of Oak must be
    // undone, so Oak alone is expected afterwards.
    EXPECT_FALSE(m_store->saveToDatabaseProductTag(RecordList<kalvoria_tag_entity> {tag(2, "Brass"), tag(666, "Refused")}));
    EXPECT_EQ(rows("select tag_name from kalvoria_product_tag"), std::vector<std::string> {"Oak"});
    EXPECT_FALSE(m_store->saveToDatabasePxrefC(RecordList<kalvoria_product_category_xref_Entity> {link}));
    EXPECT_EQ(rows("select category_id from kalvoria_product_category_xref where product_id = 1"), (std::vector<std::string> {"10", "10"}));
    EXPECT_FALSE(db->inTransaction());
}

TEST_F(CatalogueTests, ABatchThatFillsTheDiskKeepsNothingOfItself)
{
    // The file systems mounted below must not show up for other processes, so the rest runs only
    // where the call says that this process has mounts of its own.
    if (!testing_support::inOwnMountNamespace())
        return;
    // The client's folder moves onto a small file system of its own.
    m_store.reset();
    // The database must be closed before a file system is mounted over its folder, since the mount
    // hides what was there. That is why the file is copied out first, to a place above the folder,
    // and copied back onto the new file system.
    DataAccessManager::releaseDataModel();
    fs::path file = DataAccessManager::dataFilePath();
    fs::path kept = file.parent_path().parent_path() / "kept.db";
    fs::copy_file(file, kept);
    testing_support::mountSmallFileSystem(file.parent_path(), 2 * 1024 * 1024);
    fs::copy_file(kept, file);
    m_store = DataAccessManager::sharedDataModel();
    testing_support::fillFileSystem(file.parent_path(), 96 * 1024);

    // Far more than the disk holds, and more than SQLite's cache holds, as a sync's batch is:
    // the full disk then ends the transaction itself.
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate("pragma cache_size = 16"));
    RecordList<kalvoria_product_Entity> batch;
    for (int id = 100; id < 400; ++id) {
        auto p = product(id, "BIG-" + std::to_string(id), "Big " + std::to_string(id), 1);
        // Descriptions of 2,100 to 2,399 characters make 674,850 bytes for the 300 rows, before
        // any other column or index.
        p->product_l_desc = std::string(2000 + id, 'd');
        batch.push_back(p);
    }
    auto db = DataBaseConnection::sharedDataBase();
    // Asks through the store's own connection, which also shows that it still works after the
    // failure. A query that fails gives -1, so it cannot pass for the expected count of 0.
    auto count = [&](const char* where) {
        auto found = db->executeQuery(std::string("select count(*) as value from kalvoria_product where ") + where);
        return found && found->next() ? found->intForColumn("value") : -1;
    };
    EXPECT_FALSE(m_store->saveToDatabaseProduct(batch));
    // SQLite may already have ended the transaction because the disk was full, or it may still be
    // open; in either case the connection must be outside one afterwards. None of the new rows may
    // be left, and the six of the fixture must be.
    EXPECT_FALSE(db->inTransaction());
    EXPECT_EQ(count("product_id >= 100"), 0);
    EXPECT_EQ(count("product_id < 100"), 6);

    // With room again the same batch stands whole.
    fs::remove(file.parent_path() / "filler");
    EXPECT_TRUE(m_store->saveToDatabaseProduct(batch));
    EXPECT_EQ(count("product_id >= 100"), 300);
}

TEST_F(CatalogueTests, ABatchOnAReadOnlyDiskAnswersNoAndSaysWhy)
{
    if (!testing_support::inOwnMountNamespace())
        return;
    // Close the store before the file is changed and its folder becomes read-only, so that the
    // store opened afterwards meets the read-only state from the start.
    m_store.reset();
    DataAccessManager::releaseDataModel();
    fs::path file = DataAccessManager::dataFilePath();
    // With its rollback journal, a read-only file still opens and begins its transactions; only
    // the writes fail, and SQLite leaves the transaction open.
    runSql(file, "pragma journal_mode = delete");
    testing_support::mountReadOnly(file.parent_path());
    m_store = DataAccessManager::sharedDataModel();
    ASSERT_EQ(idsOf(m_store->getAllProducts()), (std::vector<int> {1, 2, 5, 6}));

    std::vector<std::string> lines;
    core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    // Two products, so that a batch going on after its first refused row would log a second SQLite
    // error and fail the count below.
    bool saved = m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {product(7, "NEW-7", "New", 1), product(8, "NEW-8", "Newer", 1)});
    // The capture writes into a local vector, so it is taken off as soon as the save is done. Left
    // in place, later log lines would reach for a vector that no longer exists.
    core::Log::setCapture({});
    EXPECT_FALSE(saved);
    EXPECT_FALSE(DataBaseConnection::sharedDataBase()->inTransaction());
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        return line.find("not stored: attempt to write a readonly database") != std::string::npos;
    }));
    // The batch stops at its first row: the others would fail alike.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.starts_with("SQLite error"); }), 1);
    EXPECT_EQ(idsOf(m_store->getAllProducts()), (std::vector<int> {1, 2, 5, 6}));
}

TEST_F(CatalogueTests, APriceThatIsNotANumberIsNeverStored)
{
    auto price = [](int id, double amount) {
        auto p = std::make_shared<kalvoria_product_price_Entity>();
        p->price_id = id;
        p->product_id = id;
        p->price = amount;
        p->currency = std::string("USD");
        return p;
    };
    // The save answers true although it leaves out two of the three prices, the one that is not a
    // number and the infinite one. True therefore does not mean that every record was stored.
    EXPECT_TRUE(m_store->saveToDatabasePrice(RecordList<kalvoria_product_price_Entity> {price(1, 10), price(2, std::nan("")), price(3, HUGE_VAL)}));
    EXPECT_EQ(rows("select price_id || ':' || price from kalvoria_product_price order by price_id"), std::vector<std::string> {"1:10.0"});
}

// Every way the search reads answers exactly the rows of the plain "like" query, on texts that
// the indexes and "like" treat differently (case beyond ASCII, quotes, wildcards, texts of one
// or two characters),
// and stays in step through replaces, updates and deletes: the whole result at once, through the
// trigram index under its candidate limit, and a part at a time along the name order, with parts
// of one, two and three products that end inside ties in name and among the NULL names, and
// with first walks so short that they give way to the trigram index.
TEST_F(CatalogueTests, IndexedSearchFindsExactlyTheRowsOfThePlainQuery)
{
    // With the fixture this makes 21 products. 7 and 8 differ in the case of an accented letter,
    // 12 and 13 have the same name and are told apart by id, 14 and 15 have no name while 18 has
    // an empty one, 16 differs from 12 in case alone, and 10 and 17 match many texts but are not
    // shown.
    ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {
        product(7, "É-7", "Éclair Chair", 1, "café"),
        product(8, "e-8", "éclair chair", 1, "CAFÉ"),
        product(9, "Q\"9", "Quoted \"Oak\" Shelf", 1, "a_b"),
        product(10, "Z-10", "Oak chair", 0, "Oak"),
        product(11, "中文-11", "中文产品", 1, "新品"),
        product(12, "T-12", "Oak chair", 1),
        product(13, "T-13", "Oak chair", 1, "chair"),
        product(14, "N-14", std::nullopt, 1, "oak,chair"),
        product(15, "N-15", std::nullopt, 1),
        product(16, "t-16", "oak chair", 1),
        product(17, "T-17", "Oak chair", -1),
        product(18, "E-18", "", 1, "chair"),
        product(19, "D-19", "3-seat chair", 1),
        product(21, "Z-21", "中", 1),
        product(22, "TALL-22", "OAK TABLE", 1),
    }));
    // The reference runs the "like" query on the file, outside the search. The text is written
    // into the SQL here, so each single quote is doubled. SQLite puts NULL names first, and the id
    // settles ties, which makes the expected order exact.
    auto plain = [&](const std::string& text) {
        std::string pattern = "%" + text + "%";
        std::vector<int> ids;
        auto file = DataAccessManager::dataFilePath();
        std::string escaped;
        for (char c : pattern)
            escaped += c == '\'' ? std::string("''") : std::string(1, c);
        std::string sql = "select product_id from kalvoria_product where product_publish = 1 and (product_sku like '" + escaped
            + "' or product_name like '" + escaped + "' or product_tags like '" + escaped + "') order by product_name, product_id";
        for (const auto& id : column(file, sql))
            ids.push_back(std::stoi(id));
        return ids;
    };
    struct Reading {
        ProductSearchLimits limits;
        bool stepwise;
    };
    // The numbers are the rows per read, the limit of trigram candidates and the rows of the first
    // walk. {1, 0, 2} thus reads one row at a time and walks two at first, while the 1000
    // candidates of {3, 1000} are more than the 21 products here.
    const std::vector<Reading> readings = {{{}, true}, {{1, 0}, true}, {{2, 0}, false}, {{3, 1000}, true}, {{1, 0, 2}, true}, {{2, 0, 1}, false}};
    auto check = [&](const std::vector<std::string>& texts) {
        // From the store first; then from the searched texts in memory, a product or a few at a
        // time and whole.
        auto checkTexts = [&] {
            landSearchTexts(*m_store);
            for (const auto& text : texts) {
                // One and three products per read make the parts end in the middle of the results;
                // 65536 is far more than the catalogue holds, so a single read covers it.
                for (int perRead : {1, 3, 65536}) {
                    bool readTexts = false;
                    EXPECT_EQ(searchInParts(text, {.textsPerRead = perRead}, readTexts), plain(text)) << text << " in memory, " << perRead;
                    EXPECT_TRUE(readTexts) << text;
                }
            }
        };
        for (const auto& text : texts) {
            auto expected = plain(text);
            EXPECT_EQ(idsOf(m_store->getProductsBySearchString(text)), expected) << text;
            EXPECT_EQ(m_store->getProductIDsBySearchString(text), expected) << text;
            for (const auto& reading : readings) {
                ProductSearch search(text, reading.limits);
                if (reading.stepwise) {
                    // Steps the search as a list on screen would, a first read and then part after
                    // part. The bound is well above the 21 products, even at one row per read.
                    search.readAtLeast(1);
                    for (size_t steps = 0; !search.isComplete() && steps < 100; ++steps)
                        search.readPart();
                } else {
                    search.readAll();
                }
                EXPECT_TRUE(search.isComplete()) << text;
                EXPECT_FALSE(search.readsTexts()) << text;
                EXPECT_EQ(search.productIDs(), expected) << text << " read " << reading.limits.rowsPerRead << " at a time";
            }
        }
        // The memory round has to be last: once the texts have landed, new searches read them, and
        // the expectation above that readsTexts is false would fail. The changes made to the
        // products before the next check put the texts out of date again.
        checkTexts();
    };
    // The texts cover what an index can get wrong. A double quote ends a phrase in the full-text
    // syntax and must be doubled, a hyphen has a meaning there, and a trigram needs three
    // characters, so "ak" and "k" cannot use that index. The empty text becomes "%%" and finds
    // each shown product that has some text.
    std::vector<std::string> texts = {"chair", "CHAIR", "éclair", "Éclair", "clair", "café", "CAFÉ", "\"Oak\"", "Oak\" S",
                                      "a_b", "_b", "10%", "ak", "k", "", "中文产", "新品", "oak chair", "x' or 1=1 --", "\"", "\"\"\"",
                                      "T-1", "N-1", "%",
                                      // One and two characters, through the short-text index.
                                      "É", "é", "É-", "C", "oA", "中", "文产", "品", "\"", "\"O", "Q\"", "3", "-", " c", "_", "'",
                                      // "_" one character of three bytes; capitals past the first letter.
                                      "中_", "中_产", "_文", "%中_%品", "ak table"};
    check(texts);
    // The short-text index itself answers them (ASCII letters in either case).
    EXPECT_EQ(rows("select rowid from kalvoria_product_short where kalvoria_product_short match '\"文产\"'"), std::vector<std::string> {"11"});
    // Inside the phrase the quote is doubled, so the query looks for the two characters Q and a
    // double quote. The SKU of product 9 is the one place where they stand together.
    EXPECT_EQ(rows("select rowid from kalvoria_product_short where kalvoria_product_short match '\"Q\"\"\"' order by rowid"),
              std::vector<std::string> {"9"});

    // Replaced, updated and removed rows leave no stale entry behind.
    ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {product(7, "É-7", "Plain Stool", 1, "wood")}));
    runSql(DataAccessManager::dataFilePath(), "update kalvoria_product set product_name = 'Garden Bench' where product_id = 8");
    runSql(DataAccessManager::dataFilePath(), "delete from kalvoria_product where product_id = 1");
    // Texts of the old and the new state together: "clair" must no longer find 7 or 8, "Stool" and
    // "Garden" must find them under their new names, and product 1 must be gone from "Chair" and
    // "CH".
    check({"clair", "Stool", "Garden", "Chair", "oak", "St", "G", "é", "w", "CH"});
    // Rows written outside a save are found all the same, and the next save indexes them.
    ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {product(20, "W-20", "Wardrobe", 1)}));
    check({"clair", "Garden", "Chair", "ar", "W"});
    // The update and the delete made outside a save had left notes here; the save of product 20
    // worked them off. Afterwards both indexes have one row per product, the unpublished ones
    // included.
    EXPECT_EQ(rows("select count(*) from kalvoria_product_search_pending"), std::vector<std::string> {"0"});
    EXPECT_EQ(rows("select count(*) from kalvoria_product_search"), rows("select count(*) from kalvoria_product"));
    EXPECT_EQ(rows("select count(*) from kalvoria_product_short"), rows("select count(*) from kalvoria_product"));
    // The records come in the order of the ids asked for. Product 1 was deleted above and 404 is
    // unknown, and both are left out without an error.
    EXPECT_EQ(idsOf(m_store->getProductsByProductIds({9, 1, 2, 404})), (std::vector<int> {9, 2}));
}

// Many products noted for the search indexes (rows written outside a save, an index step that
// failed) are indexed over the next saves, a bounded number a save, and every search finds them
// meanwhile.
TEST_F(CatalogueTests, ManyNotedProductsAreIndexedABoundedNumberASave)
{
    RecordList<kalvoria_product_Entity> lamps;
    for (int id = 1000; id < 1300; ++id)
        lamps.push_back(product(id, "L-" + std::to_string(id), "Lamp " + std::to_string(id), 1));
    ASSERT_TRUE(m_store->saveToDatabaseProduct(lamps));
    ASSERT_EQ(rows("select count(*) from kalvoria_product_search_pending"), std::vector<std::string> {"0"});
    // Written past the store, so the indexes still hold the Lamp names while each of the 300
    // changed rows is noted as pending.
    runSql(DataAccessManager::dataFilePath(), "update kalvoria_product set product_name = 'Shelf ' || product_id where product_id >= 1000");
    ASSERT_EQ(rows("select count(*) from kalvoria_product_search_pending"), std::vector<std::string> {"300"});
    auto shelves = m_store->getProductIDsBySearchString(std::string("Shelf"));
    EXPECT_EQ(shelves.size(), 300u);

    int saves = 0;
    // Each save adds one product of its own and works off 64 notes: 300 + 1 - 64 = 237 after the
    // first, then 174, 111 and 48, and the fifth save clears the last 49. The bound of 20 ends the
    // loop should the number stop falling.
    for (int id = 5000; rows("select count(*) from kalvoria_product_search_pending") != std::vector<std::string> {"0"} && saves < 20; ++id, ++saves) {
        ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {product(id, "B-" + std::to_string(id), "Bench", 1)}));
        if (saves == 0)
            EXPECT_EQ(rows("select count(*) from kalvoria_product_search_pending"), std::vector<std::string> {"237"});
        // Halfway through, some shelves are indexed under their new name and others still under
        // the old one. The search must give the full list at each step, and an old index entry
        // must not bring back a product for "Lamp".
        EXPECT_EQ(m_store->getProductIDsBySearchString(std::string("Shelf")), shelves);
        EXPECT_TRUE(m_store->getProductIDsBySearchString(std::string("Lamp")).empty());
    }
    EXPECT_EQ(saves, 5);
    EXPECT_EQ(rows("select count(*) from kalvoria_product_search"), rows("select count(*) from kalvoria_product"));
    EXPECT_EQ(rows("select count(*) from kalvoria_product_short"), rows("select count(*) from kalvoria_product"));
    EXPECT_EQ(m_store->getProductIDsBySearchString(std::string("Shelf")), shelves);
}

// The links that staged ones replace are set aside in the swap's unit and cleared later, a
// bounded number a call; while some are left, a further swap drops the stored links instead.
TEST_F(CatalogueTests, ReplacedTagLinksAreClearedABoundedNumberACall)
{
    // All links belong to tag 1 and run over products counted up from the first argument, so the
    // smallest product id tells which set is in the table.
    auto links = [](int from, int count) {
        RecordList<kalvoria_product_related_tag_Entity> made;
        for (int i = 0; i < count; ++i)
            made.push_back(std::make_shared<kalvoria_product_related_tag_Entity>(kalvoria_product_related_tag_Entity {from + i, 1}));
        return made;
    };
    ASSERT_TRUE(m_store->saveToDatabaseProductRelatedTag(links(1000, 300)));
    ProductModel model;
    auto swap = [&](int from, int count) {
        ASSERT_TRUE(model.beginRelatedTagStage());
        ASSERT_TRUE(model.stageRelatedTags(links(from, count)));
        ASSERT_TRUE(model.replaceRelatedTagsWithStage());
    };
    swap(2000, 10);
    EXPECT_EQ(rows("select count(*) from kalvoria_product_related_tag"), std::vector<std::string> {"10"});
    EXPECT_EQ(rows("select min(product_id) from kalvoria_product_related_tag"), std::vector<std::string> {"2000"});
    // The swap sets the 300 replaced rows aside instead of deleting them, so that it does not have
    // to wait for their removal.
    EXPECT_EQ(rows("select count(*) from kalvoria_product_related_tag_retired"), std::vector<std::string> {"300"});
    // The answer says whether rows are still left to clear: 300 - 100 leaves 200, so it is true
    // and the caller should call again.
    EXPECT_TRUE(model.clearRetiredRelatedTags(100));
    EXPECT_EQ(rows("select count(*) from kalvoria_product_related_tag_retired"), std::vector<std::string> {"200"});

    // The set-aside table still holds 200 rows, so the 10 links replaced now are dropped and not
    // added to it. The count stays 200 and not 210.
    swap(3000, 5);
    EXPECT_EQ(rows("select count(*) from kalvoria_product_related_tag"), std::vector<std::string> {"5"});
    EXPECT_EQ(rows("select count(*) from kalvoria_product_related_tag_retired"), std::vector<std::string> {"200"});
    EXPECT_TRUE(model.clearRetiredRelatedTags(100));
    // This call takes the last 100 rows and the table with them, so it answers false. A further
    // call finds no table and answers false as well, which lets a caller repeat it without
    // checking.
    EXPECT_FALSE(model.clearRetiredRelatedTags(100));
    EXPECT_EQ(rows("select count(*) from sqlite_master where name = 'kalvoria_product_related_tag_retired'"), std::vector<std::string> {"0"});
    EXPECT_FALSE(model.clearRetiredRelatedTags(100));
    EXPECT_EQ(rows("select count(*) from kalvoria_product_related_tag"), std::vector<std::string> {"5"});
}

// Matches that all sort late in the name order: the first read stops after its walk's budget
// with what it has, and the rest comes in bounded steps; a read of the whole result takes the
// trigram path after the walk. With a budget that reaches them the first read finds them.
TEST_F(CatalogueTests, AFirstWalkShortOfItsScreenfulStopsAtItsBudget)
{
    // The ids 1 to 6 overwrite the fixture's products, so the catalogue is exactly these 40:
    // thirty armchairs, which sort first, and then the ten matches.
    RecordList<kalvoria_product_Entity> products;
    for (int id = 1; id <= 40; ++id)
        products.push_back(product(id, "S-" + std::to_string(id), (id > 30 ? "Zebra lamp " : "Armchair ") + std::to_string(id), 1));
    ASSERT_TRUE(m_store->saveToDatabaseProduct(products));
    auto expected = m_store->getProductIDsBySearchString(std::string("zebra"));
    ASSERT_EQ(expected.size(), size_t(10));

    // Four rows per read and a first walk of eight: it meets eight armchairs and no match, so the
    // first read ends empty without being complete. An empty first read therefore does not mean
    // that nothing was found.
    ProductSearch shortWalk(std::string("zebra"), {4, 0, 8});
    shortWalk.readAtLeast(3);
    EXPECT_FALSE(shortWalk.isComplete());
    EXPECT_TRUE(shortWalk.productIDs().empty());
    size_t steps = 0;
    for (; !shortWalk.isComplete() && steps < 100; ++steps)
        shortWalk.readPart();
    EXPECT_EQ(shortWalk.productIDs(), expected);
    EXPECT_GT(steps, 1u);

    ProductSearch whole(std::string("zebra"), {4, 0, 8});
    whole.readAll();
    EXPECT_TRUE(whole.isComplete());
    EXPECT_EQ(whole.productIDs(), expected);

    // A budget of 40 covers the whole catalogue, so the walk gets past the thirty armchairs to the
    // matches. It stops once it has three or more, which leaves the search incomplete.
    ProductSearch longWalk(std::string("zebra"), {4, 0, 40});
    longWalk.readAtLeast(3);
    EXPECT_FALSE(longWalk.isComplete());
    EXPECT_GE(longWalk.productIDs().size(), 3u);
    // How many ids come beyond the three asked for is left open, but they must be the first of the
    // full result, in the same order.
    EXPECT_EQ(longWalk.productIDs(), std::vector<int>(expected.begin(), expected.begin() + long(longWalk.productIDs().size())));
}

// A search begun on the store before the searched texts were read goes on with them once they
// land, from where it was: the whole result, each product once. Begun further, so does one
// whose first parts found matches.
TEST_F(CatalogueTests, ASearchBegunOnTheStoreGoesOnWithTheTextsOnceTheyLand)
{
    RecordList<kalvoria_product_Entity> products;
    for (int id = 1; id <= 40; ++id)
        products.push_back(product(id, "S-" + std::to_string(id), (id > 30 ? "Zebra lamp " : "Armchair ") + std::to_string(id), 1));
    ASSERT_TRUE(m_store->saveToDatabaseProduct(products));
    // "zebra" has no match within the first eight names, while "a" matches from the first name on.
    // So the change to the texts is tried both with an empty result so far and with one already
    // begun.
    for (const char* text : {"zebra", "a"}) {
        // A save puts the texts of the search before out of date.
        ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {product(41, "S-41", std::string("Stool for ") + text, 1)}));
        ASSERT_EQ(m_store->productSearchTexts(), nullptr);
        // Taken before the texts land, so the expected ids come from the store and not from the
        // memory reading that they are to check.
        auto expected = m_store->getProductIDsBySearchString(std::string(text));
        ProductSearch search(std::string(text), {4, 0, 8});
        search.readAtLeast(3);
        search.readPart();
        ASSERT_FALSE(search.isComplete()) << text;
        EXPECT_FALSE(search.readsTexts()) << text;
        // A copy, taken to show later that the ids found on the store stay in front, unchanged,
        // when the texts take over.
        auto readFromTheStore = search.productIDs();
        landSearchTexts(*m_store);
        search.readPart();
        EXPECT_TRUE(search.readsTexts()) << text;
        EXPECT_EQ(std::vector<int>(search.productIDs().begin(), search.productIDs().begin() + long(readFromTheStore.size())), readFromTheStore);
        search.readAll();
        EXPECT_EQ(search.productIDs(), expected) << text;
    }
}

// What a search finds is what the plain substring test finds, in the same order, whatever the
// text and however it is read: in a catalogue where one name in seven is Chinese (sorting after
// every Latin name), for texts of one and two Chinese characters, broad Latin ones, texts with a
// NUL (which "like" would cut short: no field holds one) and texts longer than "like" takes.
TEST_F(CatalogueTests, ASearchFindsWhatThePlainSubstringTestFinds)
{
    const char* const latin[] = {"Bracket", "Gadget", "Widget"};
    const char* const chinese[] = {"办公椅", "书桌", "椅子垫"};
    RecordList<kalvoria_product_Entity> catalogue;
    for (int id = 100; id < 800; ++id) {
        // Product 105 becomes "办公椅 型号 105" (105 / 7 = 15, and 15 % 3 = 0), product 100 becomes
        // "Gadget 100". The Chinese names sort after the Latin ones, so their matches lie at the
        // far end of the name order.
        std::string name = id % 7 == 0 ? std::string(chinese[id / 7 % 3]) + " 型号 " + std::to_string(id) : std::string(latin[id % 3]) + " " + std::to_string(id);
        catalogue.push_back(product(id, "SKU-" + std::to_string(id), name, id % 50 == 0 ? -1 : 1, "tag" + std::to_string(id % 5)));
    }
    std::string longRun(60000, 'x');
    // The run of 60,000 letters is longer than the 50,000 bytes that "like" takes as a pattern by
    // default in SQLite. The words around it let a search text reach over either edge of the run.
    catalogue.push_back(product(801, "SKU-801", "Long tags", 1, "begin" + longRun + "end"));
    catalogue.push_back(product(802, std::nullopt, std::nullopt, 1, "型号"));
    ASSERT_TRUE(m_store->saveToDatabaseProduct(catalogue));
    auto all = m_store->getAllProducts();
    // Four shown products of the fixture, 700 new ones less the 14 whose id divides by 50, and the
    // two added last: 692.
    ASSERT_EQ(all.size(), size_t(4 + 700 - 14 + 2));

    // The reference: every shown product, SKU as stored, tested one by one.
    auto plainSubstring = [&](const std::string& text) {
        // Folds the letters A to Z and leaves all other bytes alone, as "like" does in SQLite.
        auto lower = [](std::string value) {
            for (char& c : value)
                c = c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
            return value;
        };
        std::vector<std::pair<std::optional<std::string>, int>> found;
        for (auto candidate : catalogue) {
            if (candidate->product_publish != 1)
                continue;
            for (const auto& field : {candidate->product_sku, candidate->product_name, candidate->product_tags}) {
                if (field && lower(*field).find(lower(text)) != std::string::npos) {
                    found.emplace_back(candidate->product_name, candidate->product_id);
                    // A product that matches in more than one field is still listed once.
                    break;
                }
            }
        }
        // Those of SetUp: "Chair", "Bench", "Sofa 100%" and product 5 without texts.
        for (auto [id, sku, name, tags] : std::vector<std::tuple<int, std::string, std::string, std::string>> {
                 {1, "CH-1", "Chair", "Oak,Outdoor"}, {2, m_clientID + "_2", "Bench", "oak"}, {6, "SF-6", "Sofa 100%", "Velvet,,Grey"}}) {
            if (lower(sku).find(lower(text)) != std::string::npos || lower(name).find(lower(text)) != std::string::npos
                || lower(tags).find(lower(text)) != std::string::npos)
                found.emplace_back(name, id);
        }
        // An empty optional sorts before any text, as NULL does in SQLite, and equal names fall
        // back to the id. The plain sort of the pairs thus gives the order of the search.
        std::sort(found.begin(), found.end());
        std::vector<int> ids;
        for (const auto& each : found)
            ids.push_back(each.second);
        return ids;
    };

    // Texts with a NUL need their length given, or the literal would end at it. Of the long ones,
    // the 50,001 letters and the run with "n" and "e" around it are in the tags of product 801;
    // the run followed by "y" is not, as "end" follows there.
    const std::vector<std::string> texts = {"型", "椅", "型号", "椅子", "Widget 9", "WIDGET 1", "get 7", "oak", std::string("\0", 1),
        std::string("Chair\0", 6), std::string("\0Oak", 4), std::string("r\0B", 3), longRun.substr(0, 50001), "n" + longRun + "e", longRun + "y"};
    // The defaults, and small numbers that cut the same searches into many reads: seven rows at a
    // time, a first walk of 20 and nine products per read of the texts.
    const std::vector<ProductSearchLimits> limits = {{}, {.rowsPerRead = 7, .trigramCandidates = 0, .firstWalkRows = 20, .textsPerRead = 9}};
    auto firstScreenful = [](const std::string& text, ProductSearchLimits limit) {
        ProductSearch search(text, limit);
        search.readAtLeast(8);
        return std::pair {search.productIDs(), search.readsTexts()};
    };
    // The store must come first, since from the landing of the texts on, new searches read those.
    // No product changes within the loop, so the texts stay current for the whole second round.
    for (bool inMemory : {false, true}) {
        if (inMemory)
            landSearchTexts(*m_store);
        for (const auto& text : texts) {
            // Keeps a failure message readable when the text is 50,000 letters or more.
            std::string shown = text.size() > 20 ? std::to_string(text.size()) + " bytes" : text;
            auto expected = plainSubstring(text);
            if (!inMemory) {
                EXPECT_EQ(m_store->getProductIDsBySearchString(text), expected) << shown;
                EXPECT_EQ(idsOf(m_store->getProductsBySearchString(text)), expected) << shown;
            }
            for (const auto& limit : limits) {
                bool readTexts = false;
                EXPECT_EQ(searchInParts(text, limit, readTexts), expected) << shown << (inMemory ? " in memory" : " from the store");
                EXPECT_EQ(readTexts, inMemory) << shown;
                auto [first, readFirst] = firstScreenful(text, limit);
                EXPECT_EQ(first, std::vector<int>(expected.begin(), expected.begin() + long(std::min<size_t>(expected.size(), first.size()))))
                    << shown;
                // From the store the first read is bounded, and may find fewer.
                if (inMemory)
                    EXPECT_GE(first.size(), std::min<size_t>(8, expected.size())) << shown;
                EXPECT_EQ(readFirst, inMemory) << shown;
            }
        }
    }
}

// The searched texts serve only while the product table is as they show it: a save through the
// store or a change of the file by another connection puts them out of date, and the searches
// read the store until texts read since have landed. A search begun on them keeps to them.
TEST_F(CatalogueTests, SearchedTextsServeOnlyWhileTheProductsStayAsTheyWere)
{
    landSearchTexts(*m_store);
    // One product per read, so that the search still has products ahead of it when the save below
    // changes the table.
    ProductSearch begun(std::string("o"), {.textsPerRead = 1});
    begun.readAtLeast(1);
    ASSERT_TRUE(begun.readsTexts());
    ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {product(7, "W-7", "Wardrobe", 1)}));
    EXPECT_EQ(m_store->productSearchTexts(), nullptr);
    ProductSearch afterSave(std::string("ward"));
    afterSave.readAll();
    EXPECT_FALSE(afterSave.readsTexts());
    EXPECT_EQ(afterSave.productIDs(), std::vector<int> {7});
    begun.readAll();
    // "Wardrobe" has an o as well, but product 7 is not listed: the search still reads the texts
    // from before the save. Changing over halfway could list a product twice or skip one.
    EXPECT_EQ(begun.productIDs(), (std::vector<int> {2, 1, 6}));

    landSearchTexts(*m_store);
    ProductSearch landed(std::string("ward"));
    landed.readAll();
    EXPECT_TRUE(landed.readsTexts());
    EXPECT_EQ(landed.productIDs(), std::vector<int> {7});

    // A write of other rows whose hand-over starts the log again: that commit changes no row.
    auto db = DataBaseConnection::sharedDataBase();
    auto restarts = LogKeeper::restarts();
    ASSERT_TRUE(db->executeUpdate("create table filler (data blob)"));
    // Ten pages of 4,096 bytes more than the checkpoint threshold, so that this one write is
    // enough to set off the hand-over of the log.
    ASSERT_TRUE(db->executeUpdate("insert into filler values (zeroblob(?))", {(LogKeeper::kCheckpointPages + 10) * 4096}));
    core::WorkQueue::shared()->drain();
    core::RunLoop::main().runOnePass(0);
    EXPECT_EQ(LogKeeper::restarts(), restarts + 1);
    // The log has started again, yet no product was touched, so the texts must still serve. Taking
    // any change of the log for a change of the products would throw them away without need.
    EXPECT_NE(m_store->productSearchTexts(), nullptr);

    // This write goes past the store, so no save is there to mark the texts as out of date; the
    // store has to notice the change in the file itself.
    runSql(DataAccessManager::dataFilePath(), "update kalvoria_product set product_name = 'Garden Bench' where product_id = 7");
    EXPECT_EQ(m_store->productSearchTexts(), nullptr);
    EXPECT_TRUE(m_store->getProductIDsBySearchString(std::string("ward")).empty());
    landSearchTexts(*m_store);
    ProductSearch renamed(std::string("garden"));
    renamed.readAll();
    EXPECT_TRUE(renamed.readsTexts());
    EXPECT_EQ(renamed.productIDs(), std::vector<int> {7});

    // An open unit of work holds its changes back from a worker: no texts are read meanwhile.
    {
        auto unit = m_store->transaction();
        ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {product(8, "W-8", "Wall lamp", 1)}));
        // Asked for while product 8 is saved but not committed. A reader on another connection
        // would not see that product, so the drain and the pass must bring no texts.
        m_store->prepareProductSearch();
        core::WorkQueue::shared()->drain();
        core::RunLoop::main().runOnePass(0);
        EXPECT_EQ(m_store->productSearchTexts(), nullptr);
        ASSERT_TRUE(unit.commit());
    }
    landSearchTexts(*m_store);
    ProductSearch committed(std::string("wall"));
    committed.readAll();
    EXPECT_TRUE(committed.readsTexts());
    EXPECT_EQ(committed.productIDs(), std::vector<int> {8});
}

// A read of the texts under way when the products change lands out of date; a read asked for
// after the change takes its place, so that the texts that land show the products as they are.
TEST_F(CatalogueTests, TheTextsAskedForAfterAChangeReplaceAReadThatBeganBefore)
{
    // The first read is asked for before the save and the second after it, and both are settled by
    // the one drain and pass below. If the second request were dropped because a read was already
    // on its way, the outdated texts would not serve and the pointer would be null.
    m_store->prepareProductSearch();
    ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {product(7, "W-7", "Wardrobe", 1)}));
    m_store->prepareProductSearch();
    core::WorkQueue::shared()->drain();
    core::RunLoop::main().runOnePass(0);
    ASSERT_NE(m_store->productSearchTexts(), nullptr);
    ProductSearch search(std::string("ward"));
    search.readAll();
    EXPECT_TRUE(search.readsTexts());
    EXPECT_EQ(search.productIDs(), std::vector<int> {7});
}

// A read that fails ends the search with the rows read before it, so that a list reading the
// rest a step at a time stops.
TEST_F(CatalogueTests, AFailedSearchReadCompletesTheSearchWithWhatItHas)
{
    // The empty text matches most of the fixture, and one row per read makes sure that the search
    // is still incomplete when its table is taken away.
    ProductSearch search(std::string(), {1, 0});
    search.readAtLeast(1);
    ASSERT_FALSE(search.isComplete());
    auto read = search.productIDs();
    runSql(DataAccessManager::dataFilePath(), "alter table kalvoria_product rename to kalvoria_product_gone");
    search.readPart();
    // Complete here means that there is nothing more to read, not that the result is whole.
    // Without it, a loop that reads until the search is complete would go on for good.
    EXPECT_TRUE(search.isComplete());
    EXPECT_EQ(search.productIDs(), read);
}

// A search index whose building never finished (table there, rows and record missing, as a kill
// between its creation and its filling left it) is not searched, and the upgrade builds it whole.
TEST_F(CatalogueTests, AnIndexWithoutItsRecordIsNotSearchedAndIsRebuiltByTheUpgrade)
{
    m_store.reset();
    // The index is emptied while the store is closed, so that the store opened next finds the
    // half-built state, as it would after a restart.
    DataAccessManager::releaseDataModel();
    runSql(DataAccessManager::dataFilePath(), "delete from kalvoria_product_search; delete from kalvoria_search_index");
    m_store = DataAccessManager::sharedDataModel();
    // The index table is there but empty, so a search that trusted it would find nothing. The
    // right answer shows that it went by the record and read the products instead.
    EXPECT_EQ(idsOf(m_store->getProductsBySearchString(std::string("Chair"))), std::vector<int> {1});

    m_store->updateVersion();
    EXPECT_EQ(rows("select count(*) from kalvoria_product_search"), rows("select count(*) from kalvoria_product"));
    EXPECT_EQ(rows("select index_name from kalvoria_search_index order by index_name"),
              (std::vector<std::string> {"kalvoria_product_search", "kalvoria_product_short"}));
    // Three characters are the least a trigram index can look up, so this text can go through the
    // index that was just built.
    EXPECT_EQ(m_store->getProductIDsBySearchString(std::string("hai")), std::vector<int> {1});

    // A built index is left alone by later upgrades, whatever it holds.
    runSql(DataAccessManager::dataFilePath(), "delete from kalvoria_product_search where rowid = 6");
    m_store->updateVersion();
    // Five rows for six products: the record says that the index is built, so the upgrade does not
    // compare or refill it. Whoever removes index rows by hand must remove the record too to have
    // it built again.
    EXPECT_EQ(rows("select count(*) from kalvoria_product_search"), std::vector<std::string> {"5"});
}

// Only the beginning of a long text goes to the index (its cost grows with the square of the
// phrase); the "like" test still decides.
TEST_F(CatalogueTests, ALongSearchTextFindsWhatTheLikeTestFinds)
{
    std::string longName(300, 'w');
    // Replaces five letters by five, so the name stays 300 long, with "Stool" after the first 100.
    longName.replace(100, 5, "Stool");
    ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {product(7, "ST-7", longName, 1)}));
    EXPECT_EQ(m_store->getProductIDsBySearchString(longName), std::vector<int> {7});
    // One letter too many at the far end. The beginning that goes to the index still fits product
    // 7, so it is the test of the whole text that has to turn it down.
    EXPECT_TRUE(m_store->getProductIDsBySearchString(longName + "x").empty());
    EXPECT_TRUE(m_store->getProductIDsBySearchString(std::string(100 * 1024, 'w')).empty());
    // 102,400 letters are over the length that "like" takes by default. The search must end with
    // an empty result here too, read directly and not through the store.
    ProductSearch search(std::string(100 * 1024, 'w'));
    search.readAll();
    EXPECT_TRUE(search.productIDs().empty());
}

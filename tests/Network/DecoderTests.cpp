/*
 * Feeds reply texts to the request decoders and checks the typed rows and fields that come out.
 * The first group builds replies as JSON trees, dumps them to text and decodes them through one
 * helper, covering fallbacks, number and text conversions and refused rows. The second group
 * passes raw text to the catalogue decoder, covering malformed JSON, duplicate members, escapes,
 * cancellation and the release of memory already read. An accepted reply has a status; a text
 * refused as a whole leaves it unset and the tables empty, which is how these tests tell the two
 * apart.
 */
#include "Core/CurrentSession.h"
#include "Core/Language.h"
#include "Network/RequestCheckVersion.h"
#include "Network/RequestConfig.h"
#include "Network/RequestDownload.h"
#include "Network/RequestGetUserinfo.h"
#include "Network/RequestLogin.h"
#include "Network/RequestSyncAllTable.h"
#include "Network/RequestSyncCustomerTable.h"
#include "Network/RequestSyncDataFinish.h"
#include "Network/RequestSyncFileTable.h"
#include "Network/RequestUploadCustomer.h"
#include "Platform/Net/HttpRequest.h"
#include "Platform/Net/Json.h"
#include "Platform/Net/JsonReader.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

// Wraps content in the envelope of a successful reply: a results array with one object whose
// status is the text 200. Tests of other statuses build the envelope by hand.
net::Json ok(net::Json content)
{
    return { { "results", net::Json::array({ { { "status", "200" }, { "detail", "" }, { "message", "OK" } } }) }, { "content", std::move(content) } };
}

// Request and Reply must both be named by the caller, as neither can be deduced from the argument.
// A fresh Request is used for each call, so no state passes between decodes. A reply of another
// type is recorded as a test failure and comes back as null.
template<class Request, class Reply>
std::shared_ptr<Reply> decode(const net::Json& reply)
{
    Request request;
    auto result = std::dynamic_pointer_cast<Reply>(request.RequestDecode(reply.dump()));
    EXPECT_TRUE(result);
    // As the dispatcher does before a receiver sees the reply.
    if (result)
        request.fillMessage(*result);
    return result;
}

TEST(LoginDecoderTest, ReadsContentAndTheVendorObjectOnly)
{
    // Flags and numbers are given both as texts and as numbers: "1" and 1 both read as true, 0 as
    // false, and "3" as 3. In the other direction, the vendor_id 7 becomes the text "7".
    auto full = decode<RequestLogin, LoginRst>(ok({ { "sessionId", "S1" }, { "dataUpdated", "1" }, { "skinUpdated", 0 }, { "syncAll", 1 },
        { "email", "a@b.c" }, { "user_access", "3" }, { "vendor", { { "clientId", "Demo" }, { "vendor_id", 7 } } } }));
    EXPECT_EQ(full->sessionId, "S1");
    EXPECT_TRUE(full->needUpdate);
    EXPECT_FALSE(full->needUpdateSkin);
    EXPECT_TRUE(full->needSyncAll);
    EXPECT_EQ(full->companyName, "") << "absent means an empty text";
    EXPECT_EQ(full->companyLink, "");
    EXPECT_EQ(full->userAccess, 3);
    EXPECT_EQ(full->clientId, "Demo");
    EXPECT_EQ(full->vendor_id, "7");

    // A vendor that is a text has no members to read, so both vendor fields stay unset while the
    // rest of the content is still decoded. The sessionId 99 shows a number taken as text at the
    // top level too.
    auto vendorText = decode<RequestLogin, LoginRst>(ok({ { "sessionId", 99 }, { "email", nullptr }, { "vendor", "v" }, { "company_name", "Co" } }));
    EXPECT_EQ(vendorText->sessionId, "99");
    EXPECT_FALSE(vendorText->email) << "null is absent";
    EXPECT_EQ(vendorText->companyName, "Co");
    EXPECT_FALSE(vendorText->clientId);
    EXPECT_FALSE(vendorText->vendor_id);

    // The content holds a sessionId on purpose: the status 201 alone must keep it from being read.
    net::Json refused = { { "results", net::Json::array({ { { "status", "201" } } }) }, { "content", { { "sessionId", "S" } } } };
    auto failed = decode<RequestLogin, LoginRst>(refused);
    EXPECT_EQ(failed->status, "201");
    EXPECT_FALSE(failed->sessionId) << "content is read only on 200";
}

TEST(ConfigDecoderTest, RowsInOrderWithTheirFallbacks)
{
    // The configuration rows carry the client id of the current session, not one from the reply,
    // so a session has to be published before decoding. It is shared state, and the clear at the
    // end keeps it from reaching later tests.
    CurrentSession::publish({.accountID = "rep1", .clientID = "Demo"});
    // Four rows are expected: one for the whole configuration object and one each for dateformat,
    // modifyprice and view_type. The vector is copied out of the reply, so the rows outlive the
    // temporary that held them.
    auto rows = decode<RequestConfig, ConfigRst>(ok({
        { "configuration", { { "home", 1 }, { "category", 1 }, { "customer", "1" }, { "inventory", 0 }, { "library", 1 }, { "order", 1 }, { "sync", 1 } } },
        { "appConfiguration", { { "dateformat", "" }, { "modifyprice", 1 } } },
        { "settings", { { "view_type", "normal" } } },
    }))->configTable;
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0]->configType, "configuration");
    // The flags are joined in a fixed order: home, category, customer, inventory, library, order,
    // sync. Only inventory is 0 here, hence the 0 in fourth place, and the text "1" for customer
    // joins like the number.
    EXPECT_EQ(rows[0]->desc, "1,1,1,0,1,1,1");
    EXPECT_EQ(rows[0]->clientid, "Demo");
    // The date is the time of decoding, so only its length can be compared: ten characters of
    // date, a space and eight of time make 19.
    EXPECT_EQ(rows[0]->update_date->size(), std::string("MM/dd/yyyy HH:mm:ss").size());
    EXPECT_EQ(rows[1]->desc, "MM/dd/yy");
    EXPECT_EQ(rows[2]->configType, "modify_price");
    EXPECT_EQ(rows[2]->desc, "1");
    EXPECT_EQ(rows[3]->configType, "left_panel");

    auto noOrder = decode<RequestConfig, ConfigRst>(ok({ { "configuration", { { "home", 1 }, { "category", 1 }, { "customer", 1 }, { "inventory", 1 }, { "library", 1 }, { "sync", 0 } } } }))->configTable;
    ASSERT_EQ(noOrder.size(), 1u);
    // An absent order does not drop the row; its place, the sixth, is filled with the literal text
    // (null), so the positions of the other flags do not shift.
    EXPECT_EQ(noOrder[0]->desc, "1,1,1,1,1,(null),0");

    // With home alone the configuration yields no row at all, unlike the case above where only
    // order was absent. The order_method row shows that the settings object is read regardless.
    auto incomplete = decode<RequestConfig, ConfigRst>(ok({ { "configuration", { { "home", 1 } } }, { "settings", { { "order_method", "2" } } } }))->configTable;
    ASSERT_EQ(incomplete.size(), 1u);
    EXPECT_EQ(incomplete[0]->configType, "order_method");
    CurrentSession::clear();
}

TEST(VersionDecoderTest, MessagesOnlyFromAnObject)
{
    auto reply = decode<RequestCheckVersion, CheckAppVersionRst>(ok({ { "update_status", "2" }, { "latest_version", "1.2" }, { "messages", { { "en", "New" } } } }));
    EXPECT_EQ(reply->updateType, 2);
    EXPECT_EQ(reply->appVersion, "1.2");
    EXPECT_EQ(reply->msgEnglish, "New");
    EXPECT_FALSE(reply->msgChinese);
    // Members of the wrong kind read as absent: an array for update_status gives 0, and a text for
    // messages gives no message.
    auto odd = decode<RequestCheckVersion, CheckAppVersionRst>(ok({ { "messages", "text" }, { "update_status", net::Json::array() } }));
    EXPECT_EQ(odd->updateType, 0);
    EXPECT_FALSE(odd->msgEnglish);
}

TEST(UserinfoDecoderTest, EmptyTextsForAbsentCompany)
{
    auto reply = decode<RequestGetUserinfo, GetUserinfoRst>(ok({ { "email", "x@y" }, { "user_access", 2 } }));
    EXPECT_EQ(reply->email, "x@y");
    EXPECT_EQ(reply->companyName, "");
    EXPECT_EQ(reply->companyLink, "");
    EXPECT_EQ(reply->userAccess, 2);
}

TEST(CatalogueDecoderTest, EveryProductYieldsItsRecordsInOrder)
{
    // Three entries, of which the text in the middle is skipped without disturbing its neighbours.
    // The first product has its members and lists filled in; the last has only an id, given as
    // text, and shows what a bare product yields.
    net::Json products = net::Json::array({
        { { "productID", 5 }, { "productSKU", 123 }, { "productName", "Lamp" }, { "publish", "1" }, { "productStock", "12" },
            { "attributes", net::Json::array({ { { "attributeId", 51 }, { "attributeFieldsId", 1 }, { "attributeValue", "Red" }, { "defaultValue", "Red" } }, "junk" }) },
            { "productParentList", net::Json::array({ 1, "2", "x", nullptr, 3.0 }) },
            { "priceID", 9 }, { "price", "12.5" }, { "currency", "USD" }, { "discountPrice", 10 }, { "discountStartDate", 1356998400 },
            { "discount_percentage", 20 }, { "relatedSKUList", "A,B" },
            { "images", net::Json::array({ { { "imageID", 1 }, { "keyID", 5 }, { "thumbAddress", "t.png" }, { "fullAddress", "f.png" }, { "isDefault", 1 }, { "imagePublish", 1 }, { "imageOrdering", 2 } } }) } },
        "not an object",
        { { "productID", "6" } },
    });
    // The content is an array read by position: products at 0 and categories at 1. The four tables
    // that follow these are simply left out here and must come out empty.
    auto reply = decode<RequestSyncAllTable, SyncAllTableRst>(ok(net::Json::array({ products, net::Json::array({ { { "categoryID", 1 }, { "categoryName", "Office" }, { "categoryParentID", "0" } } }) })));
    ASSERT_EQ(reply->productTable.size(), 2u);
    EXPECT_EQ(reply->productTable[0]->product_sku, "123") << "a number where a text is expected";
    EXPECT_EQ(reply->productTable[0]->product_stock, 12);
    EXPECT_EQ(reply->productTable[1]->product_id, 6);
    // The entry "junk" is no object and is skipped. The product_id 5 is not a member of the
    // attribute; it comes from the product that encloses it.
    ASSERT_EQ(reply->productAttributeTable.size(), 1u);
    EXPECT_EQ(reply->productAttributeTable[0]->product_id, 5);
    // Five entries give three links: 1, the text "2" and 3.0 are taken as whole numbers, while "x"
    // and null are skipped. Order is kept, so index 1 holds 2 and index 2 holds 3.
    ASSERT_EQ(reply->productCategoryXrefTable.size(), 3u);
    EXPECT_EQ(reply->productCategoryXrefTable[1]->category_id, 2);
    EXPECT_EQ(reply->productCategoryXrefTable[2]->category_id, 3);

    // Each product gives one price row and one related row even when it has no such members, so
    // two products give two of both. The second price row holds zeros and dates at second 0.
    ASSERT_EQ(reply->productPriceTable.size(), 2u);
    const auto& price = *reply->productPriceTable[0];
    EXPECT_EQ(price.price_id, 9);
    EXPECT_DOUBLE_EQ(price.price, 12.5);
    EXPECT_DOUBLE_EQ(price.discontRat, 20);
    EXPECT_EQ(price.discount_start_date->secondsSince1970(), 1356998400);
    const auto& bare = *reply->productPriceTable[1];
    EXPECT_EQ(bare.product_id, 6);
    EXPECT_DOUBLE_EQ(bare.price, 0);
    EXPECT_EQ(bare.discount_start_date->secondsSince1970(), 0) << "an absent date is 1 January 1970";
    EXPECT_EQ(bare.tier_end_date->secondsSince1970(), 0);
    ASSERT_EQ(reply->productRelatedTable.size(), 2u);
    // The list of SKUs is kept as one text and not split at the comma.
    EXPECT_EQ(reply->productRelatedTable[0]->related_product_sku, "A,B");
    EXPECT_FALSE(reply->productRelatedTable[1]->related_product_sku);

    ASSERT_EQ(reply->imagesTable.size(), 1u);
    EXPECT_EQ(reply->imagesTable[0]->image_thumb_address, "t.png");
    EXPECT_EQ(reply->imagesTable[0]->image_isdault, 1);
    EXPECT_EQ(reply->imagesTable[0]->image_ordering, 2);

    ASSERT_EQ(reply->categoryTable.size(), 1u) << "two positions fill products and categories";
    EXPECT_TRUE(reply->fieldsAttributeTable.empty());
    EXPECT_TRUE(reply->productTagTable.empty());
    EXPECT_TRUE(reply->productRelateTagTable.empty());
}

TEST(CatalogueDecoderTest, RelatedFilesTagsAndLinksByTheirOwnMemberNames)
{
    // Positions 0 and 1 are empty so that the next four can be filled: attribute fields at 2,
    // related files at 3, tags at 4 and tag links at 5. Member names are case-sensitive and differ
    // between tables: products use productID, related files productId. The second file row
    // therefore keeps its place but gets the product id 0.
    auto reply = decode<RequestSyncAllTable, SyncAllTableRst>(ok(net::Json::array({
        net::Json::array(), net::Json::array(),
        net::Json::array({ { { "attributeFieldsId", 2 }, { "attributeName", "Size" }, { "attributeValue", "S,M" }, { "display", 1 } } }),
        net::Json::array({ { { "productId", 7 }, { "productSku", "S7" }, { "fileId", 3 } }, { { "productID", 8 }, { "fileId", 4 } } }),
        net::Json::array({ { { "id", 1 }, { "tagName", "new" } } }),
        net::Json::array({ { { "tagId", 1 }, { "productId", 7 } } }),
    })));
    ASSERT_EQ(reply->fieldsAttributeTable.size(), 1u);
    EXPECT_EQ(reply->fieldsAttributeTable[0]->selection_list, "S,M");
    ASSERT_EQ(reply->productRelatedFilesTable.size(), 2u);
    EXPECT_EQ(reply->productRelatedFilesTable[0]->product_id, 7);
    EXPECT_EQ(reply->productRelatedFilesTable[1]->product_id, 0) << "\"productID\" is not the related files' member";
    ASSERT_EQ(reply->productTagTable.size(), 1u);
    EXPECT_EQ(reply->productTagTable[0]->tag_name, "new");
    ASSERT_EQ(reply->productRelateTagTable.size(), 1u);
}

TEST(CatalogueDecoderTest, RefusedOrMisshapenRepliesGiveEmptyTables)
{
    // Four ways to yield no rows: a status other than 200 with a valid product, content that is an
    // object, content whose positions hold something other than arrays, and no content at all. A
    // reply object is still returned in each case.
    for (const char* text : { R"({"results":[{"status":"201"}],"content":[[{"productID":1}]]})", R"({"results":[{"status":"200"}],"content":{"a":1}})",
             R"({"results":[{"status":"200"}],"content":[{"productID":1},"x",7]})", R"({"results":[{"status":"200"}]})" }) {
        SCOPED_TRACE(text);
        auto reply = decode<RequestSyncAllTable, SyncAllTableRst>(net::Json::parse(text));
        EXPECT_TRUE(reply->productTable.empty());
        EXPECT_TRUE(reply->categoryTable.empty());
    }
}

// Every numeric member of every reply, as a text that is no finite number and as good ones. A
// table's row with such a member is left out of its table (its other rows stand); a product
// takes its price, attributes, links and images with it, a customer its attributes. The single
// objects of the session replies read it as absent.
TEST(NumericTextDecoderTest, AMemberThatIsNoFiniteNumberRefusesItsRow)
{
    // One line of the table below: a name for failure messages, the numeric members to try, and a
    // function that decodes a one-row reply and returns the size of each table it can fill.
    // Comparing whole size lists shows at once whether a row vanished and whether anything else
    // changed.
    struct Table {
        const char* name;
        std::vector<const char*> members;
        // The rows decoded from a reply that carries the one row.
        std::function<std::vector<std::size_t>(const net::Json& row)> rows;
    };
    // The row at a position of the content array.
    auto at = [](std::size_t position, const net::Json& row) {
        net::Json content = net::Json::array();
        for (std::size_t i = 0; i < position; ++i)
            content.push_back(net::Json::array());
        // A second, plain row follows the row under test. It must survive, which shows that a
        // refusal removes one row and not its whole table.
        content.push_back(net::Json::array({ row, { { "id", 1 } } }));
        return ok(content);
    };
    auto catalogue = [&](std::size_t position, const net::Json& row) {
        auto r = decode<RequestSyncAllTable, SyncAllTableRst>(at(position, row));
        // The order of the sizes is fixed, since an expected list further down is compared by
        // position: products, prices, related SKUs, attributes, category links and images come
        // first, then the five tables that are not nested in products.
        return std::vector<std::size_t> { r->productTable.size(), r->productPriceTable.size(), r->productRelatedTable.size(),
            r->productAttributeTable.size(), r->productCategoryXrefTable.size(), r->imagesTable.size(), r->categoryTable.size(),
            r->fieldsAttributeTable.size(), r->productRelatedFilesTable.size(), r->productTagTable.size(), r->productRelateTagTable.size() };
    };
    auto library = [&](std::size_t position, const net::Json& row) {
        auto r = decode<RequestSyncFileTable, SyncFileTableRst>(at(position, row));
        return std::vector<std::size_t> { r->libFileTable.size(), r->libCategoryTable.size() };
    };
    auto customers = [&](std::size_t position, const net::Json& row) {
        auto r = decode<RequestSyncCustomerTable, SyncCustomerTableRst>(at(position, row));
        return std::vector<std::size_t> { r->customerTable.size(), r->customerAttributeTable.size(), r->fieldsAttributeTable.size(),
            r->customerAddressTable.size(), r->customerContactTable.size() };
    };
    auto uploaded = [&](const char* table, const net::Json& row) {
        // An upload reply finds its tables by name in an object, not by position, so this helper
        // does not use the one that builds an array. The row with preId -1 is the plain second row
        // here.
        auto r = decode<RequestUploadCustomer, SubmitCustomerRst>(ok({ { table, net::Json::array({ row, { { "preId", -1 } } }) } }));
        return std::vector<std::size_t> { r->customerArry.size(), r->customerAddress.size(), r->customerAttributes.size(), r->customerContacts.size() };
    };
    // A product (customer) whose nested row carries the member.
    auto nested = [](const char* list, const char* idMember, const net::Json& row) {
        // The parent has the valid id 1 and its list holds a second, plain entry, so only the
        // nested row under test can be at fault.
        return net::Json { { idMember, 1 }, { list, net::Json::array({ row, { { "attributeId", 2 } } }) } };
    };
    const Table tables[] = {
        { "products", { "productID", "publish", "productOrdering", "productStock", "productSale", "productBuy", "priceID", "price", "discountPrice",
              "discountStartDate", "discountEndDate", "discountPublish", "tierStartDate", "tierEndDate", "tierPublish", "discount_percentage" },
            [&](const net::Json& row) { return catalogue(0, row); } },
        { "product attributes", { "attributeId", "attributeFieldsId" }, [&](const net::Json& row) { return catalogue(0, nested("attributes", "productID", row)); } },
        { "images", { "imageID", "keyID", "isDefault", "imagePublish", "imageOrdering" }, [&](const net::Json& row) { return catalogue(0, nested("images", "productID", row)); } },
        { "categories", { "categoryID", "categoryPublish", "categoryOrdering", "categoryParentID" }, [&](const net::Json& row) { return catalogue(1, row); } },
        { "attribute fields", { "attributeFieldsId", "display", "published" }, [&](const net::Json& row) { return catalogue(2, row); } },
        { "related files", { "productId", "fileId" }, [&](const net::Json& row) { return catalogue(3, row); } },
        { "tags", { "id" }, [&](const net::Json& row) { return catalogue(4, row); } },
        { "tag links", { "tagId", "productId" }, [&](const net::Json& row) { return catalogue(5, row); } },
        { "library files", { "id", "category", "ordering", "publish" }, [&](const net::Json& row) { return library(0, row); } },
        { "library categories", { "cateID", "cateOrdering", "catePublished" }, [&](const net::Json& row) { return library(1, row); } },
        { "customers", { "customerId", "customerPublish", "customerOrdering", "customerDiscount" }, [&](const net::Json& row) { return customers(0, row); } },
        { "customer attributes", { "attributeId", "attributeFieldsId" }, [&](const net::Json& row) { return customers(0, nested("attributes", "customerId", row)); } },
        { "customer fields", { "attributeFieldsId", "display", "published" }, [&](const net::Json& row) { return customers(1, row); } },
        { "addresses", { "id", "customer_id" }, [&](const net::Json& row) { return customers(2, row); } },
        { "contacts", { "customerId", "contactId" }, [&](const net::Json& row) { return customers(3, row); } },
        { "uploaded customers", { "customerId", "preId" }, [&](const net::Json& row) { return uploaded("kalvoria_customer", row); } },
        { "uploaded addresses", { "preId", "customerId", "id" }, [&](const net::Json& row) { return uploaded("kalvoria_customer_address", row); } },
        { "uploaded attributes", { "preId", "attributeId", "customerId", "attributeFieldsId" }, [&](const net::Json& row) { return uploaded("kalvoria_customer_attribute", row); } },
        { "uploaded contacts", { "preId", "customerId", "contactId" }, [&](const net::Json& row) { return uploaded("kalvoria_customer_contact", row); } },
    };
    // Each text fails as a whole: words for non-finite values, 1e999 beyond the range of a double,
    // blanks before or after, trailing letters, hexadecimal, an exponent without digits and a lone
    // sign. The C function strtod would accept several of these, or a leading part of them, so a
    // replacement parser has to be stricter than that.
    const net::Json refused[] = { "NaN", "nan", "Infinity", "-inf", "1e999", "", " 3", "12abc", "3 ", "0x10", "1e", "-" };
    // A leading plus, a bare fraction and an exponent are allowed. 1E-999 is too small for a
    // double and is taken as 0, unlike its overflowing counterpart. The null stands for an absent
    // member, which does not refuse a row.
    const net::Json taken[] = { "12", "-3.5", "+4", ".5", "1e3", "1E-999", 7, 2.5, nullptr };
    for (const auto& table : tables) {
        // The sizes for a row with no known member are the yardstick. A plain category row, for
        // instance, gives 2 in the category table, itself and the second row, and 0 elsewhere.
        const auto plain = table.rows({ { "unused", 1 } });
        for (const char* member : table.members) {
            for (const auto& value : taken)
                EXPECT_EQ(table.rows({ { member, value } }), plain) << table.name << " " << member << " " << value.dump();
            for (const auto& value : refused) {
                auto rows = table.rows({ { member, value } });
                // Read together with the loop below: the lists differ and no size has grown, so at
                // least one table has lost rows.
                EXPECT_NE(rows, plain) << table.name << " " << member << " " << value.dump();
                // One row fewer in its table, and in the tables of what goes with it.
                for (std::size_t i = 0; i < rows.size(); ++i)
                    EXPECT_LE(rows[i], plain[i]) << table.name << " " << member << " " << value.dump();
            }
        }
    }

    // What goes with a refused product or customer, and the values of the numbers taken.
    auto product = catalogue(0, { { "productID", 5 }, { "price", "NaN" }, { "attributes", net::Json::array({ { { "attributeId", 1 } } }) },
        { "productParentList", net::Json::array({ 3 }) }, { "images", net::Json::array({ { { "imageID", 1 } } }) } });
    EXPECT_EQ(product, (std::vector<std::size_t> { 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0 })) << "only the product with the id 1 stands";
    EXPECT_EQ(customers(0, { { "customerId", "Infinity" }, { "attributes", net::Json::array({ { { "attributeId", 1 } } }) } }),
        (std::vector<std::size_t> { 1, 0, 0, 0, 0 }));
    // One value goes into both price, a double, and priceID, an int, so a single reply shows how a
    // text converts to each type.
    auto priced = [&](const net::Json& price) {
        return decode<RequestSyncAllTable, SyncAllTableRst>(ok(net::Json::array({ net::Json::array({ { { "price", price }, { "priceID", price } } }) })))->productPriceTable;
    };
    // Conversion to int drops the fraction towards zero, so -3.5 gives -3, and clamps at the
    // largest int, so 99999999999 gives 2147483647 while the double keeps the full value.
    const std::tuple<const char*, double, int> numbers[] = { { "12.5", 12.5, 12 }, { "-3.5", -3.5, -3 }, { "+.5", 0.5, 0 }, { "1e3", 1000, 1000 },
        { "1e-999", 0, 0 }, { "5.", 5, 5 }, { "99999999999", 99999999999.0, 2147483647 } };
    for (const auto& [text, price, id] : numbers) {
        auto rows = priced(text);
        ASSERT_EQ(rows.size(), 1u) << text;
        EXPECT_DOUBLE_EQ(rows[0]->price, price) << text;
        EXPECT_EQ(rows[0]->price_id, id) << text;
    }

    for (const auto& value : refused) {
        SCOPED_TRACE(value.dump());
        // Here a bad number costs only its own field: the flag reads false and the access level 0,
        // and sessionId is still decoded from the same object.
        auto login = decode<RequestLogin, LoginRst>(ok({ { "dataUpdated", value }, { "user_access", value }, { "sessionId", "S" } }));
        EXPECT_EQ(login->sessionId, "S");
        EXPECT_FALSE(login->needUpdate);
        EXPECT_EQ(login->userAccess, 0);
        // The extra parentheses are needed because the preprocessor would otherwise split the
        // macro's arguments at the comma between the template arguments.
        EXPECT_EQ((decode<RequestGetUserinfo, GetUserinfoRst>(ok({ { "user_access", value } }))->userAccess), 0);
        EXPECT_EQ((decode<RequestCheckVersion, CheckAppVersionRst>(ok({ { "update_status", value } }))->updateType), 0);
    }
    EXPECT_EQ((decode<RequestCheckVersion, CheckAppVersionRst>(ok({ { "update_status", "1e0" } }))->updateType), 1);
}

TEST(LibraryDecoderTest, FilesCategoriesAndKeyIds)
{
    // Three positions of different shape: an array of files, an array of categories, and a single
    // object whose keyIDS text is split at the commas, so "4,5" gives the two texts "4" and "5".
    auto reply = decode<RequestSyncFileTable, SyncFileTableRst>(ok(net::Json::array({
        net::Json::array({ { { "id", 1 }, { "title", "Guide" }, { "fileName", "guide.pdf" }, { "type", "PDF" }, { "publish", 1 }, { "coverImage", "g.png" }, { "info", "PDF,1:00" } } }),
        net::Json::array({ { { "cateID", 2 }, { "cateName", "Docs" }, { "cateOrdering", 1 }, { "catePublished", 1 } } }),
        { { "keyIDS", "4,5" } },
    })));
    ASSERT_EQ(reply->libFileTable.size(), 1u);
    EXPECT_EQ(reply->libFileTable[0]->file_name, "guide.pdf");
    EXPECT_EQ(reply->libFileTable[0]->cover_image, "g.png");
    EXPECT_EQ(reply->libFileTable[0]->published, 1);
    ASSERT_EQ(reply->libCategoryTable.size(), 1u);
    EXPECT_EQ(reply->libCategoryTable[0]->name, "Docs");
    EXPECT_EQ(reply->libFileUpdateTable, (std::vector<std::string> { "4", "5" }));

    // A number is taken as its text, so 12 gives one entry "12". A null, an object without keyIDS,
    // or an array in place of the object gives no entry.
    const std::pair<net::Json, std::vector<std::string>> keys[] = {
        { { { "keyIDS", "" } }, { "" } },
        { { { "keyIDS", 12 } }, { "12" } },
        { { { "keyIDS", nullptr } }, {} },
        { { { "other", "1" } }, {} },
        { net::Json::array({ "1" }), {} },
    };
    for (const auto& [position2, expected] : keys) {
        SCOPED_TRACE(position2.dump());
        // Empty arrays fill the first two positions so that the value under test lands at index 2,
        // where the key ids are read.
        auto r = decode<RequestSyncFileTable, SyncFileTableRst>(ok(net::Json::array({ net::Json::array(), net::Json::array(), position2 })));
        EXPECT_EQ(r->libFileUpdateTable, expected);
    }
}

TEST(CustomerDecoderTest, CustomersWithAttributesAndTheCountWithoutContacts)
{
    // The positions are customers, attribute fields, addresses and contacts. Customer attributes
    // have no position of their own; they are nested in the customer and take its id, 3.
    auto reply = decode<RequestSyncCustomerTable, SyncCustomerTableRst>(ok(net::Json::array({
        net::Json::array({ { { "customerId", 3 }, { "customerInfoId", 1003 }, { "customerName", "Harbour" }, { "customerDiscount", "2.5" },
            { "attributes", net::Json::array({ { { "attributeId", 30 }, { "attributeFieldsId", 1 }, { "attributeValue", "Retail" } } }) } } }),
        net::Json::array({ { { "attributeFieldsId", 1 }, { "attributeName", "Channel" }, { "data_type", "select" }, { "selection_list", "A,B" } } }),
        net::Json::array({ { { "id", 300 }, { "customer_id", 3 }, { "address", "1 Street" }, { "zip_code", 9000 } } }),
        net::Json::array({ { { "customerId", 3 }, { "contactId", 301 }, { "firstName", "Alex" } } }),
    })));
    ASSERT_EQ(reply->customerTable.size(), 1u);
    EXPECT_EQ(reply->customerTable[0]->customer_info_id, "1003");
    EXPECT_FLOAT_EQ(reply->customerTable[0]->discount, 2.5f);
    ASSERT_EQ(reply->customerAttributeTable.size(), 1u);
    EXPECT_EQ(reply->customerAttributeTable[0]->customer_id, 3);
    EXPECT_EQ(reply->fieldsAttributeTable[0]->data_type, "select");
    EXPECT_EQ(reply->customerAddressTable[0]->indexId, 300);
    EXPECT_EQ(reply->customerAddressTable[0]->customerZipCode, "9000");
    ASSERT_EQ(reply->customerContactTable.size(), 1u);
    EXPECT_EQ(reply->customerContactTable[0]->last_name, "") << "contact texts are empty when absent";
    // One customer, one attribute, one field and one address make 4; the contact is decoded but
    // not counted. A reply with contacts alone therefore has a count of 0 while its contact table
    // holds a row, as checked next.
    EXPECT_EQ(reply->resultCount(), 4u);

    auto contactsOnly = decode<RequestSyncCustomerTable, SyncCustomerTableRst>(ok(net::Json::array({ net::Json::array(), net::Json::array(), net::Json::array(), net::Json::array({ { { "customerId", 1 } } }) })));
    EXPECT_EQ(contactsOnly->resultCount(), 0u);
    EXPECT_EQ(contactsOnly->customerContactTable.size(), 1u);
}

TEST(CustomerUploadDecoderTest, MapsDeviceIdsToServerIdsWhateverTheStatus)
{
    // The status 207 would stop the other content decoders tested here, but an upload reply is
    // read all the same. Each row pairs the negative preId with the number in the reply's own id
    // member, so -3 goes with customer 812 and -4, given as text, with address 9001.
    net::Json reply = { { "results", net::Json::array({ { { "status", "207" } } }) },
        { "content", { { "kalvoria_customer", net::Json::array({ { { "customerId", 812 }, { "preId", -3 } }, "skip" }) },
                         { "kalvoria_customer_address", net::Json::array({ { { "preId", "-4" }, { "id", 9001 }, { "customerId", 812 } } }) },
                         { "kalvoria_customer_attribute", net::Json::array({ { { "preId", -5 }, { "attributeId", 9002 }, { "customerId", 812 }, { "attributeValue", 1 } } }) },
                         { "kalvoria_customer_contact", net::Json::array({ { { "preId", -6 }, { "contactId", 9003 }, { "customerId", 812 }, { "firstName", "Alex" } } }) } } } };
    auto result = decode<RequestUploadCustomer, SubmitCustomerRst>(reply);
    EXPECT_EQ(result->status, "207");
    ASSERT_EQ(result->customerArry.size(), 1u);
    EXPECT_EQ(result->customerArry[0]->pid, -3);
    EXPECT_EQ(result->customerArry[0]->customer_id, 812);
    ASSERT_EQ(result->customerAddress.size(), 1u);
    EXPECT_EQ(result->customerAddress[0]->pID, -4);
    EXPECT_EQ(result->customerAddress[0]->indexId, 9001);
    EXPECT_EQ(result->customerAddress[0]->customerAddress, "") << "address texts are empty when absent";
    EXPECT_EQ(result->customerAttributes[0]->attribute_value, "1");
    EXPECT_EQ(result->customerContacts[0]->first_name, "Alex");
    // This differs from the customer sync decoder, where an absent contact text comes out empty.
    // Code that handles contacts from both replies has to accept either form.
    EXPECT_FALSE(result->customerContacts[0]->last_name) << "contact texts stay absent";

    // Tables are found by name, so an array as content has none to offer and the result is an
    // empty reply, not an error.
    auto arrayContent = decode<RequestUploadCustomer, SubmitCustomerRst>(ok(net::Json::array({ 1 })));
    EXPECT_TRUE(arrayContent->customerArry.empty());
}

TEST(DownloadDecoderTest, MessageByStatus)
{
    // The message in the reply is replaced by a localized text chosen by status: 999 uses
    // DOWNLOADERROR and 200 uses its own number. The expected values come from Language as well,
    // so the test does not depend on the wording.
    auto failed = decode<RequestDownload, DownloadRst>(net::Json::parse(R"({"content":"","results":[{"detail":"","message":"Network error!","status":"999"}]})"));
    EXPECT_EQ(failed->status, "999");
    EXPECT_EQ(failed->message, Language::stringWithName("DOWNLOADERROR"));
    auto missing = decode<RequestDownload, DownloadRst>(net::Json::parse(R"({"content":"","results":[{"detail":"","message":"File is not exist!","status":"404"}]})"));
    EXPECT_EQ(missing->status, "404");
    // For 404 the expected text depends on whether the language table has an entry of that name;
    // if not, entry 115 stands in.
    EXPECT_EQ(missing->message, Language::stringWithName(Language::hasString("404") ? "404" : "115"));
    auto done = decode<RequestDownload, DownloadRst>(net::Json::parse(R"({"content":"","results":[{"detail":"","message":"Download Successfully!","status":"200"}]})"));
    EXPECT_EQ(done->message, Language::stringWithName("200"));
}

TEST(AcknowledgementDecoderTest, TableTypeOnlyFor517)
{
    // The shared helper is not used because it creates the request itself, and tableType has to be
    // set on the request before decoding. The decoder copies it to the reply, whose text carries
    // no table type.
    RequestSyncDataFinish request;
    request.tableType = "file";
    auto reply = std::dynamic_pointer_cast<SyncDataFinishRst>(request.RequestDecode(R"({"results":[{"status":"200"}]})"));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->tableType, "file");
}

}

namespace {

// Calls the reply decoder directly, without the message step of the other helper, so status is
// exactly what decoding left there. A null stop token means that the read cannot be cancelled.
std::shared_ptr<SyncAllTableRst> decodeCatalogueText(const std::string& text, const core::CancelToken* stop = nullptr)
{
    RequestSyncAllTable request;
    return std::dynamic_pointer_cast<SyncAllTableRst>(request.decodeReply(text, stop));
}

TEST(ReplyTextTest, OnlyATextThatIsJsonAsAWholeIsTaken)
{
    // Each has a well-formed envelope and product; the fault lies where no decoder looks.
    const char* faults[] = {
        R"({"results":[{"status":"200"}],"content":[[{"productID":1}]],"other":tru})",
        R"({"results":[{"status":"200"}],"content":[[{"productID":1,"unused":1e400}]]})",
        R"({"results":[{"status":"200"}],"content":[[{"productID":1,"unused":"\q"}]]})",
        R"({"results":[{"status":"200"}],"content":[[{"productID":1,"unused":[1,2,]}]]})",
        R"({"results":[{"status":"200"}],"content":[[{"productID":1}]],"extra":01})",
        R"({"results":[{"status":"200"}],"content":[[{"productID":1,"unused":"a":"b"}]]})",
        R"({"results":[{"status":"200"}],"content":[[{"productID":1,"productName":"a":"b"}]]})",
        R"({"results":[{"status":"200"}],"content":[[{"productID":1,"unused":["":}]}]]})",
        R"({"results":[{"status":"200"}],"content":[[{"productID":1,"productParentList":["a":}]}]]})",
        R"({"results":[{"status":"200"}],"content":[[{"productID":1}]]} {})",
        R"({"results":[{"status":"200"}],"content":[[{"productID":1}]])",
        R"({"results":[{"status":"200"}],"content":[[{"productID":1}],[],[],[],[],[],{"a":[}]]})",
    };
    for (const char* text : faults) {
        SCOPED_TRACE(text);
        auto reply = decodeCatalogueText(text);
        ASSERT_TRUE(reply);
        // A valid status and product may already have been read when the fault is met, so both
        // must be discarded; rows from half a reply must not reach a caller.
        EXPECT_FALSE(reply->status);
        EXPECT_TRUE(reply->productTable.empty());
    }
    // The brackets are balanced and the rest is well formed, so depth is the only reason for
    // refusal.
    std::string deep = R"({"results":[{"status":"200"}],"content":[[{"productID":1}]],"x":)" + std::string(net::kJsonMaxDepth + 5, '[')
        + std::string(net::kJsonMaxDepth + 5, ']') + "}";
    EXPECT_FALSE(decodeCatalogueText(deep)->status) << "nesting beyond the limit is refused, not followed";
}

TEST(ReplyTextTest, MembersReadAsAParsedTreeHoldsThem)
{
    // The last of two members of one name wins; a key with escapes is its unescaped name; numbers
    // keep the kinds of a parsed tree.
    auto reply = decodeCatalogueText(R"({"content":[[{"productID":1,"product\u0049D":7,"productSKU":18446744073709551615,)"
                                     R"("productName":-5,"productShortDesc":1.5,"productDesc":1e2,"productTag":true,"productStock":18446744073709551616,)"
                                     R"("productSale":-2.7,"attributes":[{"attributeId":1}],"attributes":[{"attributeId":2},{"attributeId":3}]}]],)"
                                     R"("results":[{"status":"201"}],"results":[{"status":"200"}]})");
    ASSERT_EQ(reply->status, "200");
    ASSERT_EQ(reply->productTable.size(), 1u);
    const auto& product = *reply->productTable[0];
    EXPECT_EQ(product.product_id, 7);
    // This is 2 to the power 64 less 1, the largest unsigned 64-bit integer, and it keeps all its
    // digits as text. The stock is one more, no longer fits, and goes through a double to the
    // largest int.
    EXPECT_EQ(product.product_sku, "18446744073709551615");
    EXPECT_EQ(product.product_name, "-5");
    EXPECT_EQ(product.product_s_desc, "1.5");
    EXPECT_EQ(product.product_l_desc, "100");
    EXPECT_EQ(product.product_tags, "1");
    EXPECT_EQ(product.product_stock, 2147483647) << "an integer beyond 64 bits is a double, saturated";
    EXPECT_EQ(product.product_sale, -2);
    // The second attributes list replaces the first instead of adding to it, so the rows are 2 and
    // 3 and not 1, 2 and 3.
    ASSERT_EQ(reply->productAttributeTable.size(), 2u);
    EXPECT_EQ(reply->productAttributeTable[0]->attribute_id, 2);
    EXPECT_EQ(reply->productAttributeTable[1]->product_id, 7) << "the product's id may come after its lists";

    auto lastNotArray = decodeCatalogueText(R"({"results":[{"status":"200"}],"results":{"status":"200"},"content":[[{"productID":1}]]})");
    EXPECT_FALSE(lastNotArray->status) << "a last \"results\" that is no array leaves no status";
    EXPECT_TRUE(lastNotArray->productTable.empty());
}

TEST(ReplyTextTest, TextsAreTheirUnescapedForm)
{
    // Texts without escapes are read where they lie, the others unescaped: both as a tree holds them.
    const std::pair<const char*, const char*> cases[] = {
        { R"("plain")", "plain" },
        { R"("")", "" },
        { "\"spaced\" \n\t", "spaced" },
        { R"("a\"b")", "a\"b" },
        { R"("\\")", "\\" },
        { R"("caf\u00e9 \/ \n")", "caf\xc3\xa9 / \n" },
        { "\"\xe4\xb8\xad\"", "\xe4\xb8\xad" },
    };
    for (const auto& [json, expected] : cases) {
        SCOPED_TRACE(json);
        auto reply = decodeCatalogueText(std::string(R"({"results":[{"status":"200"}],"content":[[{"productID":1,"productName":)") + json
            + R"(,"productSKU":"after"}]]})");
        ASSERT_EQ(reply->productTable.size(), 1u);
        EXPECT_EQ(reply->productTable[0]->product_name, expected);
        // A member read after the tested text shows that the reader went on from the right place,
        // past the closing quote and any blanks.
        EXPECT_EQ(reply->productTable[0]->product_sku, "after");
    }
    // The literals are split before the letter b because it is a hexadecimal digit and would
    // otherwise be taken into the \x escape.
    for (const char* fault : { "\"a\x01" "b\"", "\"a\xff" "b\"", R"("a\x")" }) {
        SCOPED_TRACE(fault);
        auto reply = decodeCatalogueText(std::string(R"({"results":[{"status":"200"}],"content":[[{"productID":1,"productName":)") + fault + "}]]}");
        EXPECT_FALSE(reply->status) << "a raw control character, a broken encoding or a bad escape refuses the text";
    }
}

TEST(ReplyTextTest, LargeTextsAndStopping)
{
    // Beyond a megabyte a text gets a parser of its own; a cancelled stop token ends the read.
    std::string products;
    for (int id = 1; id <= 20000; ++id)
        products += (id > 1 ? "," : "") + std::string(R"({"productID":)") + std::to_string(id) + R"(,"productName":"A product with a name long enough"})";
    std::string text = R"({"results":[{"status":"200"}],"content":[[)" + products + "]]}";
    // Guards the premise of the test: if the products were ever made shorter, the text could fall
    // below the size that this case is about.
    ASSERT_GT(text.size(), std::size_t(1) << 20);
    auto whole = decodeCatalogueText(text);
    ASSERT_EQ(whole->productTable.size(), 20000u);
    EXPECT_EQ(whole->productTable.back()->product_id, 20000);

    core::CancelToken stop;
    // Cancelled before the read begins, so the outcome does not depend on timing. A stopped read
    // looks like a refused text: no status and no rows.
    stop.cancel();
    auto stopped = decodeCatalogueText(text, &stop);
    EXPECT_FALSE(stopped->status);
    EXPECT_TRUE(stopped->productTable.empty());
}

TEST(ReplyTextTest, ATextTakenOverGivesBackWhatItHasPassedAndDecodesTheSame)
{
    // Megabytes of products with texts in place and escaped, and a nested list read while the
    // product's own members wait to be copied.
    std::string products;
    // The productID comes last in each product, after the attribute list, so the attribute rows
    // can get their product id only once the rest of the product has been read.
    for (int id = 1; id <= 30000; ++id)
        products += (id > 1 ? "," : "") + std::string(R"({"productSKU":"sku-)") + std::to_string(id)
            + R"(","productName":"A \"product\" with a name long enough","attributes":[{"attributeId":)" + std::to_string(id)
            + R"(,"attributeValue":"red"}],"productID":)" + std::to_string(id) + "}";
    const std::string text = R"({"results":[{"status":"200"}],"content":[[)" + products + "]]}";
    ASSERT_GT(text.size(), std::size_t(3) << 20);
    auto arrived = [](const std::string& text) {
        std::string body;
        // Reserves room beyond the text before appending, so the append does not reallocate and
        // the spare bytes stay behind the text. The reader needs them to work in the buffer
        // itself.
        body.reserve(text.size() + net::HttpRequest::kBodySpare);
        body.append(text);
        return body;
    };

    auto kept = decodeCatalogueText(text);
    RequestSyncAllTable request;
    // The temporary string lets the decoder take the buffer over and give memory back as it goes,
    // whereas the call before leaves the caller's text whole. The sizes are asserted before the
    // loop, since it indexes both results with one counter.
    auto taken = std::dynamic_pointer_cast<SyncAllTableRst>(request.decodeReply(arrived(text)));
    ASSERT_EQ(taken->status, "200");
    ASSERT_EQ(kept->productTable.size(), 30000u);
    ASSERT_EQ(taken->productTable.size(), kept->productTable.size());
    ASSERT_EQ(taken->productAttributeTable.size(), kept->productAttributeTable.size());
    for (std::size_t i = 0; i < kept->productTable.size(); ++i) {
        EXPECT_EQ(taken->productTable[i]->product_sku, kept->productTable[i]->product_sku);
        EXPECT_EQ(taken->productTable[i]->product_name, "A \"product\" with a name long enough");
        EXPECT_EQ(taken->productAttributeTable[i]->attribute_value, "red");
        EXPECT_EQ(taken->productAttributeTable[i]->product_id, kept->productTable[i]->product_id);
    }

    // The pages behind the rows read are gone while the read goes on.
    std::string body = arrived(text);
    const char* start = body.data();
    std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    // The first page that starts after the beginning of the text; the page holding the first byte
    // may be shared with other heap data. With pages of 4096 and a start at 10000, 10000 / 4096 is
    // 2, so the address is 3 * 4096 = 12288.
    auto firstPage = reinterpret_cast<void*>((reinterpret_cast<std::uintptr_t>(start) / page + 1) * page);
    bool goneBehind = false;
    // Moving a long string hands over its buffer, so the addresses computed above still refer to
    // the text being read.
    bool read = net::JsonReader::consume(std::move(body), [&](net::JsonValue& root) {
        root.forEachField([&](std::string_view key, net::JsonValue& content) {
            if (key == "content")
                content.forEachElement([&](net::JsonValue& table) {
                    table.forEachObject([&](net::JsonValue&) {
                        // Starts as resident, so only a successful mincore call that clears the
                        // low bit counts as released. The result is overwritten for each row, and
                        // the value left at the end is that of the last row, read long after the
                        // first page was passed.
                        unsigned char state = 1;
                        goneBehind = mincore(firstPage, page, &state) == 0 && !(state & 1);
                    }, net::Behind::Released);
                });
        });
    });
    EXPECT_TRUE(read);
    EXPECT_TRUE(goneBehind);

    // A fault past the last row still refuses the whole text, of a body read in place or of
    // one without spare room.
    std::string broken = text;
    // Inserted before the closing brace, so the fault comes after all 30000 rows. By then pages
    // may have been given back, and the reply must still come out without a status.
    broken.insert(broken.size() - 1, R"(,"extra":tru)");
    EXPECT_FALSE(request.decodeReply(arrived(broken))->status);
    EXPECT_FALSE(request.decodeReply(std::move(broken))->status);
}

TEST(ReplyTextTest, TheKernelIsTheOneTheEnvironmentForces)
{
    // The decoder tests run once more with the portable kernel forced (SIMDJSON_FORCE_IMPLEMENTATION).
    const char* forced = std::getenv("SIMDJSON_FORCE_IMPLEMENTATION");
    // Held as a string so that the comparisons below look at the characters and not at pointers.
    std::string kernel = net::JsonReader::kernelName();
    if (forced)
        EXPECT_EQ(kernel, forced);
    else
        EXPECT_NE(kernel, "unsupported");
}

}

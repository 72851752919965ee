/*
 * Checks the JSON text that the customer model builds for sending customers made on the device.
 * Each test puts rows in the store through the fixture, asks for the payload by customer ids and
 * compares the parsed result with literal JSON. The fixture's sample is filled in before every
 * test, so expectations name its rows by their negative ids, such as customer -1 with attributes
 * -10 to -13. Tests that need other data add customers or run SQL first, then build the payload.
 */
#include "tests/Customers/CustomerFixture.h"

#include <nlohmann/json.hpp>

using namespace customer_testing;
using json = nlohmann::json;

namespace {

class CustomerPayloadTests : public CustomerFixture {
protected:
    void SetUp() override
    {
        CustomerFixture::SetUp();
        fillSample();
    }

    // Parses the model's text and writes it out again to compare the two. dump() puts in no
    // spaces, sorts the members of an object by name and leaves UTF-8 unescaped, so the model's
    // text has to do the same to pass. The check is an EXPECT because gtest's ASSERT macros can't
    // be used in a function that returns a value.
    json payload(const std::vector<int>& ids)
    {
        std::string text = model()->getCustomerInfoById(ids);
        json parsed = json::parse(text);
        EXPECT_EQ(text, parsed.dump()) << "not compact";
        return parsed;
    }

    // The names come out sorted whatever their order in the text, because json keeps an object's
    // members in a sorted map. The order in the text itself is covered by the comparison in
    // payload().
    static std::vector<std::string> keys(const json& object)
    {
        std::vector<std::string> names;
        for (const auto& [key, value] : object.items())
            names.push_back(key);
        return names;
    }

    // The "attribute_value" sent for each attribute row, by row id.
    std::map<int, json> attributeValues(const json& sent)
    {
        std::map<int, json> values;
        for (const auto& row : sent["kalvoria_customer_attribute"])
            values[row["attribute_id"].get<int>()] = row["attribute_value"];
        return values;
    }
};

}

TEST_F(CustomerPayloadTests, MembersNamesAndKinds)
{
    json sent = payload({-1});
    EXPECT_EQ(keys(sent), (std::vector<std::string> {"kalvoria_customer", "kalvoria_customer_address", "kalvoria_customer_attribute", "kalvoria_customer_contact"}));

    // Indexing a non-const json array past its end would add null elements, so the size is
    // asserted before element 0 is read.
    ASSERT_EQ(sent["kalvoria_customer"].size(), 1u);
    // The code and the discount are never sent as stored.
    EXPECT_EQ(sent["kalvoria_customer"][0], json::parse(R"({"customer_id":-1,"customer_info_id":"","customer_name":"Local Outfitters",
        "customer_publish":1,"customer_ordering":0,"discount":0})"));
    // json compares 0 and 0.0 as equal, so the comparison above doesn't settle that the discount
    // is an integer.
    EXPECT_TRUE(sent["kalvoria_customer"][0]["discount"].is_number_integer());

    // Addresses and contacts oldest first, as the customer lists them.
    ASSERT_EQ(sent["kalvoria_customer_address"].size(), 2u);
    EXPECT_EQ(sent["kalvoria_customer_address"][0], json::parse(R"({"id":-1,"customer_id":-1,"address":"3 Pine Road","city":"Denver",
        "state":"CO","zip_code":"80202"})"));
    ASSERT_EQ(sent["kalvoria_customer_contact"].size(), 2u);
    EXPECT_EQ(sent["kalvoria_customer_contact"][0], json::parse(R"({"customer_id":-1,"contact_id":-1,"first_name":"Sam","last_name":"Reed",
        "job_title":"","work_phone":"","mobile_phone":"","email":"","im":"","note":""})"));

    // Every stored value of the customer, whatever its field's flags, in the store's order.
    EXPECT_EQ(sent["kalvoria_customer_attribute"], json::parse(R"([
        {"attribute_id":-13,"customer_id":-1,"attribute_fields_id":10,"attribute_value":"old"},
        {"attribute_id":-12,"customer_id":-1,"attribute_fields_id":4,"attribute_value":"Denver"},
        {"attribute_id":-11,"customer_id":-1,"attribute_fields_id":2,"attribute_value":1},
        {"attribute_id":-10,"customer_id":-1,"attribute_fields_id":1,"attribute_value":"555-0001"}])"));
}

TEST_F(CustomerPayloadTests, UnsetTextsAreEmptyNeverNull)
{
    runSql("update kalvoria_customer_address set address = null, city = null, state = null, zip_code = null where id = -2");
    runSql("update kalvoria_customer_contact set first_name = null, last_name = null where contact_id = -2");
    runSql("update kalvoria_customer_attribute set attribute_value = null where attribute_id = -10");
    json sent = payload({-1});
    // The lambda calls itself for nested arrays and objects, which needs a named std::function
    // captured by reference; an auto variable can't be used in its own initializer.
    std::function<void(const json&)> noNull = [&](const json& value) {
        EXPECT_FALSE(value.is_null()) << sent.dump();
        if (value.is_structured()) {
            for (const auto& inner : value)
                noNull(inner);
        }
    };
    noNull(sent);
    EXPECT_EQ(sent["kalvoria_customer_address"][1]["address"], "");
    EXPECT_EQ(sent["kalvoria_customer_contact"][1]["first_name"], "");
    // A row missing from the payload fails here too: the map's operator[] would add a null for it,
    // and null isn't equal to "".
    EXPECT_EQ(attributeValues(sent)[-10], "");
}

TEST_F(CustomerPayloadTests, OnlyTheActiveFieldBecomesANumber)
{
    struct Case {
        std::optional<std::string> value;
        json sent;
    };
    // Just the exact text "NO" is sent as 0; the lower-case "no", an empty text and an unset value
    // all go as 1.
    const Case cases[] = {{"NO", 0}, {"YES", 1}, {"", 1}, {"no", 1}, {std::nullopt, 1}};
    std::vector<int> ids;
    for (const auto& c : cases) {
        // Ids run -50, -51 and so on, and each customer's attribute row gets ten times its id, so
        // the value of customer -50 is looked up as row -500.
        int id = -50 - int(ids.size());
        addCustomer({id, "Switch", {{2, c.value}}, 20}, id * 10);
        ids.push_back(id);
    }
    auto values = attributeValues(payload(ids));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(values[ids[i] * 10], cases[i].sent) << cases[i].value.value_or("(unset)");

    // A client without an "Active" definition has no switch: a value of field 2, or of a field
    // without id, goes as its text.
    addFields({{1, "Phone"}, {2, "Status"}});
    runSql("insert into kalvoria_customer_attribute (attribute_id, customer_id, attribute_fields_id, attribute_value) values (-90, -1, 0, 'NO')");
    model()->reloadCustomerData();
    values = attributeValues(payload({-50, -1}));
    EXPECT_EQ(values[-500], "NO");
    EXPECT_EQ(values[-90], "NO");
    // The same stored value goes as the number 1 in MembersNamesAndKinds, where field 2 is the
    // "Active" one.
    EXPECT_EQ(values[-11], "");
}

TEST_F(CustomerPayloadTests, OnlyCustomersMadeOnTheDeviceHiddenOrNot)
{
    setShowAll(false);
    model()->reloadCustomerData();
    json sent = payload({-2, 10, 999, -1});
    std::vector<int> ids;
    for (const auto& customer : sent["kalvoria_customer"])
        ids.push_back(customer["customer_id"].get<int>());
    // Ids 10 and 999 drop out without an error, and the comparison also fixes the order, -2 before
    // -1.
    EXPECT_EQ(ids, (std::vector<int> {-2, -1}));
    // A customer without addresses and contacts sends empty lists for them.
    sent = payload({-2});
    EXPECT_TRUE(sent["kalvoria_customer_address"].empty());
    EXPECT_TRUE(sent["kalvoria_customer_contact"].empty());
    EXPECT_EQ(payload({}), json::parse(R"({"kalvoria_customer":[],"kalvoria_customer_address":[],"kalvoria_customer_attribute":[],"kalvoria_customer_contact":[]})"));
}

TEST_F(CustomerPayloadTests, ANameWithQuotesTravelsIntact)
{
    addCustomer({-7, "Quote \"Q\" & \\Sons\\ 北京", {}, 30}, -700);
    EXPECT_EQ(payload({-7})["kalvoria_customer"][0]["customer_name"], "Quote \"Q\" & \\Sons\\ 北京");
}

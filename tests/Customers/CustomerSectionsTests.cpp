/*
 * Checks how a customer's attributes, addresses and contacts are arranged into the titled sections
 * of the customer form, and how those sections are numbered in the table. Small builders make the
 * records in memory, with no store or screen. A PersonInfo made from them goes into
 * CustomerInfoGroupData, and describe() turns the resulting sections into lines of text to
 * compare. Titles and labels come from the current language, which is shared by the process, so
 * the fixture sets it before and after each test.
 */
#include "Classes/Customers/CustomerInfoGroupData.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"

#include <gtest/gtest.h>

namespace {

using Mode = CustomerInfoGroupData::Mode;

// The value may be unset, which is not the same as empty: the tests pass both and expect the
// sections to show an empty text, or YES for the Active field, in either case.
std::shared_ptr<customer_attribute_cell_Entity> cell(int fieldId, std::string name, std::optional<std::string> value)
{
    auto made = std::make_shared<customer_attribute_cell_Entity>();
    made->field_id = fieldId;
    made->fieldName = std::move(name);
    made->attributeValue = std::move(value);
    return made;
}

std::shared_ptr<kalvoria_customer_address_Entity> address(int id, std::string street, bool isDefault = false)
{
    auto made = std::make_shared<kalvoria_customer_address_Entity>();
    made->indexId = id;
    made->customerAddress = std::move(street);
    made->isDefault = isDefault;
    return made;
}

std::shared_ptr<kalvoria_customer_contact_entity> contact(int id, std::string first, bool isDefault = false)
{
    auto made = std::make_shared<kalvoria_customer_contact_entity>();
    made->contactID = id;
    made->first_name = std::move(first);
    made->isDeful = isDefault;
    return made;
}

// The three lists are put in shared pointers even when empty, so the code under test gets an empty
// list here and not a null pointer. A pid of nullopt stands for a new customer.
PersonInfo person(std::optional<int> pid, std::string name, RecordList<customer_attribute_cell_Entity> attribute,
    RecordList<kalvoria_customer_address_Entity> addresses = {}, RecordList<kalvoria_customer_contact_entity> contacts = {})
{
    PersonInfo made;
    made.pid = pid;
    made.name = std::move(name);
    made.attribute = std::make_shared<const RecordList<customer_attribute_cell_Entity>>(std::move(attribute));
    made.address = std::make_shared<const RecordList<kalvoria_customer_address_Entity>>(std::move(addresses));
    made.contact = std::make_shared<const RecordList<kalvoria_customer_contact_entity>>(std::move(contacts));
    return made;
}

// A section as "Title #id *: kind=value, ...", the star for the default, a row's kind its
// language key or "field <id> <name>".
std::string describe(const kalvoria_customer_group_Entity& section)
{
    std::string text = section.groupName + " #" + std::to_string(section.indexId) + (section.isDefault ? " *" : "") + ":";
    for (const auto& row : section.customerAttributes) {
        // A labelled row is described by its language key and not by its translated name, so these
        // parts of the expected lines hold in every language.
        std::string kind = row->labelKey ? *row->labelKey : "field " + std::to_string(row->field_id) + " " + row->fieldName.value_or("?");
        // An unset value would read "(unset)", so an expected "PHONE=" also states that the value
        // was turned into an empty text.
        text += " " + kind + "=" + row->attributeValue.value_or("(unset)");
    }
    return text;
}

// Company sections come first, the basic information and the addresses, then the contacts, the
// same order as in the form's table.
std::vector<std::string> describe(const CustomerInfoGroupData& data)
{
    std::vector<std::string> sections;
    for (const auto& section : data.customerCompanyData())
        sections.push_back(describe(*section));
    for (const auto& section : data.customerContactData())
        sections.push_back(describe(*section));
    return sections;
}

class CustomerSectionsTests : public testing::Test {
protected:
    void SetUp() override { LanguageManager::sharedInstance()->setCurrentLanguage(1); }
    void TearDown() override { LanguageManager::sharedInstance()->setCurrentLanguage(1); }
};

}

// Each case gives one person and every section expected from it. NAME comes from the person's name
// and leads the basic information, and the primary address is present even without values. City,
// Address, State and Zip Code fields go to the primary address in the order given, the others to
// the basic information: City, Phone, Address, Bank Account gives NAME, PHONE, BANKACCOUNT in one
// and CITY, STREETADDRESS in the other. Address rows become alternate addresses, and one marked
// default takes the star from the primary address.
TEST_F(CustomerSectionsTests, SectionsOfACustomer)
{
    struct Case {
        const char* what;
        PersonInfo person;
        std::vector<std::string> sections;
    };
    const Case cases[] = {
        {"no stored value: one cell with empty name and value", person(5, "Bare", {cell(0, "", "")}),
            {"Basic Information #0: NAME=Bare field 0 =", "Primary Address #0 *:"}},
        {"names compared exactly; a field named like a label stays that field",
            person(5, "Exact", {cell(3, "phone", "1"), cell(4, "ACTIVE", "NO"), cell(9, "Name", "x")}),
            {"Basic Information #0: NAME=Exact field 3 phone=1 field 4 ACTIVE=NO field 9 Name=x", "Primary Address #0 *:"}},
        {"Active: YES when empty or unset, NO kept",
            person(5, "A", {cell(2, "Active", ""), cell(2, "Active", std::nullopt), cell(2, "Active", "NO")}),
            {"Basic Information #0: NAME=A ACTIVE=YES ACTIVE=YES ACTIVE=NO", "Primary Address #0 *:"}},
        {"the primary address keeps the attribute order",
            person(5, "B", {cell(4, "City", "Paris"), cell(1, "Phone", "1"), cell(3, "Address", "1 Rue"), cell(7, "Bank Account", std::nullopt)}),
            {"Basic Information #0: NAME=B PHONE=1 BANKACCOUNT=", "Primary Address #0 *: CITY=Paris STREETADDRESS=1 Rue"}},
        {"a default address row takes the default from the primary address",
            person(-1, "C", {cell(6, "Zip Code", "9")}, {address(-1, "Old"), address(-2, "New", true)}),
            {"Basic Information #0: NAME=C", "Primary Address #0: ZIPCODE=9", "Alternate Address #-1: STREETADDRESS=Old CITY= STATE= ZIPCODE=",
                "Alternate Address #-2 *: STREETADDRESS=New CITY= STATE= ZIPCODE="}},
        {"no default contact: the first is primary and default",
            person(-1, "D", {}, {}, {contact(-1, "Sam"), contact(-2, "Kim")}),
            {"Basic Information #0: NAME=D", "Primary Address #0 *:",
                "Primary Contact #-1 *: FIRSTNAME=Sam LASTNAME= JOBTITLE= WORKPHONE= MOBILEPHONE= EMAILCONTACT= IM= NOTE=",
                "Alternate Contact #-2: FIRSTNAME=Kim LASTNAME= JOBTITLE= WORKPHONE= MOBILEPHONE= EMAILCONTACT= IM= NOTE="}},
        {"the second contact is the default: the first is still titled primary",
            person(-1, "E", {}, {}, {contact(-1, "Sam"), contact(-2, "Kim", true)}),
            {"Basic Information #0: NAME=E", "Primary Address #0 *:",
                "Primary Contact #-1: FIRSTNAME=Sam LASTNAME= JOBTITLE= WORKPHONE= MOBILEPHONE= EMAILCONTACT= IM= NOTE=",
                "Alternate Contact #-2 *: FIRSTNAME=Kim LASTNAME= JOBTITLE= WORKPHONE= MOBILEPHONE= EMAILCONTACT= IM= NOTE="}},
        {"a new customer: every published field, empty, ACTIVE YES",
            person(std::nullopt, "", {cell(1, "Phone", std::nullopt), cell(2, "Active", std::nullopt), cell(3, "Address", std::nullopt),
                 cell(5, "State/Province/Region", std::nullopt), cell(8, "Segment", std::nullopt)}),
            {"Basic Information #0: NAME= PHONE= ACTIVE=YES field 8 Segment=", "Primary Address #0 *: STREETADDRESS= STATE="}},
    };
    for (const auto& c : cases) {
        // A new object for each case, so no section can be left over from the case before.
        CustomerInfoGroupData data;
        data.updateCustomerInfoData(c.person);
        EXPECT_EQ(describe(data), c.sections) << c.what;
    }
}

// The switch has to find its row by what the row is, not by the text shown. In language 2 the
// Active field and the server's field 11 carry the same name, and just the first has a label key,
// so switching changes that one and leaves "keep" alone.
TEST_F(CustomerSectionsTests, RowsCarryTheirFieldAndTheLabelOfTheirKind)
{
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    CustomerInfoGroupData data;
    // A server field whose name is the Chinese text of ACTIVE.
    data.updateCustomerInfoData(person(1, "N", {cell(2, "Active", "NO"), cell(11, Language::stringWithName("ACTIVE"), "keep")}));
    // The reference is read again after each switchActivi() call below, so the test relies on the
    // switch changing the rows in place and not building the sections anew.
    const auto& rows = data.customerCompanyData()[0]->customerAttributes;
    // NAME, the Active field and field 11; the size is asserted because the rows are indexed right
    // after.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0]->fieldName, Language::stringWithName("NAME"));
    EXPECT_EQ(data.customerCompanyData()[0]->groupName, Language::stringWithName("BASEINFO"));
    EXPECT_EQ(rows[1]->labelKey, "ACTIVE");
    EXPECT_EQ(rows[1]->field_id, 2);
    EXPECT_EQ(rows[1]->fieldName, rows[2]->fieldName);
    EXPECT_FALSE(rows[2]->labelKey);

    data.switchActivi(true);
    EXPECT_EQ(rows[1]->attributeValue, "YES");
    EXPECT_EQ(rows[2]->attributeValue, "keep");
    data.switchActivi(false);
    EXPECT_EQ(rows[1]->attributeValue, "NO");

    // Without an Active row the switch has nothing to change, and no row is added for it. The
    // title is in Chinese while NAME stays as it is, being the key.
    CustomerInfoGroupData noSwitch;
    noSwitch.updateCustomerInfoData(person(1, "N", {cell(11, "Other", "v")}));
    noSwitch.switchActivi(false);
    EXPECT_EQ(describe(noSwitch)[0], "基本信息 #0: NAME=N field 11 Other=v");
}

// Table section 0 has no rows, and group index g stands for table section g + 1. With C = 2 and K
// = 1, view mode has 1 + C + K = 4 sections. Edit mode has 6: one more without rows after the
// company sections and another after the contacts. So contact 0 is group 2, section 3 in view
// mode, but group 3, section 4 in edit mode.
TEST_F(CustomerSectionsTests, TableNumberingInViewAndEditMode)
{
    CustomerInfoGroupData data;
    // Before any customer is set there are no sections at all, not even the ones without rows.
    EXPECT_EQ(data.numberOfSections(Mode::View), 0);
    EXPECT_EQ(data.numberOfSections(Mode::Edit), 0);
    // C = 2 (base information with NAME and PHONE, primary address with CITY), K = 1.
    data.updateCustomerInfoData(person(-1, "N", {cell(1, "Phone", "1"), cell(4, "City", "c")}, {}, {contact(-1, "Sam")}));
    struct Case {
        Mode mode;
        std::vector<int> rows;
        // The section each group index names: "company n", "contact n" or none.
        std::vector<std::string> groups;
    };
    const Case cases[] = {
        {Mode::View, {0, 2, 1, 8}, {"company 0", "company 1", "contact 0", "none"}},
        {Mode::Edit, {0, 2, 1, 0, 8, 0}, {"company 0", "company 1", "none", "contact 0", "none", "none"}},
    };
    for (const auto& c : cases) {
        const char* mode = c.mode == Mode::View ? "view" : "edit";
        EXPECT_EQ(data.numberOfSections(c.mode), int(c.rows.size())) << mode;
        std::vector<int> rows;
        // Goes one section past the end, which has to answer 0 rows; that extra entry is checked
        // and removed before the rest is compared.
        for (int s = 0; s < data.numberOfSections(c.mode) + 1; ++s)
            rows.push_back(data.numberOfRowsInSection(s, c.mode));
        EXPECT_EQ(rows.back(), 0) << mode;
        rows.pop_back();
        EXPECT_EQ(rows, c.rows) << mode;
        std::vector<std::string> groups;
        for (int g = 0; g < int(c.groups.size()); ++g) {
            auto section = data.sectionAtGroupIndex(g, c.mode);
            auto& companies = data.customerCompanyData();
            // The search compares pointers, so the section returned has to be the very object held
            // in the company or contact list, not an equal copy. A section found in neither would
            // be named "contact 1", one past the only contact, and fail the comparison.
            auto company = std::find(companies.begin(), companies.end(), section);
            if (!section)
                groups.push_back("none");
            else if (company != companies.end())
                groups.push_back("company " + std::to_string(company - companies.begin()));
            else
                groups.push_back("contact " + std::to_string(std::find(data.customerContactData().begin(), data.customerContactData().end(), section) - data.customerContactData().begin()));
        }
        EXPECT_EQ(groups, c.groups) << mode;
    }
    // Called without a mode, the count is that of edit mode, where section 4 is the contact with
    // its 8 rows; view mode has 0 there.
    EXPECT_EQ(data.numberOfRowsInSection(4), 8);
    EXPECT_EQ(data.sectionAtGroupIndex(-1, Mode::Edit), nullptr);
    data.removeAllObjects();
    EXPECT_EQ(data.numberOfSections(Mode::Edit), 0);
}

/*
 * Turns one customer record into the sections and rows of the customer form, and maps table
 * section numbers to those sections. A rebuild sorts the customer's fields by name into base
 * information and primary address, then appends a section per alternate address and per contact.
 * Sections are shared pointers, so a change made through one list entry is seen by whoever holds
 * the same section. Counting and lookup need the mode the table was loaded in, because edit mode
 * moves the contacts down by one.
 */
#include "Classes/Customers/CustomerInfoGroupData.h"

#include "Classes/Customers/CustomerFieldNames.h"
#include "Core/Language.h"

#include <algorithm>

namespace {

// These keys are paired by position with the values array in addressSection, as kContactKeys is in
// contactSection; reordering one side alone puts values under the wrong labels.
constexpr std::string_view kAddressKeys[] = {"STREETADDRESS", "CITY", "STATE", "ZIPCODE"};
constexpr std::string_view kContactKeys[] = {"FIRSTNAME", "LASTNAME", "JOBTITLE", "WORKPHONE", "MOBILEPHONE", "EMAILCONTACT", "IM", "NOTE"};

CustomerInfoGroupData::Section section(std::string_view titleKey)
{
    auto made = std::make_shared<kalvoria_customer_group_Entity>();
    made->groupName = Language::stringWithName(titleKey);
    return made;
}

CustomerInfoGroupData::Section addressSection(const kalvoria_customer_address_Entity& address)
{
    auto made = section("ALTERNATEADDRESS");
    made->indexId = address.indexId;
    made->isDefault = address.isDefault;
    const std::optional<std::string>* values[] = {&address.customerAddress, &address.customerCity, &address.customerState, &address.customerZipCode};
    for (size_t i = 0; i < std::size(kAddressKeys); ++i)
        made->addAttributeVaue(*values[i], kAddressKeys[i]);
    return made;
}

CustomerInfoGroupData::Section contactSection(const kalvoria_customer_contact_entity& contact)
{
    auto made = section("ALTERNATECONTACT");
    made->indexId = contact.contactID;
    made->isDefault = contact.isDeful;
    const std::optional<std::string>* values[] = {&contact.first_name, &contact.last_name, &contact.job_title, &contact.work_phone,
        &contact.mobile_phone, &contact.email, &contact.im, &contact.note};
    for (size_t i = 0; i < std::size(kContactKeys); ++i)
        made->addAttributeVaue(*values[i], kContactKeys[i]);
    return made;
}

}

// Counts up from the list's size until an id is free: with ids 0, 1 and 3 the size is 3, which is
// taken, so the result is 4.
int CustomerInfoGroupData::unusedIndexId(const std::vector<Section>& sections)
{
    auto taken = [&](int id) {
        return std::any_of(sections.begin(), sections.end(), [id](const Section& section) { return section->indexId == id; });
    };
    int id = int(sections.size());
    while (taken(id))
        ++id;
    return id;
}

CustomerInfoGroupData::Section CustomerInfoGroupData::newAddressSection()
{
    return addressSection({});
}

CustomerInfoGroupData::Section CustomerInfoGroupData::newContactSection()
{
    return contactSection({});
}

void CustomerInfoGroupData::updateCustomerInfoData(const PersonInfo& person)
{
    removeAllObjects();
    auto base = section("BASEINFO");
    base->addAttributeVaue(person.name, "NAME");
    auto primary = section("PRIMARYADDRESS");
    for (const auto& cell : person.attributes()) {
        if (!cell)
            continue;
        const auto* known = customer_fields::knownField(cell->fieldName.value_or(""));
        // A field without a language key goes to the base information, in the order the customer
        // lists it.
        if (!known) {
            base->addFieldValue(cell->attributeValue, *cell);
            continue;
        }
        auto value = cell->attributeValue;
        // A missing or empty ACTIVE value is shown as "YES", so the form's switch starts on.
        if (known->name == customer_fields::kActive && value.value_or("").empty())
            value = "YES";
        (known->address ? primary : base)->addAttributeVaue(value, known->key, cell->field_id);
    }
    // The form relies on this order: index 0 is the base information, 1 the primary address, and
    // alternates start at 2.
    m_customerCompanyData = {base, primary};

    bool anyDefault = false;
    for (const auto& address : person.addresses()) {
        if (!address)
            continue;
        m_customerCompanyData.push_back(addressSection(*address));
        anyDefault = anyDefault || address->isDefault;
    }
    // The list holds the same object, so the flag can still be set here, once the alternates are
    // known.
    primary->isDefault = !anyDefault;

    for (const auto& contact : person.contacts()) {
        if (contact)
            m_customerContactData.push_back(contactSection(*contact));
    }
    setFirstContactToPromary();
}

// Has to run again when the contact list changes, since another section may then be at the front.
void CustomerInfoGroupData::setFirstContactToPromary()
{
    if (m_customerContactData.empty())
        return;
    m_customerContactData.front()->groupName = Language::stringWithName("PRIMARYCONTACT");
    for (const auto& contact : m_customerContactData) {
        if (contact->isDefault)
            return;
    }
    m_customerContactData.front()->isDefault = true;
}

void CustomerInfoGroupData::switchActivi(bool on)
{
    if (m_customerCompanyData.empty())
        return;
    if (auto row = m_customerCompanyData.front()->rowOfKind("ACTIVE"))
        row->attributeValue = on ? "YES" : "NO";
}

void CustomerInfoGroupData::removeAllObjects()
{
    m_customerCompanyData.clear();
    m_customerContactData.clear();
}

// With 3 company and 2 contact sections this gives 6 in view mode and 8 in edit mode.
int CustomerInfoGroupData::numberOfSections(Mode mode) const
{
    if (m_customerCompanyData.empty() && m_customerContactData.empty())
        return 0;
    int sections = 1 + int(m_customerCompanyData.size() + m_customerContactData.size());
    return mode == Mode::Edit ? sections + 2 : sections;
}

int CustomerInfoGroupData::numberOfRowsInSection(int section, Mode mode) const
{
    auto found = section >= 1 ? sectionAtGroupIndex(section - 1, mode) : nullptr;
    return found ? int(found->customerAttributes.size()) : 0;
}

// With 3 company and 2 contact sections, group 3 is the first contact in view mode; in edit mode
// it is the add-address section and gives null, and group 4 is the first contact.
CustomerInfoGroupData::Section CustomerInfoGroupData::sectionAtGroupIndex(int group, Mode mode) const
{
    int companies = int(m_customerCompanyData.size());
    if (group < 0)
        return nullptr;
    if (group < companies)
        return m_customerCompanyData[size_t(group)];
    int contact = group - companies - (mode == Mode::Edit ? 1 : 0);
    if (contact < 0 || contact >= int(m_customerContactData.size()))
        return nullptr;
    return m_customerContactData[size_t(contact)];
}

#pragma once

#include "Classes/Customers/PersonInfo.h"
#include "Classes/Customers/kalvoria_customer_group_Entity.h"

#include <memory>
#include <vector>

// The sections of the customer form for one customer: the company sections (base information,
// primary address, then one per alternate address) and the contact sections (the first is the
// primary contact). The form edits them in place; the Customers tab stores a customer from them.
//
// Table sections, with C company and K contact sections: view mode shows the header (0), the
// company sections (1..C) and the contact sections (C+1..C+K); edit mode has an add-address
// section at C+1 and an add-contact section at C+K+2, both without rows, the contacts between
// them. A row names its section by group index, table section - 1.
//
// Rows are told apart by their kind, never by their label text, so a section list stays right
// whatever a server field is called; labels are texts of the language current at the rebuild.
// Main thread only.
class CustomerInfoGroupData {
public:
    using Section = std::shared_ptr<kalvoria_customer_group_Entity>;
    enum class Mode { View, Edit };

    std::vector<Section>& customerCompanyData() { return m_customerCompanyData; }
    const std::vector<Section>& customerCompanyData() const { return m_customerCompanyData; }
    std::vector<Section>& customerContactData() { return m_customerContactData; }
    const std::vector<Section>& customerContactData() const { return m_customerContactData; }

    void updateCustomerInfoData(const PersonInfo& person);
    // Titles the first contact the primary one, and makes it the default when none is.
    void setFirstContactToPromary();
    // Sets the ACTIVE row of the base information to "YES" or "NO".
    void switchActivi(bool on);
    void removeAllObjects();

    // Table sections and rows as the numbering above; no sections when both lists are empty.
    int numberOfSections(Mode mode) const;
    int numberOfRowsInSection(int section) const { return numberOfRowsInSection(section, Mode::Edit); }
    int numberOfRowsInSection(int section, Mode mode) const;
    // The section that a group index names in that mode; none for the add sections and beyond.
    Section sectionAtGroupIndex(int group, Mode mode) const;

    // An id for a section added to the list: the list's size, or another one that no section of
    // the list holds.
    static int unusedIndexId(const std::vector<Section>& sections);
    // A new alternate address or contact section with empty rows.
    static Section newAddressSection();
    static Section newContactSection();

private:
    std::vector<Section> m_customerCompanyData;
    std::vector<Section> m_customerContactData;
};

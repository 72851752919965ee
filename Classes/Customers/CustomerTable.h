#pragma once

#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Customers/CustomerInfoList.h"
#include "Classes/Customers/CustomerListControllerDelegate.h"
#include "Classes/Customers/SectionHeaderViewDelegate.h"
#include "Platform/UI/TableViewController.h"

#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

class CustomerListCell;

// The grouped customer list: the customers of a dictionary under headers by the initial of the
// name (0), of the city (1) or the whole state (2), each group collapsible by its header; the
// selected customer highlighted, those made on the device tagged LOCAL and deletable by a swipe.
//
// Rules:
// - A regrouping starts from open groups and no highlighted row, then selects the customer
//   selected before (selectedPID) again when it is still listed, which reports it again.
// - The highlighted row (m_section, m_row) and the selected customer are kept apart: un-selecting
//   or regrouping clears the first, only a new selection changes the second.
// - Main thread only.
class CustomerTable : public ui::TableViewController, public SectionHeaderViewDelegate {
public:
    enum Grouping { ByName = 0, ByCity = 1, ByState = 2 };
    static constexpr double kRowHeight = 60;

    CustomerTable();

    void setDelegate(std::weak_ptr<CustomerListControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    void setAllcustomerdic(const CustomerDataModel::CustomerDictionary& customers) { m_allcustomerdic = customers; }
    const CustomerDataModel::CustomerDictionary& allcustomerdic() const { return m_allcustomerdic; }
    // Lists the dictionary's customers, grouped. The rows are its entries: a row's person is made
    // when it is reported, without lists (a selection's is given its customer's records by
    // CustomerDataModel::withRecords), and a row shows its entry's hidden flag of now.
    void RefrashByType(int grouping);
    void groupPersonsBy(int grouping);
    void focuseCustomerName(int customerId);
    void refreshFocus();
    // Un-highlights the highlighted row; the selected customer stays selected.
    void desSelected();

    const std::vector<std::shared_ptr<CustomerInfoList>>& customerlist() const { return m_customerlist; }
    int selectedPID() const { return m_selectedPID; }
    int highlightedSection() const { return m_section; }
    int highlightedRow() const { return m_row; }
    // The key of a customer's group under a grouping; none when the customer is left out.
    static std::optional<std::string> groupKey(const CustomerSummary& customer, int grouping);

    // Data source and delegate of the table.
    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    bool canEditRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 50; }
    std::optional<double> heightForRowAtIndexPath(ui::TableView&, ui::IndexPath) override { return kRowHeight; }
    std::shared_ptr<ui::View> viewForHeaderInSection(ui::TableView& table, int section) override;
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didDeselectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void willBeginEditingRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    void didEndEditingRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

    void sectionHeaderViewSectionOpened(SectionHeaderView& header, int section) override;
    void sectionHeaderViewSectionClosed(SectionHeaderView& header, int section) override;

private:
    const CustomerSummary* entryAt(ui::IndexPath indexPath) const;
    // The label colour of a row that is not highlighted.
    static gfx::Color restingColor(const CustomerSummary& customer);
    void colourRow(ui::IndexPath indexPath, gfx::Color color);
    void selectRow(ui::IndexPath indexPath);
    void moveLocalTag(ui::IndexPath indexPath, double x);
    void openGroup(int section, SectionHeaderView* header);

    CustomerDataModel::CustomerDictionary m_allcustomerdic;
    // The customers the groups list, as RefrashByType took them.
    CustomerDataModel::CustomerDictionary m_listed;
    std::map<std::string, std::shared_ptr<CustomerInfoList>> m_customerdic;
    std::vector<std::shared_ptr<CustomerInfoList>> m_customerlist;
    int m_section = -1;
    int m_row = -1;
    int m_selectedPID = 0;
    std::weak_ptr<CustomerListControllerDelegate> m_delegate;
};

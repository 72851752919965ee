#pragma once

#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/Customers/CustomerListControllerDelegate.h"
#include "Classes/Customers/CustomerListViewDelegate.h"
#include "Core/LanguageManagerDelegate.h"
#include "Core/LanguageObserverToken.h"
#include "Platform/Foundation/CancelToken.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>
#include <string>

class CustomerTable;
namespace ui {
class Button;
class ImageView;
class Label;
class SegmentedControl;
}

// The left panel of the Customers tab: title bar with NEW, the three grouping segments, the
// search bar and the grouped list. It shows the dictionary it was given, or the result of its
// last full search (the search key); typed text goes to the delegate for the quick search.
// NEW enters new-customer mode (the new-customer row above a shortened list), which the tab ends.
// The search key's full search of the model's customers runs on a worker; typing, a new
// dictionary or the panel's end drops it.
// Follows the interface language while it exists. Main thread only.
class CustomerListView : public ui::View,
                         public CustomerListControllerDelegate,
                         public ui::SearchBarDelegate,
                         public LanguageManagerDelegate {
public:
    static constexpr gfx::Rect kListFrame{0, 133, 360, 549};
    static constexpr gfx::Rect kNewModeListFrame{0, 193, 360, 489};

    static std::shared_ptr<CustomerListView> create(gfx::Rect frame);
    explicit CustomerListView(gfx::Rect frame);
    ~CustomerListView() override;

    void setDelegate(std::weak_ptr<CustomerListViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void setAllCustomerdic(const CustomerDataModel::CustomerDictionary& customers);
    const CustomerDataModel::CustomerDictionary& allCustomerdic() const { return m_allCustomerdic; }
    void selectedCustomer(int customerId);
    // The search bar gives up the keyboard and its text; the whole list shows again.
    void clearSearch();
    void customerListViewCancle(ui::View* sender);
    void customerListViewDone(ui::View* sender);
    bool isEditType() const;
    int selectedRow() const { return m_selectedRow; }
    // A full search of the model's customers runs on a worker; YES until its result is shown.
    bool isSearching() const { return m_fullSearch.has_value(); }

    const std::shared_ptr<CustomerTable>& tableCustomer() const { return m_tableCustomer; }
    const std::shared_ptr<ui::SearchBar>& searchBar() const { return m_searchBar; }
    const std::shared_ptr<ui::SegmentedControl>& sortSegmentedCtrl() const { return m_sortSegmentedCtrl; }
    const std::shared_ptr<ui::Button>& addNewCustomerButton() const { return m_addNewCustomerButton; }
    const std::shared_ptr<ui::Button>& newCustomerCell() const { return m_newCustomerCell; }
    const std::shared_ptr<ui::Label>& lblCustomer() const { return m_lblCustomer; }

    // The customers of the panel's dictionary that the model's search rule finds for the text.
    CustomerDataModel::CustomerDictionary SearchFromPersonList(const std::string& text) const;

    void notifiChangelanguage() override;
    void changedCustomer(const std::shared_ptr<PersonInfo>& person) override;
    void deleteLocalCustomer(int customerId) override;
    void textDidChange(ui::SearchBar&, const std::string& text) override;
    void searchButtonClicked(ui::SearchBar&) override;

private:
    void setTexts();
    void sortChanged();
    void addNewCustomerAction();
    void leaveNewCustomerMode();
    // The full search's result in the list, or the alert that nothing matched.
    void showFound(const CustomerDataModel::CustomerDictionary& matching);
    void cancelFullSearch();

    CustomerDataModel::CustomerDictionary m_allCustomerdic;
    int m_selectedRow = 0;
    std::shared_ptr<CustomerTable> m_tableCustomer;
    std::shared_ptr<ui::ImageView> m_titleBar;
    std::shared_ptr<ui::Label> m_lblCustomer;
    std::shared_ptr<ui::Button> m_addNewCustomerButton;
    std::shared_ptr<ui::SegmentedControl> m_sortSegmentedCtrl;
    std::shared_ptr<ui::SearchBar> m_searchBar;
    std::shared_ptr<ui::Button> m_newCustomerCell;
    std::weak_ptr<CustomerListViewDelegate> m_delegate;
    std::optional<core::CancelToken> m_fullSearch;
    std::string m_fullSearchText;
    LanguageObserverToken m_languageRegistration;
};

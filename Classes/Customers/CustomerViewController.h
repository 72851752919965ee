#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Config/ConfigDelegate.h"
#include "Classes/Customers/CustomerInfoViewDelegate.h"
#include "Classes/Customers/CustomerListViewDelegate.h"
#include "Classes/Customers/SearchResultTableDelegate.h"
#include "Platform/Foundation/CancelToken.h"
#include "Platform/Foundation/Notification.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/PopoverController.h"

#include <memory>
#include <optional>
#include <string>

class CustomerInfoView;
class CustomerListView;
class SearchResultTableView;

// The Customers tab: the list panel on the left, the form on the right, and the customer model
// between them. It shows the customer chosen in the list, offers typed searches in a popover,
// stores a new or edited customer made on the device, deletes such customers, follows hidden and
// default changes, asks before uploading one, and reloads after a synchronisation brought
// customers or the settings' show-all switch changed.
//
// Rules:
// - A new or edited customer is stored as one unit of work: when a step fails nothing of it
//   changes, the form keeps the entry and a toast says so. An edited customer keeps its id, its
//   hidden flag and the values of published fields that its form does not show.
// - "Needreloadcustomer" is consumed each time the screen is about to appear.
// - After a store, deletion, hidden or default change, upload or show-all change the model reloads
//   on a worker and the list keeps what it shows until the new customers land; a customer just
//   stored, or just uploaded under the id the server gave it, shows in the form at once and is
//   selected in the list when they land.
// - A typed search runs on a worker and shows its results when they land; a newer keystroke,
//   the search key or the screen's end drops it, and the results go when their popover closes.
//   When the customer model reloads, a search shown or awaited is run again on the new
//   customers.
// - Main thread only.
class CustomerViewController : public BaseViewController,
                               public ConfigDelegate,
                               public CustomerListViewDelegate,
                               public CustomerInfoViewDelegate,
                               public SearchResultTableDelegate,
                               public ui::PopoverControllerDelegate,
                               public ui::AlertViewDelegate {
public:
    static constexpr int kSubmitQuestionTag = 1000;
    static constexpr gfx::Rect kListFrame{0, 0, 360, 682};
    static constexpr gfx::Rect kFormFrame{361, 0, 663, 682};
    static constexpr gfx::Rect kSearchAnchor{150, 80, 10, 45};

    explicit CustomerViewController(std::string nibName = {});
    ~CustomerViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void loadByConfig() override;

    const std::shared_ptr<CustomerListView>& customerList() const { return m_customerList; }
    const std::shared_ptr<CustomerInfoView>& customerInfo() const { return m_customerInfo; }
    const std::shared_ptr<SearchResultTableView>& tableResult() const { return m_tableResult; }
    const std::shared_ptr<ui::PopoverController>& popResult() const { return m_popResult; }
    const std::shared_ptr<PersonInfo>& curPersonInfo() const { return m_curPersonInfo; }
    const std::shared_ptr<PersonInfo>& submitPerson() const { return m_submitPerson; }
    // A typed search runs on a worker; YES until its results are shown.
    bool isSearching() const { return m_search.has_value(); }

    // The list panel.
    void changedCustomer(const std::shared_ptr<PersonInfo>& person) override;
    void searchTextDidChange(const std::string& text) override;
    void dismissPopoverController() override;
    void addNewCustomer(ui::Button& sender) override;
    void deleteLocalCustomer(int customerId) override;
    // The search results.
    void didSelectCell(const std::shared_ptr<PersonInfo>& person) override;
    // The form.
    void customerInfoViewCancel(ui::Button* sender) override;
    void customerInfoViewDone(ui::Button* sender, CustomerInfoGroupData& data) override;
    void customerInfoViewHiddenChange(bool hidden) override;
    void submitCustomer(const std::shared_ptr<PersonInfo>& person) override;
    void customerInfoViewChangePrimary() override;
    // The results' popover, closed by a tap outside it.
    void popoverControllerDidDismissPopover(ui::PopoverController&) override;
    // The upload question.
    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    void uploadCustomerFinish(const core::Notification& notification);
    void settingsSwitchChange(const core::Notification& notification);
    // A background load of the customer model landed: the list shows it.
    void customerDataReloaded(const core::Notification& notification);

private:
    // An edit or a new customer under way in the form.
    bool isEnteringData() const;
    // Stores the form's sections as a customer made on the device (the one it edits, or a new
    // one) in one unit of work; its id, none when a step failed.
    std::optional<int> storeCustomer(const std::optional<int>& editedId, CustomerInfoGroupData& data);
    // Hands the list the model's customers; with reloadModel, reloads the model on a worker
    // first and hands them over when they land.
    void reloadList(bool reloadModel = true);
    void cancelSearch();
    // Lets go of the results of a popover no longer shown.
    void dropResults();

    std::shared_ptr<CustomerListView> m_customerList;
    std::shared_ptr<CustomerInfoView> m_customerInfo;
    std::shared_ptr<SearchResultTableView> m_tableResult;
    std::shared_ptr<ui::PopoverController> m_popResult;
    std::shared_ptr<PersonInfo> m_curPersonInfo;
    std::shared_ptr<PersonInfo> m_submitPerson;
    std::optional<core::CancelToken> m_search;
    // The customer just stored, which the list selects when the reload it waits for lands.
    std::optional<int> m_selectOnReload;
    // Set while a reload that landed fills the list.
    bool m_reloadLanding = false;
};

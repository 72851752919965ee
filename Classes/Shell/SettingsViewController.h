#pragma once

#include "Core/LanguageManagerDelegate.h"
#include "Core/LanguageObserverToken.h"
#include "Classes/Shell/SettingsCellEntity.h"
#include "Classes/Shell/SettingsViewControllerDelegate.h"

#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewDataSource.h"
#include "Platform/UI/TableViewDelegate.h"
#include "Platform/UI/ViewController.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

// The settings sheet: one class for three pages (main, account, language) of a grouped table.
// The main page holds the account page, the show-all-customers switch (when the customers module
// shows) and the full synchronisation, the language page, the version check and the about page,
// and logout. Every page's "DONE" closes the whole sheet.
class SettingsViewController : public ui::ViewController,
                               public ui::TableViewDataSource,
                               public ui::TableViewDelegate,
                               public LanguageManagerDelegate {
public:
    enum Page { kMainPage = 0, kAccountPage = 1, kLanguagePage = 2 };
    enum RowKind { kAccount = 0, kShowAllCustomer = 1, kFullSync = 2, kLanguage = 3, kCheckVersion = 5,
                   kAbout = 6, kLogout = 7 };
    enum AlertTag { kLogoutAlert = 1000, kFullSyncAlert = 1001, kNoCmsAccessAlert = 1002 };

    SettingsViewController();

    int settingPage() const { return m_settingPage; }
    void setSettingPage(int page) { m_settingPage = page; }
    void setAccountInfoItems(SettingsRows rows) { m_accountInfoItems = std::move(rows); }
    const SettingsRows& accountInfoItems() const { return m_accountInfoItems; }
    void setLanguageItems(std::vector<std::string> items) { m_languageItems = std::move(items); }
    const std::vector<std::string>& languageItems() const { return m_languageItems; }
    void setDelegate(const std::weak_ptr<SettingsViewControllerDelegate>& delegate) { m_delegate = delegate; }
    std::shared_ptr<SettingsViewControllerDelegate> delegate() const { return m_delegate.lock(); }

    // The main page's rows by section, built on first use.
    const std::map<int, SettingsRows>& groups();
    const std::shared_ptr<ui::TableView>& tableView();

    void loadView() override;
    void viewDidLoad() override;

    int numberOfSectionsInTableView(ui::TableView&) override;
    int numberOfRowsInSection(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;
    std::optional<double> heightForHeaderInSection(ui::TableView&, int) override { return 0; }
    void didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath) override;

    void alertViewClicked(int tag, int buttonIndex);
    void doneButtonTapped();
    // Escape closes the sheet as Done does.
    bool accessibilityPerformEscape() override;
    void syncAllData();
    void openCMSURL();
    void btnUserEditClick();
    void notifiChangelanguage() override;

    static std::string administrationUrl();

private:
    void showAlert(int tag, const char* titleKey, const char* messageKey, const char* otherKey);
    void closeSheet(bool animated);
    void setPageTitle();
    std::shared_ptr<ui::TableViewCell> mainCell(const SettingsCellEntity& row);
    std::shared_ptr<ui::TableViewCell> accountCell(const SettingsCellEntity& row);
    std::shared_ptr<ui::TableViewCell> languageCell(int row);
    void addDoneButton();

    int m_settingPage = kMainPage;
    std::map<int, SettingsRows> m_groups;
    SettingsRows m_accountInfoItems;
    std::vector<std::string> m_languageItems;
    std::weak_ptr<SettingsViewControllerDelegate> m_delegate;
    std::shared_ptr<ui::TableView> m_tableView;
    LanguageObserverToken m_languageToken;
};

/*
 * Drives a grouped table whose content depends on m_settingPage. The main page takes its rows from
 * groups(); a tap on one pushes another instance of this class filled from the row's value, pushes
 * the about page, starts the version check or raises an alert. An alert's answer comes back to
 * alertViewClicked with the tag it was raised with. A sub-page's kind and items have to be set
 * before it is shown, as the table's counting and cell methods read them. A language change drops
 * the main page's rows and reloads the table.
 */
#include "Classes/Shell/SettingsViewController.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Config/ConfigManager.h"
#include "Classes/Login/LoginMode.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Classes/Shell/AboutViewController.h"
#include "Classes/Shell/KalvoriaAppDelegate.h"
#include "Classes/Shell/SwitchTableViewCell.h"
#include "Classes/Sync/SyncModel.h"

#include "Platform/Foundation/UrlOpener.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationController.h"

namespace {

constexpr const char* kEnglish = "English";
constexpr const char* kChinese = "中文";

// The title is looked up here and stored as text, so a row keeps the language it was built in; a
// change of language needs new rows.
std::shared_ptr<SettingsCellEntity> makeRow(int type, const char* titleKey, std::any value = {})
{
    auto row = std::make_shared<SettingsCellEntity>();
    row->cellType = type;
    row->cellTitle = Language::stringWithName(titleKey);
    row->cellValue = std::move(value);
    return row;
}

// Makes a new cell on each call instead of reusing one, so no text, accessory or selection style
// of another row can carry over.
std::shared_ptr<ui::TableViewCell> plainCell()
{
    auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "Cell");
    cell->setBackgroundColor(gfx::Color::white());
    return cell;
}

// Language 2 is Chinese; these pages treat every other value as English.
bool isChinese()
{
    return LanguageManager::sharedInstance()->currentLanguage() == 2;
}

}

SettingsViewController::SettingsViewController() = default;

const std::shared_ptr<ui::TableView>& SettingsViewController::tableView()
{
    // The table is created in loadView, so the view is asked for first; otherwise a caller that
    // comes before the first showing would get a null pointer.
    view();
    return m_tableView;
}

void SettingsViewController::loadView()
{
    m_tableView = std::make_shared<ui::TableView>(gfx::Rect{0, 0, 540, 576}, ui::TableViewStyle::Grouped);
    setView(m_tableView);
}

void SettingsViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    auto self = std::static_pointer_cast<SettingsViewController>(sharedFromThis());
    m_tableView->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(self));
    m_tableView->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(self));
    addDoneButton();
    m_languageToken = LanguageManager::sharedInstance()->registerLanugageNotification(
        std::static_pointer_cast<LanguageManagerDelegate>(self));
    // A sub-page already got its title from the row that opened it, so just the main page looks up
    // its own here.
    if (m_settingPage == kMainPage)
        setPageTitle();
}

void SettingsViewController::addDoneButton()
{
    // The button ends up in this page's own navigation item, so a strong pointer in its action
    // would form a cycle and keep the page alive.
    std::weak_ptr<SettingsViewController> weak = std::static_pointer_cast<SettingsViewController>(sharedFromThis());
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        Language::stringWithName("DONE"), ui::BarButtonItemStyle::Done, [weak](ui::BarButtonItem&) {
            if (auto settings = weak.lock())
                settings->doneButtonTapped();
        }));
}

// Fills m_groups when it is empty and otherwise returns it as it is, so changed account data shows
// up only after the map has been cleared. The keys 0 to 3 are the table's section numbers.
const std::map<int, SettingsRows>& SettingsViewController::groups()
{
    if (m_groups.empty()) {
        auto login = LoginMode::sharedInstance();
        // These types belong to the account page and are read by accountCell and by the account
        // branch of didSelectRowAtIndexPath. They overlap with RowKind: 2 is the CMS row here but
        // kFullSync on the main page, so the two sets must not be mixed.
        SettingsRows account = {makeRow(0, "COMPANYNAME", login->companyName()), makeRow(1, "USERNAME", login->acountID()),
                                makeRow(2, "OPENCMS")};
        m_groups[0] = {makeRow(kAccount, "ACCOUNTMANAGEMENT", account)};
        SettingsRows second;
        // Section 1 has two rows when the customers module shows and one otherwise, so its rows
        // are told apart by cellType and not by position.
        if (ConfigManager::sharedInstance()->isOnShow(ConfigManager::Customers))
            second.push_back(makeRow(kShowAllCustomer, "SHOWALLCUSTOMER", true));
        second.push_back(makeRow(kFullSync, "FULLSYNC"));
        m_groups[1] = second;
        std::string version;
        if (auto delegate = KalvoriaAppDelegate::shared())
            version = delegate->currentVersion();
        m_groups[2] = {makeRow(kLanguage, "SWITCHLANGUAGES", std::vector<std::string>{kEnglish, kChinese}),
                       makeRow(kCheckVersion, "CHECKVERSION", version), makeRow(kAbout, "ABOUT")};
        m_groups[3] = {makeRow(kLogout, "LOGOUTSETTINGS")};
    }
    // Runs on each call, also when the rows already exist. On a sub-page it would replace the
    // title, which is why the table methods return before reaching groups() there.
    setTitle(Language::stringWithName("SETTINGSTITLE"));
    return m_groups;
}

int SettingsViewController::numberOfSectionsInTableView(ui::TableView&)
{
    if (m_settingPage != kMainPage)
        return 1;
    return static_cast<int>(groups().size());
}

int SettingsViewController::numberOfRowsInSection(ui::TableView&, int section)
{
    if (m_settingPage == kAccountPage)
        return static_cast<int>(m_accountInfoItems.size());
    if (m_settingPage == kLanguagePage)
        return static_cast<int>(m_languageItems.size());
    auto found = groups().find(section);
    // A section without an entry has no rows; find is used because operator[] would need a map it
    // can change.
    return found == groups().end() ? 0 : static_cast<int>(found->second.size());
}

std::shared_ptr<ui::TableViewCell> SettingsViewController::cellForRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    if (m_settingPage == kAccountPage) {
        // A row outside the list gets an empty cell, so the table still receives a cell and the
        // vector isn't read past its end.
        if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_accountInfoItems.size())
            return std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, "Cell");
        return accountCell(*m_accountInfoItems[indexPath.row]);
    }
    if (m_settingPage == kLanguagePage)
        return languageCell(indexPath.row);
    // Both at() calls throw on an index out of range, so the table may ask just for sections and
    // rows that the two counting methods reported.
    const auto& rows = groups().at(indexPath.section);
    return mainCell(*rows.at(indexPath.row));
}

std::shared_ptr<ui::TableViewCell> SettingsViewController::mainCell(const SettingsCellEntity& row)
{
    // The switch reads and stores its state itself, so the cell needs just the title. A tap on the
    // row beside the switch has no action, hence no selection style.
    if (row.cellType == kShowAllCustomer) {
        auto cell = std::make_shared<SwitchTableViewCell>(ui::TableViewCellStyle::Default, "SwitchTableViewCell");
        cell->textLabel()->setText(row.cellTitle);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        return cell;
    }
    auto cell = plainCell();
    cell->textLabel()->setText(row.cellTitle);
    switch (row.cellType) {
    case kAccount:
    case kAbout:
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        break;
    case kLanguage:
        cell->detailTextLabel()->setText(isChinese() ? kChinese : kEnglish);
        cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
        break;
    case kCheckVersion:
        // The pointer form of any_cast gives null when the value holds something other than a
        // string, where the reference form would throw.
        if (auto version = std::any_cast<std::string>(&row.cellValue))
            cell->detailTextLabel()->setText(*version);
        break;
    default:
        break;
    }
    return cell;
}

// Type 0 shows its value, type 1 shows its value and an edit button, and type 2 shows just its
// title and stays selectable, since tapping it leads to the CMS. A value that isn't a string is
// shown as empty text.
std::shared_ptr<ui::TableViewCell> SettingsViewController::accountCell(const SettingsCellEntity& row)
{
    auto cell = plainCell();
    cell->textLabel()->setText(row.cellTitle);
    auto value = std::any_cast<std::string>(&row.cellValue);
    if (row.cellType == 0) {
        cell->detailTextLabel()->setText(value ? *value : std::string());
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    } else if (row.cellType == 1) {
        cell->detailTextLabel()->setText(value ? *value : std::string());
        auto edit = std::make_shared<ui::Button>(gfx::Rect{84, 2, 34, 34}, ui::ButtonType::Custom);
        edit->setImage(SkinManager::skinFromImageName("btn-edit.png"), ui::StateNormal);
        // The button sits in a cell of this page's table, so its action holds the page weakly to
        // avoid a cycle.
        std::weak_ptr<SettingsViewController> weak = std::static_pointer_cast<SettingsViewController>(sharedFromThis());
        edit->addAction(ui::TouchUpInside, [weak](ui::Control&) {
            if (auto settings = weak.lock())
                settings->btnUserEditClick();
        });
        cell->setAccessoryView(edit);
    }
    return cell;
}

std::shared_ptr<ui::TableViewCell> SettingsViewController::languageCell(int row)
{
    auto cell = plainCell();
    if (row >= 0 && static_cast<size_t>(row) < m_languageItems.size())
        cell->textLabel()->setText(m_languageItems[row]);
    // Row 0 is English and row 1 Chinese, the order in which groups() lists them: with language 2
    // the check mark goes to row 1, otherwise to row 0.
    if (row == (isChinese() ? 1 : 0))
        cell->setAccessoryType(ui::TableViewCellAccessoryType::Checkmark);
    return cell;
}

void SettingsViewController::didSelectRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    table.deselectRowAtIndexPath(indexPath, true);
    if (m_settingPage == kLanguagePage) {
        // Row 0 sets language 1 just when Chinese is current, so a tap on an already checked
        // English row does nothing; row 1 sets language 2 on each tap.
        if (indexPath.row == 0 && isChinese())
            LanguageManager::sharedInstance()->setCurrentLanguage(1);
        else if (indexPath.row == 1)
            LanguageManager::sharedInstance()->setCurrentLanguage(2);
        return;
    }
    if (m_settingPage == kAccountPage) {
        if (indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= m_accountInfoItems.size())
            return;
        // Of the account rows just the CMS one reacts to a tap; the user name is edited through
        // the button in its cell.
        if (m_accountInfoItems[indexPath.row]->cellType != 2)
            return;
        int access = LoginMode::sharedInstance()->userAccess();
        // Access 0 or 2 opens the CMS at once. Any other value shows a note first, and its second
        // button opens the CMS through alertViewClicked.
        if (access == 0 || access == 2)
            openCMSURL();
        else
            showAlert(kNoCmsAccessAlert, "NOCMSACCESS", "NOCMSACCESSNOTE", "OPENCMS");
        return;
    }
    auto found = groups().find(indexPath.section);
    if (found == groups().end() || indexPath.row < 0 || static_cast<size_t>(indexPath.row) >= found->second.size())
        return;
    // This refers into m_groups, so nothing below may clear the map while the row is still in use.
    const auto& row = *found->second[indexPath.row];
    auto navigation = navigationController();
    // Makes a page of this same class. It gets the same delegate, so that DONE on a sub-page also
    // unselects the settings button of the shell.
    auto subPage = [&](int kind) {
        auto page = std::make_shared<SettingsViewController>();
        page->setSettingPage(kind);
        page->setDelegate(m_delegate);
        page->setTitle(row.cellTitle);
        return page;
    };
    switch (row.cellType) {
    case kAccount: {
        auto page = subPage(kAccountPage);
        // The page receives its own copy of the list, and the rows in it are shared pointers, so
        // they stay valid when the main page clears m_groups.
        if (auto rows = std::any_cast<SettingsRows>(&row.cellValue))
            page->setAccountInfoItems(*rows);
        if (navigation)
            navigation->pushViewController(page, true);
        break;
    }
    case kFullSync:
        showAlert(kFullSyncAlert, "NOTIFICATION", "PERFORMFULLSYNC", "UPDATE");
        break;
    case kLanguage: {
        auto page = subPage(kLanguagePage);
        if (auto items = std::any_cast<std::vector<std::string>>(&row.cellValue))
            page->setLanguageItems(*items);
        if (navigation)
            navigation->pushViewController(page, true);
        break;
    }
    case kCheckVersion:
        LoginMode::sharedInstance()->checkAppVersion(false);
        break;
    case kAbout: {
        auto about = std::make_shared<AboutViewController>();
        about->setDelegate(m_delegate);
        // The about page takes the width of the navigation controller around it, or of this page
        // when there is none; in that second case it isn't pushed either.
        about->setViewWidth(navigation ? navigation->view()->bounds().size.width : view()->bounds().size.width);
        about->setTitle(row.cellTitle);
        if (navigation)
            navigation->pushViewController(about, true);
        break;
    }
    case kLogout:
        showAlert(kLogoutAlert, "NOTIFICATION", "SURELOGOUT", "SURE");
        break;
    default:
        break;
    }
}

// Raises an alert with CANCEL as button 0 and the given action as button 1. The tag travels in the
// callback, so one handler can serve the three alerts; without an application delegate nothing is
// shown.
void SettingsViewController::showAlert(int tag, const char* titleKey, const char* messageKey, const char* otherKey)
{
    auto delegate = KalvoriaAppDelegate::shared();
    if (!delegate)
        return;
    // The answer may come after the page has gone; the weak pointer then makes it a no-op.
    std::weak_ptr<SettingsViewController> weak = std::static_pointer_cast<SettingsViewController>(sharedFromThis());
    delegate->presentAlert({tag, Language::stringWithName(titleKey), Language::stringWithName(messageKey),
                            {Language::stringWithName("CANCEL"), Language::stringWithName(otherKey)},
                            [weak, tag](int index) {
                                if (auto settings = weak.lock())
                                    settings->alertViewClicked(tag, index);
                            }});
}

void SettingsViewController::alertViewClicked(int tag, int buttonIndex)
{
    // Index 1 is the action button; CANCEL, index 0, and any other index end here.
    if (buttonIndex != 1)
        return;
    switch (tag) {
    case kLogoutAlert: {
        // The sheet is dismissed first and without animation, so that no closing animation is
        // still to run when the login page is asked for.
        closeSheet(false);
        if (auto delegate = KalvoriaAppDelegate::shared())
            delegate->showLoginPage();
        break;
    }
    case kFullSyncAlert:
        syncAllData();
        break;
    case kNoCmsAccessAlert:
        openCMSURL();
        break;
    default:
        break;
    }
}

void SettingsViewController::closeSheet(bool animated)
{
    dismissViewController(animated);
}

void SettingsViewController::doneButtonTapped()
{
    // The delegate is locked before the sheet closes, so the last step depends on this local
    // pointer and not on what closing does to the page.
    auto delegate = m_delegate.lock();
    closeSheet(true);
    if (delegate)
        delegate->deselectButton();
}

bool SettingsViewController::accessibilityPerformEscape()
{
    doneButtonTapped();
    return true;
}

void SettingsViewController::syncAllData()
{
    doneButtonTapped();
    auto sync = SyncModel::sharedInstance();
    // Both flags are set before the sync screen is asked for, so that it finds them in place when
    // it shows.
    sync->setIsSyncAllData(true);
    sync->setNeedUpdate(true);
    if (auto delegate = KalvoriaAppDelegate::shared())
        delegate->showSyncController();
}

// User name and client ID are percent-encoded, so that a character such as & or = in them can't
// start another parameter. The language follows the current one: 2 gives zh-CN, anything else
// en-GB.
std::string SettingsViewController::administrationUrl()
{
    auto login = LoginMode::sharedInstance();
    return PublicFunction::fileServerRoot(PublicFunction::GetServer())
        + "administrator/index.php?option=com_login&username=" + PublicFunction::percentEncode(login->acountID())
        + "&client_id=" + PublicFunction::percentEncode(login->clientID()) + "&lang=" + (isChinese() ? "zh-CN" : "en-GB");
}

void SettingsViewController::openCMSURL()
{
    (void)core::UrlOpener::shared()->open(administrationUrl());
}

void SettingsViewController::btnUserEditClick()
{
    (void)core::UrlOpener::shared()->open(PublicFunction::editUserUrl());
}

void SettingsViewController::setPageTitle()
{
    // Indexed by the Page values, so the order must follow that enum: kLanguagePage, 2, gives
    // SWITCHLANGUAGES. A page number outside 0 to 2 leaves the title as it is.
    static constexpr const char* kTitles[] = {"SETTINGSTITLE", "ACCOUNTMANAGEMENT", "SWITCHLANGUAGES"};
    if (m_settingPage >= 0 && m_settingPage <= 2)
        setTitle(Language::stringWithName(kTitles[m_settingPage]));
}

void SettingsViewController::notifiChangelanguage()
{
    // The rows hold translated text, so they are dropped before the reload; the main page's table
    // then asks groups() again, which builds them in the new language. Reloading first would bring
    // back the old texts.
    m_groups.clear();
    setPageTitle();
    addDoneButton();
    if (m_tableView)
        m_tableView->reloadData();
}

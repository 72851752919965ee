#pragma once

#include "Classes/Common/ShellPanelHost.h"
#include "Config/ConfigDelegate.h"
#include "Core/LanguageManagerDelegate.h"
#include "Core/LanguageObserverToken.h"
#include "Classes/Shell/LoginPopControllerDelegate.h"
#include "Classes/Shell/SettingsViewControllerDelegate.h"
#include "Classes/Shell/TabBarItemButton.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TabBarController.h"

#include <memory>
#include <vector>

class CatalogViewDelegate;
class LibraryViewDelegate;
namespace ui {
class GestureRecognizer;
}

// The main shell after a login: seven module tabs under a custom bottom bar of eight buttons (the
// platform's own tab bar stays hidden), with the company logo at its left. The client's
// configuration decides which buttons show; they are packed from the left. The catalogue and
// library tabs lay their side panels over the shell's view and move the buttons right while a
// panel is open. The eighth button opens the settings as a form sheet; a long press on the logo
// offers logging out. The shell spans the whole window under the status bar (the bar at the
// bottom of its 1024 x 768 view); each tab's screen begins below the status bar.
//
// Tab and button indexes are the module indexes of ConfigManager (0 home ... 6 sync, 7 settings).
// A tab change closes every popover of the screen it leaves.
class UITabBarControllerExt : public ui::TabBarController,
                              public ConfigDelegate,
                              public LanguageManagerDelegate,
                              public LoginPopControllerDelegate,
                              public SettingsViewControllerDelegate,
                              public ui::PopoverControllerDelegate,
                              public ShellPanelHost {
public:
    enum { kTabHome = 0, kTabCatalog = 1, kTabCustomer = 2, kTabInventory = 3, kTabSalesLibrary = 4,
           kTabQuoteOrder = 5, kTabSync = 6, kButtonSettings = 7 };

    // A shell with its seven tabs.
    static std::shared_ptr<UITabBarControllerExt> create();
    UITabBarControllerExt();
    ~UITabBarControllerExt() override;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;

    void selectTab(int index);
    void itemsMove(bool panelClosed) override;
    void loadByConfig() override;
    void notifiChangelanguage() override;
    void goBackLoginView() override;
    void deselectButton() override;

    void setCatalogDelegate(const std::weak_ptr<CatalogViewDelegate>& delegate) { m_catalogDelegate = delegate; }
    void setLibraryDelegate(const std::weak_ptr<LibraryViewDelegate>& delegate) { m_libraryDelegate = delegate; }

    const std::vector<std::shared_ptr<TabBarItemButton>>& itmeButtonArray() const { return m_itmeButtonArray; }
    const std::shared_ptr<ui::ImageView>& backgroundImage() const { return m_backgroundImage; }
    const std::shared_ptr<ui::Button>& btnLogo() const { return m_btnLogo; }
    const std::shared_ptr<ui::PopoverController>& logoutPopController() const { return m_logoutPopController; }
    int iCurSelectTab() const { return m_iCurSelectTab; }
    // The root screen of a tab (the first controller of its navigation controller).
    std::shared_ptr<ui::ViewController> rootOfTab(int index) const;

    bool shouldAutorotate() const { return true; }
    static constexpr unsigned kLandscapeMask = 24;
    unsigned supportedInterfaceOrientations() const { return kLandscapeMask; }

private:
    // A database file found damaged at its open is told once, when the shell is on screen.
    void tellDamagedFile();
    void addCustomElements();
    void chooseBarImage();
    void buttonClicked(ui::Control& sender);
    void settingsBtnClicked();
    void logoOnLongClickListener(ui::GestureRecognizer& recognizer);
    // Closes the popovers presented from views that a tab change took off screen.
    void closePopoversLeftBehind();

    std::shared_ptr<TabBarItemButton> m_settingsBtn;
    std::vector<std::shared_ptr<TabBarItemButton>> m_itmeButtonArray;
    std::shared_ptr<ui::ImageView> m_backgroundImage;
    std::shared_ptr<ui::Button> m_btnLogo;
    std::shared_ptr<ui::PopoverController> m_logoutPopController;
    std::weak_ptr<CatalogViewDelegate> m_catalogDelegate;
    std::weak_ptr<LibraryViewDelegate> m_libraryDelegate;
    LanguageObserverToken m_languageToken;
    int m_iCurSelectTab = 0;
    bool m_bViewHasLoad = false;
};

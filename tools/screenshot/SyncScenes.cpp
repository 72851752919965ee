// Scenes of the Sync tab, in English ("-en") and Chinese ("-cn"): the rows of each combination of
// shown modules while idle, and a run in progress, finished, finished with files it could not
// download or store (for want of room, on read-only storage), broken, ended by a reply it could
// not read, stopped by data it could not store (for each cause), ended by a refused login and by a
// session that could not be renewed, with every row shown.
#include "Config/ConfigManager.h"
#include "Classes/Login/LoginMode.h"
#include "Core/CurrentSession.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Sync/ResourceUpdateView.h"
#include "Classes/Sync/SyncInfoItem.h"
#include "Classes/Sync/SyncModel.h"
#include "Classes/Sync/SyncOutcome.h"
#include "Classes/Sync/SyncViewController.h"
#include "tools/screenshot/Scenes.h"

#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

#include <sqlite3.h>

#include <cerrno>
#include <functional>

namespace screenshot {

namespace {

using Step = std::function<void(SyncViewController&, ui::TestDriver&)>;

// The shell on its Sync tab for a signed-in client whose configuration shows `modules`.
std::shared_ptr<SyncViewController> showSync(ui::Window& window, ui::TestDriver& driver, int language,
                                             const std::string& modules, bool synced)
{
    useSceneFolders();
    LanguageManager::sharedInstance()->setCurrentLanguage(language);
    CurrentSession::publish({.accountID = "rep1", .clientID = "demo"});
    if (synced) {
        core::UserDefaults::standard().set(SyncModel::sharedInstance()->clientKey("lastsync"), "16:05 12/18/26");
    }
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules(modules));
    auto shell = UITabBarControllerExt::create();
    auto root = std::make_shared<ui::NavigationController>(shell);
    root->setNavigationBarHidden(true);
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    shell->view();
    shell->selectTab(UITabBarControllerExt::kTabSync);
    driver.advance(1);
    auto screen = std::dynamic_pointer_cast<SyncViewController>(shell->rootOfTab(UITabBarControllerExt::kTabSync));
    if (screen)
        screen->loadByConfig();
    return screen;
}

void add(const std::string& name, const std::string& modules, bool synced, Step step)
{
    for (auto [suffix, language] : {std::pair{"-en", 1}, std::pair{"-cn", 2}}) {
        registerScene(name + suffix, [=](ui::Window& window, ui::TestDriver& driver) {
            auto screen = showSync(window, driver, language, modules, synced);
            if (screen && step)
                step(*screen, driver);
            driver.advance(0.5);
        });
    }
}

// A run half way through the library covers, as the engine reports it.
void running(SyncViewController& screen, ui::TestDriver&)
{
    screen.startIndictorView();
    screen.setProgress(1, SyncModel::ProductImages, 0);
    screen.setProgress(1, SyncModel::Icons, 200);
    screen.setProgress(0.45, SyncModel::Covers, 200);
}

void finished(SyncViewController& screen, ui::TestDriver& driver)
{
    screen.startIndictorView();
    screen.setProgress(1, SyncModel::ProductImages, 0);
    screen.setProgress(1, SyncModel::Covers, 0);
    screen.getCustomerFinished();
    core::UserDefaults::standard().set(SyncModel::sharedInstance()->clientKey("lastsync"), "09:41 12/19/26");
    screen.finishedSync();
    driver.advance(0.5);
}

// A run whose file server died on the way: the catalogue's images were not downloaded, and of the
// library's files some were not downloaded and some could not be stored.
void filesMissing(SyncViewController& screen, ui::TestDriver& driver)
{
    finished(screen, driver);
    auto panel = screen.resourceUpdateView();
    panel->syncInfoProduc()->setMissingFiles(566, 0);
    panel->syncInfoIcon()->setMissingFiles(12, 3);
    driver.advance(0.5);
}

// Files that came but could not be kept: the catalogue's for want of room, and of the library's
// some not downloaded and some on storage that had become read-only.
Step filesNotStored(int catalogueError, int libraryError)
{
    return [=](SyncViewController& screen, ui::TestDriver& driver) {
        finished(screen, driver);
        auto panel = screen.resourceUpdateView();
        panel->syncInfoProduc()->setMissingFiles(0, 566, SyncOutcome::filesNotStored("ProductImages", catalogueError).messageKey());
        panel->syncInfoIcon()->setMissingFiles(12, 3, SyncOutcome::filesNotStored("LibraryImages", libraryError).messageKey());
        driver.advance(0.5);
    };
}

// A table reply that could not be read (cut short, or not JSON) while its row was checking.
void unexpected(SyncViewController& screen, ui::TestDriver& driver)
{
    LoginMode::sharedInstance()->setLoginType(1);
    screen.startIndictorView();
    screen.breakSync(Language::stringWithName("115"));
    driver.advance(0.5);
}

// The network lost during the product images of an online session.
void broken(SyncViewController& screen, ui::TestDriver& driver)
{
    LoginMode::sharedInstance()->setLoginType(1);
    screen.startIndictorView();
    screen.setProgress(0.3, SyncModel::ProductImages, 45);
    screen.breakSync(Language::stringWithName("NETWORKPOOR"));
    driver.advance(0.5);
}

// A table that the device could not store: the run stops unacknowledged, with the words of what
// SQLite answered its write (no word for an error of its own).
Step notStored(int code)
{
    return [code](SyncViewController& screen, ui::TestDriver& driver) {
        LoginMode::sharedInstance()->setLoginType(1);
        screen.startIndictorView();
        screen.breakSync(Language::stringWithName(SyncOutcome::tableNotStored("productTable", {code, 0}).messageKey()));
        driver.advance(0.5);
    };
}

// A background login that the server refused: the alert offers to sign in again.
void refused(SyncViewController& screen, ui::TestDriver& driver)
{
    LoginMode::sharedInstance()->setLoginType(-1);
    screen.startIndictorView();
    screen.breakSync(Language::stringWithName("206"));
    driver.advance(0.5);
}

// A table request that the server refused for want of a session, and signing in again refused
// as well: the alert asks the user to sign in.
void sessionEnded(SyncViewController& screen, ui::TestDriver& driver)
{
    LoginMode::sharedInstance()->setLoginType(-1);
    screen.startIndictorView();
    screen.breakSync(Language::stringWithName("401"));
    driver.advance(0.5);
}

// Every shown module of the catalogue (1), customers (2) and library (4) in the switch list.
std::string modulesOf(bool catalogue, bool library, bool customers)
{
    return std::string("1,") + (catalogue ? "1" : "0") + "," + (customers ? "1" : "0") + ",1," + (library ? "1" : "0") + ",1,1";
}

struct Registrar {
    Registrar()
    {
        struct Rows {
            const char* name;
            bool catalogue, library, customers;
        };
        for (auto rows : {Rows{"all", true, true, true}, Rows{"catalog-library", true, true, false},
                          Rows{"catalog-customers", true, false, true}, Rows{"library-customers", false, true, true},
                          Rows{"catalog", true, false, false}, Rows{"library", false, true, false},
                          Rows{"customers", false, false, true}}) {
            add(std::string("sync-") + rows.name, modulesOf(rows.catalogue, rows.library, rows.customers), true, nullptr);
        }
        add("sync-never", modulesOf(true, true, true), false, nullptr);
        add("sync-running", modulesOf(true, true, true), true, running);
        add("sync-finished", modulesOf(true, true, true), false, finished);
        add("sync-files-missing", modulesOf(true, true, true), false, filesMissing);
        add("sync-broken", modulesOf(true, true, true), true, broken);
        add("sync-unexpected", modulesOf(true, true, true), true, unexpected);
        add("sync-files-no-room", modulesOf(true, true, true), false, filesNotStored(ENOSPC, ENOSPC));
        add("sync-files-read-only", modulesOf(true, true, true), false, filesNotStored(EROFS, EROFS));
        add("sync-not-stored", modulesOf(true, true, true), true, notStored(SQLITE_ERROR));
        add("sync-no-room", modulesOf(true, true, true), true, notStored(SQLITE_FULL));
        add("sync-read-only", modulesOf(true, true, true), true, notStored(SQLITE_READONLY));
        add("sync-damaged", modulesOf(true, true, true), true, notStored(SQLITE_CORRUPT));
        add("sync-busy", modulesOf(true, true, true), true, notStored(SQLITE_BUSY));
        add("sync-refused-row", modulesOf(true, true, true), true, notStored(SQLITE_CONSTRAINT_TRIGGER));
        add("sync-refused", modulesOf(true, true, true), true, refused);
        add("sync-session-ended", modulesOf(true, true, true), true, sessionEnded);
    }
};

const Registrar registrar;

}

}

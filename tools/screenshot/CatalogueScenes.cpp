// Scenes of the catalogue tab over the sample catalogue, in English and Chinese ("-cn").
#include "Classes/Catalogue/CatalogViewController.h"
#include "Classes/Catalogue/DetailCell.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/DropdownView.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Catalogue/SwitchButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Config/ConfigManager.h"
#include "Classes/Services/CurrentSession.h"
#include "Classes/Services/LanguageManager.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Database/DataManager/DataAccessManager.h"
#include "tools/sample-catalogue/SampleCatalogue.h"
#include "tools/screenshot/Scenes.h"

#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

#include <unistd.h>

namespace screenshot {

namespace {

std::filesystem::path g_sceneHome;

// The scenes' own documents and settings, removed at exit, unless the caller chose folders.
void useSceneFolders()
{
    if (std::getenv("KALVORIA_DOCUMENTS_DIR"))
        return;
    g_sceneHome = std::filesystem::temp_directory_path() / ("kalvoria-scenes-" + std::to_string(getpid()));
    std::atexit([] {
        std::error_code error;
        std::filesystem::remove_all(g_sceneHome, error);
    });
    const auto& home = g_sceneHome;
    std::filesystem::create_directories(home / "documents");
    std::filesystem::create_directories(home / "config");
    setenv("KALVORIA_DOCUMENTS_DIR", (home / "documents").c_str(), 1);
    setenv("KALVORIA_DEFAULTS_DIR", (home / "config").c_str(), 1);
}

std::shared_ptr<CatalogViewController> showCatalogue(ui::Window& window, ui::TestDriver& driver, int language)
{
    useSceneFolders();
    LanguageManager::sharedInstance()->setCurrentLanguage(language);
    CurrentSession::publish({.accountID = "rep1", .clientID = "demo"});
    auto store = DataAccessManager::sharedDataModel();
    if (store->getAllProducts().empty()) {
        (void)sample_catalogue::fill(*store);
        if (auto file = PublicFunction::filePathWithName("x.png", PublicFunction::ProductImage))
            sample_catalogue::writeThumbnails(file->parent_path(), sample_catalogue::kProducts);
    }
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));
    auto shell = UITabBarControllerExt::create();
    window.setRootViewController(shell);
    window.makeKeyAndVisible();
    shell->view();
    shell->selectTab(UITabBarControllerExt::kTabCatalog);
    driver.advance(1);
    return std::dynamic_pointer_cast<CatalogViewController>(shell->rootOfTab(UITabBarControllerExt::kTabCatalog));
}

using Step = std::function<void(CatalogViewController&, ui::TestDriver&)>;

void add(const std::string& name, Step step)
{
    for (int language : {1, 2}) {
        registerScene(language == 1 ? name : name + "-cn", [language, step](ui::Window& window, ui::TestDriver& driver) {
            auto catalog = showCatalogue(window, driver, language);
            if (catalog && step)
                step(*catalog, driver);
            driver.advance(1);
        });
    }
}

const bool registered = [] {
    add("catalog", {});
    add("catalog-sublevel", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        catalog.pane()->didSelectRowAtIndexPath(*catalog.pane()->myTable(), {0, 2});
        driver.advance(1);
    });
    add("catalog-tags", [](CatalogViewController& catalog, ui::TestDriver&) {
        catalog.pane()->btnCatalogSwitch()->setCurrentIndex(1);
    });
    add("catalog-nopane", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        catalog.setMasterViewHidded(true);
        driver.advance(1);
    });
    add("catalog-sort", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        catalog.dropDownView()->dropdown();
        driver.advance(1);
    });
    add("catalog-search", [](CatalogViewController& catalog, ui::TestDriver&) { catalog.search("Desk"); });
    add("catalog-noresult", [](CatalogViewController& catalog, ui::TestDriver&) { catalog.search("zzz"); });
    add("catalog-product", [](CatalogViewController& catalog, ui::TestDriver& driver) {
        if (auto tile = catalog.grid()->tileAt(1))
            tile->onClickImage();
        driver.advance(1);
    });
    return true;
}();

}

}

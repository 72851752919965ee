// The notice of a client database found damaged at its open, in English and Chinese: the shell
// tells what of the device's work came back and where the rest is kept.
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Config/ConfigManager.h"
#include "Core/CurrentSession.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/TestDriver.h"
#include "tools/sample-customers/SampleCustomers.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <filesystem>

namespace screenshot {

namespace {

// The sample customers (two made on the device) and an unsent order, then a catalogue whose last
// pages the file loses.
void damagedFile(ui::Window& window, ui::TestDriver& driver, int language)
{
    useSceneFolders();
    useLanguage(language);
    CurrentSession::publish({.accountID = "rep1", .clientID = "demo"});
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));
    auto store = DataAccessManager::sharedDataModel();
    auto db = DataBaseConnection::sharedDataBase();
    if (!sample_customers::fill(*store) || !db
        || !db->executeUpdate("insert into kalvoria_quote_order (order_id, customer_id, order_number, uploaded) values (1, -1, 'Q-1', 0)")
        || !db->executeUpdate("with recursive n(i) as (select 1 union all select i + 1 from n where i < 300) insert into kalvoria_product "
                              "(product_id, product_name, product_l_desc) select i, 'P' || i, hex(zeroblob(2000)) from n")) {
        sceneFailed("the client's data could not be stored");
        return;
    }
    store.reset();
    DataAccessManager::releaseDataModel();
    auto file = DataAccessManager::dataFilePath();
    std::error_code error;
    std::filesystem::resize_file(file, std::filesystem::file_size(file, error) - 32 * 4096, error);
    showShell(window, driver, UITabBarControllerExt::kTabHome);
    driver.settle();
    if (ui::AlertView::visibleAlerts().empty())
        sceneFailed("no notice of the damaged file shows");
}

struct Registrar {
    Registrar() { registerInBothLanguages("damaged-file", damagedFile); }
} g_registrar;

}

}

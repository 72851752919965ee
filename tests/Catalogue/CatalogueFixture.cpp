/*
 * Builds and takes down the surroundings of a catalogue test: a manual clock and work queue, a
 * client filled with the sample catalogue, and a window showing the catalogue tab. SetUp prepares
 * the services and data, and setUpCatalogue, which needs them, then makes the window and
 * controllers; settings that must exist earlier go in between. Much of this state is shared by the
 * whole process, so TearDown lets the views go first and then releases the services.
 */
#include "tests/Catalogue/CatalogueFixture.h"

#include "Classes/Catalogue/DetailViewController.h"
#include "Classes/Catalogue/ProductAttributeView.h"
#include "Classes/QuoteOrders/AddToOrderController.h"
#include "Classes/Catalogue/MasterViewController.h"
#include "Classes/Common/PublicFunction.h"
#include "Config/ConfigManager.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/CurrentSession.h"
#include "Core/LanguageManager.h"
#include "Core/UpdatedProducts.h"
#include "Database/DataManager/DataAccessManager.h"
#include "tools/sample-catalogue/SampleCatalogue.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"

namespace catalogue_testing {

// Goes through the attributes as a user would: clicking an attribute's button makes it the current
// one, and selectChoice then applies to it. Attributes without choices are skipped, but the index
// still counts them, since buttons are numbered like attributes.
void confirmWithFirstChoices(AddToOrderController& panel)
{
    const auto& chooser = panel.attributeView();
    const auto& attributes = chooser->attributeAry();
    for (size_t i = 0; i < attributes.size(); ++i) {
        if (!attributes[i]->attributeList || attributes[i]->attributeList->empty())
            continue;
        chooser->cellClick(*chooser->buttonAt(int(i)));
        chooser->selectChoice(0);
    }
    panel.addToOrderOKButtonClicked();
}

void CatalogueFixture::SetUp()
{
    m_clock = std::make_shared<core::ManualClock>();
    core::RunLoop::main().setClock(m_clock);
    m_workers = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual);
    core::WorkQueue::setShared(m_workers);
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    // Gives each test a client of its own, such as
    // "cat-CatalogContainer-AMemoryWarningChangesNothing". GoogleTest puts slashes into the names
    // of parameterised tests, and these become dashes.
    m_clientID = std::string("cat-") + info->test_suite_name() + "-" + info->name();
    for (auto& c : m_clientID) {
        if (c == '/')
            c = '-';
    }
    // The old data model goes before the new client is published, so that the next sharedDataModel
    // call opens the store for the new client.
    DataAccessManager::releaseDataModel();
    CurrentSession::publish({.accountID = "rep", .clientID = m_clientID});
    ConfigManager::freeInstance();
    QuoteOrderStore::freeInstance();
    UpdatedProducts::freeInstance();
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules("1,1,1,1,1,1,1"));
    ASSERT_TRUE(sample_catalogue::fill(*DataAccessManager::sharedDataModel()));
    // Only the folder of this path is used; the file name is there because the function asks for
    // one.
    auto folder = PublicFunction::filePathWithName("x.png", PublicFunction::ProductImage);
    ASSERT_TRUE(folder);
    sample_catalogue::writeThumbnails(folder->parent_path(), sample_catalogue::kProducts);
    m_application = std::make_shared<FakeApplication>();
    KalvoriaApplication::setShared(m_application);
}

// Stores the type as a synchronised configuration row. The row carries m_clientID, so the base
// SetUp must have run before.
void CatalogueFixture::useLeftPanelType(const std::string& type)
{
    auto row = std::make_shared<ConfigEntity>();
    row->_id = "1";
    row->clientid = m_clientID;
    row->configType = "left_panel";
    row->desc = type;
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->syncConfigData(RecordList<ConfigEntity>{row}));
}

void CatalogueFixture::setUpCatalogue()
{
    m_window = std::make_shared<ui::Window>();
    m_application->m_window = m_window;
    m_driver = std::make_unique<ui::TestDriver>(m_window);
    m_shell = std::make_shared<FakeShell>();
    m_catalog = std::make_shared<CatalogViewController>();
    auto navigation = std::make_shared<ui::NavigationController>(m_catalog);
    navigation->setNavigationBarHidden(true);
    // Tab 0 is an empty controller that tests select in order to leave the catalogue.
    m_shell->setViewControllers({std::make_shared<ui::ViewController>(), navigation});
    // As in the application: full-screen panels are pushed above the shell, and the root spans
    // the window, status bar included.
    m_root = std::make_shared<ui::NavigationController>(m_shell);
    m_root->setNavigationBarHidden(true);
    m_root->setWantsFullScreenLayout(true);
    m_window->setRootViewController(m_root);
    m_window->makeKeyAndVisible();
    m_shell->setSelectedIndex(1);
    // Asking for the view loads it, so that addCatologView finds the views it arranges.
    m_catalog->view();
    m_catalog->addCatologView();
    m_driver->settle();
}

void CatalogueFixture::TearDown()
{
    // The list of visible alerts is shared, so one left open would still be there in the next
    // test.
    for (const auto& alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(-1, false);
    // Running animations hold their views' controllers until they end.
    if (m_driver)
        m_driver->advance(5);
    m_driver.reset();
    m_catalog.reset();
    m_shell.reset();
    m_root.reset();
    if (m_window)
        m_window->setRootViewController(nullptr);
    m_window.reset();
    // The application keeps its own pointer to the window, which has to be cleared along with the
    // fixture's.
    m_application->m_window.reset();
    // Work still waiting on the main loop would otherwise run in a later test, after the objects
    // of this one are gone.
    core::RunLoop::main().cancelAll();
    KalvoriaApplication::setShared(nullptr);
    core::WorkQueue::setShared(nullptr);
    QuoteOrderStore::freeInstance();
    UpdatedProducts::freeInstance();
    ConfigManager::freeInstance();
    DataAccessManager::releaseDataModel();
}

void CatalogueFixture::drainWorkers()
{
    // Until no result queues further work.
    do {
        // The main loop is run even when no work was pending, so results already handed over are
        // delivered too.
        m_workers->drain();
        core::RunLoop::main().runUntilIdle();
    } while (m_workers->pendingCount() > 0);
}

std::shared_ptr<MasterViewController> CatalogueFixture::pane() const
{
    return m_catalog->pane();
}

std::shared_ptr<DetailViewController> CatalogueFixture::grid() const
{
    return m_catalog->grid();
}

std::vector<int> CatalogueFixture::gridIds() const
{
    // Keeps the order of the grid and any duplicates, so that tests can compare the sequence
    // itself.
    std::vector<int> ids;
    for (const auto& product : grid()->productArray())
        ids.push_back(product->product_id);
    return ids;
}

}

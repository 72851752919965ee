/*
 * Builds and takes down the world a library test runs in. SetUp puts a manual clock and work queue
 * in place, starts the sample server, points the settings at it, rebuilds the shared models and
 * the store, and signs in over the network. showGrid() and showTab() then put screens on a window,
 * while drainWorkers() and pumpUntil() move queued work and replies along, since nothing on the
 * queue runs by itself. TearDown undoes this in an order that lets late callbacks find their
 * objects alive.
 */
#include "tests/Library/LibraryFixture.h"
#include "tests/support/PumpUntil.h"

#include "Classes/Common/PublicFunction.h"
#include "Config/ConfigManager.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Login/LoginMode.h"
#include "Core/LanguageManager.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/NetworkModel.h"
#include "Network/RequestLogin.h"
#include "Network/RequestSyncFileTable.h"
#include "Network/SyncFileTableRst.h"
#include "tests/Database/StoreTestSupport.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/AlertView.h"


namespace library_testing {

void LibraryFixture::SetUp()
{
    m_clock = std::make_shared<core::ManualClock>();
    core::RunLoop::main().setClock(m_clock);
    m_workers = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual);
    core::WorkQueue::setShared(m_workers);
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    // The server has to be running before the settings are written, because both ports are read
    // from it.
    ASSERT_TRUE(m_server.start());
    auto& defaults = core::UserDefaults::standard();
    defaults.set("IP", "127.0.0.1");
    defaults.set("Port", m_server.messagePort());
    defaults.set("Path", "KalvoriaSaas");
    defaults.set("ImageIP", "127.0.0.1");
    defaults.set("ImagePort", m_server.filePort());
    defaults.set("ImagePath", "kalvoria_saas");
    defaults.remove("Demo-FileSynced");

    // Shared instances left by an earlier test would carry its state over, so they are dropped
    // before the login is filled in.
    SaleslibraryModel::freeInstance();
    SyncModel::freeInstance();
    ConfigManager::freeInstance();
    LoginMode::freeInstance();
    auto login = LoginMode::sharedInstance();
    login->setAcountID("rep1");
    login->setPassword("secret");
    login->setClientID(sample::SampleData::kClientId);
    login->setDeviceID("device-1");
    login->setLoginType(1);
    // The data model is released before the client folder is deleted, so that it holds nothing
    // there when the folder goes. The next sharedDataModel() call then starts afresh.
    DataAccessManager::releaseDataModel();
    std::filesystem::remove_all(clientFolder());
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->hasModels());
    // The sample reply goes through the application's own decoder without a network trip, so the
    // seeded rows have the form of synchronised ones. The cast yields null for another reply type,
    // which the assert catches.
    auto tables = std::dynamic_pointer_cast<SyncFileTableRst>(RequestSyncFileTable().RequestDecode(m_server.data().tableReply("file", true)));
    ASSERT_TRUE(tables);
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseLibraryFiles(tables->libFileTable));
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseLibraryCategory(tables->libCategoryTable));
    // The loop relies on the file types being consecutive numbers from LibraryCover to
    // KeynoteDocument. Types that share a folder do no harm, as create_directories accepts one
    // that exists.
    for (int type = PublicFunction::LibraryCover; type <= PublicFunction::KeynoteDocument; ++type)
        std::filesystem::create_directories(clientFolder() / PublicFunction::localFolderOfType(type));

    m_application = std::make_shared<FakeApplication>();
    KalvoriaApplication::setShared(m_application);
    // The handler captures this fixture, so TearDown has to clear it before the fixture is
    // destroyed.
    NetworkModel::setLockedUserHandler([this](const std::string& status, const std::string& message) {
        m_application->logoutWithLockedUser(status, message);
    });

    // The server's cookie, which the table requests and acknowledgements need.
    auto receiver = std::make_shared<Receiver>();
    auto request = std::make_shared<RequestLogin>();
    request->passWord = "secret";
    request->setReceiveDelegete(receiver);
    (void)NetworkModel::sharedInstance()->sendRequest(request);
    // The wait ends on the first reply of either outcome; whether the login succeeded is checked
    // separately.
    ASSERT_TRUE(pumpUntil([&] { return !receiver->replies.empty(); }));
    ASSERT_TRUE(receiver->replies[0]->isSuccess());
    // The login is wiped from the log, so requests() finds only what the test itself causes.
    m_server.clearLog();
}

void LibraryFixture::TearDown()
{
    for (const auto& alert : ui::AlertView::visibleAlerts())
        alert->dismissWithClickedButtonIndex(0, false);
    // Editing is ended while the screens still exist to hear the notification.
    m_application->editing = false;
    core::NotificationCenter::defaultCenter().post(library::kRemoveAllDeleteFileBtn);
    // Requests are cancelled before the short pump, which lets callbacks already queued run while
    // their receivers are alive. The server stops after that.
    NetworkModel::sharedInstance()->cancelAllRequests();
    NetworkModel::sharedInstance()->clearCookies();
    pumpBriefly();
    m_server.stop();
    // A test that showed no screen has no driver. Otherwise five seconds pass, so that delayed
    // calls and animations can end before their views go.
    if (m_driver)
        m_driver->advance(5);
    m_driver.reset();
    if (m_window)
        m_window->setRootViewController(nullptr);
    m_grid.reset();
    m_tab.reset();
    m_shell.reset();
    m_window.reset();
    // The application shares ownership of the window, so it would stay alive if only the fixture
    // let go of it.
    m_application->m_window.reset();
    // Calls still waiting on the loop are dropped before the shared objects they might use are
    // freed.
    core::RunLoop::main().cancelAll();
    NetworkModel::setLockedUserHandler({});
    KalvoriaApplication::setShared(nullptr);
    core::WorkQueue::setShared(nullptr);
    SaleslibraryModel::freeInstance();
    SyncModel::freeInstance();
    ConfigManager::freeInstance();
    LoginMode::freeInstance();
    DataAccessManager::releaseDataModel();
    core::UserDefaults::standard().remove("Demo-FileSynced");
}

std::filesystem::path LibraryFixture::clientFolder()
{
    // The result is dereferenced unchecked, so a client folder must be known by now; SetUp fills
    // in the login before its first call.
    return *PublicFunction::clientFolder();
}

void LibraryFixture::saveFile(const kalvoria_library_files_Entity& file)
{
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseLibraryFiles(
        RecordList<kalvoria_library_files_Entity>{std::make_shared<kalvoria_library_files_Entity>(file)}));
}

// Ids count up from firstId, so five files with the defaults get 100 to 104, and only 103 is a
// video. Titles and file names follow the index instead: a second call with another firstId
// repeats "doc0.pdf" and "Z Document 000".
void LibraryFixture::addFiles(int count, int category, int firstId)
{
    RecordList<kalvoria_library_files_Entity> files;
    for (int i = 0; i < count; ++i) {
        auto file = std::make_shared<kalvoria_library_files_Entity>();
        file->id = firstId + i;
        char title[32];
        // Zero padding makes text order equal number order, which the search tests compare
        // against.
        std::snprintf(title, sizeof title, "Z Document %03d", i);
        file->title = std::string(title);
        file->file_name = "doc" + std::to_string(i) + (i % 4 == 3 ? ".mp4" : ".pdf");
        file->type = i % 4 == 3 ? "VEDIO" : "PDF";
        file->category = category;
        file->date = "2014-02-03 04:05:06";
        file->description = "Document " + std::to_string(i);
        file->published = 1;
        file->cover_image = "cover" + std::to_string(i) + ".png";
        file->info = i % 4 == 3 ? "1.0 MB,01:30" : "12 KB";
        files.push_back(file);
    }
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseLibraryFiles(files));
}

void LibraryFixture::writeDocument(const std::string& name, int fileType, const std::string& bytes)
{
    auto path = PublicFunction::filePathWithName(name, fileType);
    // A failed assert returns from this helper only; the calling test carries on with the failure
    // recorded.
    ASSERT_TRUE(path);
    std::filesystem::create_directories(path->parent_path());
    ASSERT_TRUE(core::FileManager::writeAtomically(*path, bytes));
}

void LibraryFixture::writeCover(const std::string& name, int width, int height)
{
    writeDocument(name, PublicFunction::LibraryCover, sample::SampleData::makePng(width, height, 40, 90, 160));
}

std::shared_ptr<LibraryDetailController> LibraryFixture::showGrid()
{
    m_window = std::make_shared<ui::Window>();
    m_application->m_window = m_window;
    m_driver = std::make_unique<ui::TestDriver>(m_window);
    m_grid = std::make_shared<LibraryDetailController>();
    m_window->setRootViewController(m_grid);
    m_window->makeKeyAndVisible();
    m_driver->settle();
    // The grid reads its first list on a worker.
    drainWorkers();
    // The grid queues its read during the first settle, so the drain had to come after it; this
    // second settle lays out what the read brought.
    m_driver->settle();
    return m_grid;
}

std::shared_ptr<SaleslibraryController> LibraryFixture::showTab()
{
    m_window = std::make_shared<ui::Window>();
    m_application->m_window = m_window;
    m_driver = std::make_unique<ui::TestDriver>(m_window);
    m_shell = std::make_shared<FakeShell>();
    m_tab = std::make_shared<SaleslibraryController>("SaleslibraryController");
    std::vector<std::shared_ptr<ui::ViewController>> tabs;
    // Four empty screens take positions 0 to 3, which puts the library at index 4, the one
    // selectTab() treats as the library.
    for (int i = 0; i < 4; ++i)
        tabs.push_back(std::make_shared<ui::ViewController>());
    tabs.push_back(std::make_shared<ui::NavigationController>(m_tab));
    m_shell->setViewControllers(tabs);
    // As in the application: full-screen screens are pushed above the shell.
    auto root = std::make_shared<ui::NavigationController>(m_shell);
    root->setNavigationBarHidden(true);
    m_window->setRootViewController(root);
    m_window->makeKeyAndVisible();
    selectTab(4);
    // The grid is fetched after selectTab(), which has loaded the tab's view and laid its panels.
    m_grid = m_tab->grid();
    return m_tab;
}

void LibraryFixture::selectTab(int index)
{
    // What the shell's selectTab does for the library.
    m_shell->setSelectedIndex(index);
    m_tab->view();
    if (index == 4)
        m_tab->addLibraryView();
    else
        m_tab->removeLibraryView();
    m_driver->settle();
    // The grid reads a list it is given to show on a worker.
    if (m_landReadsOnSelect && m_tab->grid() && m_tab->grid()->isReadingFiles()) {
        // A test that clears m_landReadsOnSelect skips this and can act while the read is still
        // waiting.
        drainWorkers();
        m_driver->settle();
    }
}

void LibraryFixture::drainWorkers()
{
    // Draining runs the jobs, but what they hand back to the main loop lands only when the loop
    // runs, so both steps are needed.
    m_workers->drain();
    core::RunLoop::main().runUntilIdle();
}

bool LibraryFixture::pumpUntil(const std::function<bool()>& done, double limitSeconds)
{
    // Replies are decoded on the work queue, which the tests run by hand.
    return testing_support::pumpUntil(done, limitSeconds, [] {
        if (auto queue = core::WorkQueue::shared(); queue->mode() == core::WorkQueue::Mode::Manual)
            queue->drain();
    });
}

void LibraryFixture::pumpBriefly()
{
    // The condition never holds, so the loop runs for the full tenth of a second.
    pumpUntil([] { return false; }, 0.1);
}

std::vector<sample::LoggedRequest> LibraryFixture::requests(const std::string& methodName) const
{
    std::vector<sample::LoggedRequest> found;
    for (const auto& entry : m_server.requestLog()) {
        if (entry.methodName == methodName)
            found.push_back(entry);
    }
    return found;
}

std::vector<std::string> LibraryFixture::outdatedIds()
{
    std::vector<std::string> ids;
    for (int id : DataAccessManager::sharedDataModel()->getAllLibFilesIDS())
        ids.push_back(std::to_string(id));
    return ids;
}

}

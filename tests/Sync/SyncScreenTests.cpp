/*
 * Drives the Sync tab of a signed-in client against the test server and checks what its rows,
 * button, remaining time and alerts tell the user. The cases get their screen from showSyncTab,
 * and those that run a sync start it by a tap, by the button's handler or through the engine. The
 * button being enabled again is the usual sign that a run has ended. Faults are placed in the
 * server, the file system or SQLite's log syncs, and several cases lift them and run again to see
 * the missing files arrive. Where it matters, the server's request log and the stored marks show
 * what was acknowledged.
 */
#include "tests/Sync/SyncFixture.h"

#include "Config/ConfigManager.h"
#include "Classes/Login/LoginMode.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Core/LanguageManager.h"
#include "Core/LanguageTable.h"
#include "Classes/Shell/UITabBarControllerExt.h"
#include "Classes/Sync/ResourceUpdateView.h"
#include "Classes/Sync/SyncInfoItem.h"
#include "Classes/Sync/SyncViewController.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressView.h"
#include "Platform/UI/TextDrawing.h"
#include "tests/support/FailingLogSyncs.h"
#include "tests/support/MountNamespace.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <set>

using testing::ElementsAre;

namespace sync_testing {

namespace {

// showSyncTab also sets m_engine, so a case that asks the engine for counts or flags calls it
// first.
class SyncScreenTest : public SyncFixture {
protected:
    // Signs in and shows the Sync tab, which makes itself the engine's delegate.
    std::shared_ptr<SyncViewController> showSyncTab(const std::string& modules = "1,1,1,1,1,1,1")
    {
        launch();
        signInTyped();
        dismissAlerts();
        // The modules are replaced after sign-in and before the tab is shown, so that the rows are
        // laid out for the case's own choice.
        ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules(modules));
        // Without a sign-in there is no shell: the caller's check of the screen ends the test.
        auto shell = m_delegate->tabBarController();
        if (!shell)
            return nullptr;
        shell->selectTab(UITabBarControllerExt::kTabSync);
        m_driver->advance(1);
        auto screen = std::dynamic_pointer_cast<SyncViewController>(shell->rootOfTab(UITabBarControllerExt::kTabSync));
        // Lays the rows out again for the modules set above, also when the tab's screen had
        // already been built with others.
        if (screen)
            screen->loadByConfig();
        m_engine = SyncModel::sharedInstance();
        return screen;
    }
};

// Whole minutes are rounded up: 60 seconds still count as less than a minute, 61 and 120 both read
// as 2 and 121 as 3. The last value with a text is 60000 seconds, or 1000 minutes; one second more
// gives no text at all.
TEST_F(SyncScreenTest, TheRemainingTimeInWordsAndMinutes)
{
    struct Case {
        int seconds;
        std::optional<std::string> shown;
    };
    std::string minutes = Language::stringWithName("TIMEREMAININGXXMINUTES");
    // Fills the placeholder by plain replacement of its two characters, so the expected text does
    // not depend on the formatting under test.
    auto with = [&](int count) {
        std::string text = minutes;
        return text.replace(text.find("%d"), 2, std::to_string(count));
    };
    const Case cases[] = {
        {0, Language::stringWithName("TIMEREMAININGLESSAMINUTE")},
        {60, Language::stringWithName("TIMEREMAININGLESSAMINUTE")},
        {61, with(2)},
        {120, with(2)},
        {121, with(3)},
        {60000, with(1000)},
        {60001, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ResourceUpdateView::remainingText(c.seconds), c.shown) << c.seconds;

    // A text is never a format: only its number placeholder is filled.
    Language::setTableReader([](const std::filesystem::path&) -> std::optional<Language::Table> {
        // The text has other percent signs around the number. Given to a printf-style function,
        // "%s" and "%n" would read or write through arguments that do not exist; here 300 seconds
        // must turn only "%d" into 5.
        return Language::Table{{"TIMEREMAININGXXMINUTES", "%s: %d min, 100% %n%%"}};
    });
    EXPECT_EQ(ResourceUpdateView::remainingText(300), "%s: 5 min, 100% %n%%");
    // The reader is shared by the whole process, so the real one is put back for the tests that
    // follow.
    Language::setTableReader(&LanguageTable::read);
}

// The second flag governs the catalogue's row, the third the customers' and the fifth the
// library's. The visible rows close up over hidden ones.
TEST_F(SyncScreenTest, TheRowsFollowTheShownModules)
{
    auto screen = showSyncTab();
    ASSERT_TRUE(screen);
    auto panel = screen->resourceUpdateView();
    struct Case {
        const char* modules;
        bool catalogue, library, customers;
        double libraryY, customersY;
    };
    // Rows stand 65 apart from 70 down, giving 70, 135 and 200. With the catalogue hidden the
    // library moves up to 70 and the customers to 135; with the library hidden too, both share 70.
    // A hidden customers row still keeps its place at 200.
    const Case cases[] = {
        {"1,1,1,1,1,1,1", true, true, true, 135, 200},
        {"1,0,1,1,1,1,1", false, true, true, 70, 135},
        {"1,0,1,1,0,1,1", false, false, true, 70, 70},
        {"1,1,0,1,1,1,1", true, true, false, 135, 200},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modules);
        ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules(c.modules));
        // Setting the modules alone moves nothing; the screen reads them again in this call.
        screen->loadByConfig();
        EXPECT_EQ(panel->syncInfoProduc()->isHidden(), !c.catalogue);
        EXPECT_EQ(panel->syncInfoIcon()->isHidden(), !c.library);
        EXPECT_EQ(panel->syncInfoCustomer()->isHidden(), !c.customers);
        EXPECT_EQ(panel->syncInfoIcon()->frame().origin.y, c.libraryY);
        EXPECT_EQ(panel->syncInfoCustomer()->frame().origin.y, c.customersY);
    }
}

// Walks down the visible rows and measures the gaps between captions and bars, with different rows
// hidden and in both languages, since a translated caption can be wider than the English one.
TEST_F(SyncScreenTest, EachRowsCaptionAndBarStandClearOfTheirNeighboursInEitherLanguage)
{
    auto screen = showSyncTab();
    ASSERT_TRUE(screen);
    auto panel = screen->resourceUpdateView();
    // Finds the first direct subview of the wanted type, or null. The second argument is a null
    // pointer whose type alone is used, which spares the lambda an explicit template argument.
    auto partOf = [](const std::shared_ptr<SyncInfoItem>& row, auto* kind) {
        using Kind = std::remove_pointer_t<decltype(kind)>;
        for (const auto& view : row->subviews()) {
            if (auto found = std::dynamic_pointer_cast<Kind>(view))
                return found;
        }
        return std::shared_ptr<Kind>();
    };
    // A subview's frame is relative to its row. A caption at 10 within a row at 135 lies at 145 in
    // the panel, and only such panel positions can be compared between rows.
    auto inPanel = [](const std::shared_ptr<SyncInfoItem>& row, gfx::Rect frame) {
        return gfx::Rect{row->frame().x() + frame.x(), row->frame().y() + frame.y(), frame.width(), frame.height()};
    };
    for (const char* modules : {"1,1,1,1,1,1,1", "1,0,1,1,1,1,1", "1,0,1,1,0,1,1"}) {
        ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules(modules));
        screen->loadByConfig();
        for (int language : {1, 2}) {
            SCOPED_TRACE(std::string(modules) + " in language " + std::to_string(language));
            LanguageManager::sharedInstance()->setCurrentLanguage(language);
            // Gives the screen time to lay itself out in the new language before anything is
            // measured.
            m_driver->advance(0.5);
            // The bottom of the last visible bar, starting at the panel's top edge. Hidden rows
            // are skipped, so they leave it alone.
            double above = 0;
            for (const auto& row : {panel->syncInfoProduc(), panel->syncInfoIcon(), panel->syncInfoCustomer()}) {
                if (row->isHidden())
                    continue;
                auto bar = partOf(row, static_cast<ui::ProgressView*>(nullptr));
                ASSERT_TRUE(bar);
                auto caption = m_driver->findByText(row->title(), row);
                ASSERT_TRUE(caption) << row->title();
                auto label = std::dynamic_pointer_cast<ui::Label>(caption);
                // Measured with far more width than the label has, so this is the text's natural
                // width on one line. Measuring within the label's own width could hide a caption
                // that is cut.
                double width = ui::measureText(label->text(), ui::TextStyle{label->font()}, 1000, 30).width;
                EXPECT_LE(width, caption->frame().width()) << row->title() << " is not cut";
                gfx::Rect captionFrame = inPanel(row, caption->frame()), barFrame = inPanel(row, bar->frame());
                EXPECT_GE(captionFrame.y() - above, 4) << row->title() << " below the bar above";
                EXPECT_GE(barFrame.y() - captionFrame.maxY(), 4) << row->title() << " above its own bar";
                above = barFrame.maxY();
            }
            // The button and the label have different types, so the list names their common base
            // to hold both.
            for (const auto& below : std::initializer_list<std::shared_ptr<ui::View>>{panel->btnsync(), panel->lblRemainTime()}) {
                EXPECT_GE(below->frame().y() - above, 4) << "the last bar above the button and the remaining time";
                // Leaves 34 for the height of the button or label, so neither may start lower than
                // 266 in a panel 300 high.
                EXPECT_LE(below->frame().y() + 34, 300) << "inside the panel";
            }
        }
    }
}

// Files both not downloaded and not stored take two lines, and both are seen in either language,
// with each of the words for why they were not stored.
TEST_F(SyncScreenTest, BothCountsOfMissingFilesFitTheirRowInEitherLanguage)
{
    auto screen = showSyncTab();
    ASSERT_TRUE(screen);
    auto row = screen->resourceUpdateView()->syncInfoIcon();
    row->setProgress(1);
    for (auto [language, notStored] : {std::pair{1, "FILESNOTSTORED"}, std::pair{2, "FILESNOTSTORED"}, std::pair{1, "FILESNOROOM"},
                                       std::pair{2, "FILESNOROOM"}, std::pair{1, "FILESREADONLY"}, std::pair{2, "FILESREADONLY"}}) {
        SCOPED_TRACE("language " + std::to_string(language) + ", " + notStored);
        // Both counts are above zero, which is what makes the row use two lines.
        row->setMissingFiles(12, 3, notStored);
        // The language changes after the counts were set, so the row has to word them again by
        // itself from what it has kept.
        LanguageManager::sharedInstance()->setCurrentLanguage(language);
        m_driver->advance(0.5);
        auto label = std::dynamic_pointer_cast<ui::Label>(m_driver->findByText(row->lbprogressTxt(), row));
        ASSERT_TRUE(label);
        ASSERT_EQ(label->numberOfLines(), 2);
        // Wraps the text at the label's real width with the same two-line limit, so the height
        // compared below is that of the text as it is drawn.
        auto text = ui::measureText(label->text(), ui::TextStyle{label->font(), label->textAlignment(), 2}, label->frame().width());
        EXPECT_LE(text.height, label->frame().height());
        EXPECT_LE(text.width, label->frame().width());
    }
}

// The catalogue's bar follows the fraction directly. The library's row joins two kinds of files:
// type 3 fills the first fifth of the bar and type 4 the other four.
TEST_F(SyncScreenTest, ProgressReportsBecomeTheRowsBarsAndTexts)
{
    auto screen = showSyncTab();
    ASSERT_TRUE(screen);
    auto panel = screen->resourceUpdateView();
    struct Case {
        double fraction;
        int fileType;
        std::shared_ptr<SyncInfoItem> row;
        double bar;
        std::string text;
    };
    // Half of type 3 gives 0.5 × 0.2 = 0.1, and half of type 4 gives 0.2 + 0.5 × 0.8 = 0.6. The
    // end of type 3 therefore shows 20% and not "Completed", which waits for the end of type 4.
    // The catalogue's text has a space before the percent sign and the library's has none.
    const Case cases[] = {
        {0.45, 1, panel->syncInfoProduc(), 0.45, "45 %"},
        {1.0, 1, panel->syncInfoProduc(), 1, Language::stringWithName("COMPLETED")},
        {0.5, 3, panel->syncInfoIcon(), 0.1, "10%"},
        {1.0, 3, panel->syncInfoIcon(), 0.2, "20%"},
        {0.5, 4, panel->syncInfoIcon(), 0.6, "60%"},
        {0.3125, 4, panel->syncInfoIcon(), 0.45, "45%"},
        {1.0, 4, panel->syncInfoIcon(), 1, Language::stringWithName("COMPLETED")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fileType) + " " + std::to_string(c.fraction));
        screen->setProgress(c.fraction, c.fileType, 30);
        // Compared with a tolerance, since the sums above are not exact in binary.
        EXPECT_NEAR(c.row->progress(), c.bar, 1e-9);
        EXPECT_EQ(c.row->lbprogressTxt(), c.text);
    }
    // Each report carried 30 seconds left, which is worded as less than a minute.
    EXPECT_EQ(panel->lblRemainTime()->text(), Language::stringWithName("TIMEREMAININGLESSAMINUTE"));
}

TEST_F(SyncScreenTest, ATouchOfTheButtonRunsASyncToItsEnd)
{
    auto screen = showSyncTab();
    ASSERT_TRUE(screen);
    auto panel = screen->resourceUpdateView();
    // As the button's touch does, before any reply comes in.
    screen->btnSyncClick(*panel->btnsync());
    // Nothing has let a reply in yet, so these lines see the state that the touch itself sets:
    // button off, remaining time shown and the catalogue being checked.
    EXPECT_FALSE(panel->btnSyncEnabled());
    EXPECT_FALSE(panel->lblRemainTime()->isHidden());
    EXPECT_EQ(panel->syncInfoProduc()->lbprogressTxt(), Language::stringWithName("CHECKING"));
    // The button comes back when the run is over, whether it succeeded or not, so the rows have to
    // be checked for the result.
    ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
    for (const auto& row : {panel->syncInfoProduc(), panel->syncInfoIcon(), panel->syncInfoCustomer()}) {
        EXPECT_EQ(row->progress(), 1);
        EXPECT_EQ(row->lbprogressTxt(), Language::stringWithName("COMPLETED"));
        EXPECT_NE(row->dateValue(), Language::stringWithName("NORECORD"));
        // The rows take their date from the panel, so the three must agree with it.
        EXPECT_EQ(row->dateValue(), panel->syncDate());
    }
    EXPECT_TRUE(panel->lblRemainTime()->isHidden());
    EXPECT_FALSE(m_engine->isDownloading());
}

// A full disk: the run goes on past the files it cannot store, the catalogue's row says how many
// and why in place of "Completed", and the next run, with room again, fetches them.
TEST_F(SyncScreenTest, FilesThatCouldNotBeStoredAreCountedOnTheirRowAndFetchedNextTime)
{
    if (!testing_support::inOwnMountNamespace())
        return;
    auto screen = showSyncTab();
    auto panel = screen->resourceUpdateView();
    auto images = clientFile("ProductImages", "");
    // The mount covers the images folder alone. The database and the library's files still have
    // room, which is why the library's row can end on "Completed" further down.
    testing_support::mountSmallFileSystem(images, 1024 * 1024);
    testing_support::fillFileSystem(images, 0);

    screen->btnSyncClick(*panel->btnsync());
    ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
    // A set, because the expected number counts files and the same file can be named by more than
    // one image.
    std::set<std::string> names;
    for (auto& image : DataAccessManager::sharedDataModel()->getPublishImages(true)) {
        for (const char* kind : {"imageFull", "imageThumb"}) {
            if (!image[kind].empty())
                names.insert(image[kind]);
        }
    }
    ASSERT_FALSE(names.empty());
    std::string expected = Language::stringWithNumber("FILESNOROOM", int(names.size()));
    // The bar reaches its end although files are missing: it shows how far the run got, and the
    // text shows what was left out.
    EXPECT_EQ(panel->syncInfoProduc()->progress(), 1);
    EXPECT_EQ(panel->syncInfoProduc()->lbprogressTxt(), expected);
    EXPECT_EQ(panel->syncInfoIcon()->lbprogressTxt(), Language::stringWithName("COMPLETED"));
    EXPECT_EQ(m_engine->unstoredFileCount(SyncModel::ProductImages), int(names.size()));

    // Deleting the file that took up the space gives the mounted folder its room back, without
    // unmounting it.
    std::filesystem::remove(images / "filler");
    screen->btnSyncClick(*panel->btnsync());
    ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
    EXPECT_EQ(panel->syncInfoProduc()->lbprogressTxt(), Language::stringWithName("COMPLETED"));
    for (const auto& name : names)
        EXPECT_TRUE(std::filesystem::exists(images / name)) << name;
}

// Files whose transfer failed (the server refusing them, or dying on the way) are counted on their
// row as not downloaded, not as files the device could not store; the next run fetches them.
TEST_F(SyncScreenTest, FilesThatCouldNotBeDownloadedAreToldApartFromFilesNotStored)
{
    auto screen = showSyncTab();
    ASSERT_TRUE(screen);
    auto panel = screen->resourceUpdateView();
    // A complete run first, so that the database names the files and they are on the disk to be
    // taken away again.
    screen->btnSyncClick(*panel->btnsync());
    ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
    auto store = DataAccessManager::sharedDataModel();
    // Icons and covers lie in two folders but share the library's row, so its text has to give
    // their sum.
    std::vector<std::filesystem::path> files;
    for (const auto& name : store->getAllIconAddress())
        files.push_back(clientFile("ConfigImages", name));
    for (const auto& name : store->getAllFilesImg())
        files.push_back(clientFile("LibraryImages", name));
    ASSERT_FALSE(files.empty());
    std::string expected = Language::stringWithName("FILESNOTDOWNLOADED");
    expected.replace(expected.find("%d"), 2, std::to_string(files.size()));

    // The server dying on the way: connections reset before a reply, or dropped part-way through.
    for (std::size_t i = 0; i < files.size(); ++i) {
        // The check on the removal also proves that each path was there and appears once, so the
        // size of the list is the number the row must show.
        ASSERT_TRUE(std::filesystem::remove(files[i])) << files[i];
        // Alternates the two ways of failing: files at even positions lose the connection before a
        // reply, those at odd positions part-way through it.
        m_server.setPathFault(files[i].filename().string(), i % 2 ? sample::Fault::drop() : sample::Fault::resetBeforeReply());
    }
    screen->btnSyncClick(*panel->btnsync());
    ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
    EXPECT_EQ(panel->syncInfoIcon()->progress(), 1);
    EXPECT_EQ(panel->syncInfoIcon()->lbprogressTxt(), expected);
    // The catalogue's files were left alone, so its row must not pick up the library's failures.
    EXPECT_EQ(panel->syncInfoProduc()->lbprogressTxt(), Language::stringWithName("COMPLETED"));
    // Guards the distinction itself: a broken transfer must not be reported as trouble with the
    // device's storage.
    EXPECT_EQ(m_engine->unstoredFileCount(SyncModel::Icons) + m_engine->unstoredFileCount(SyncModel::Covers), 0);

    // With the faults gone, the next run must find by itself which files are missing and fetch
    // them.
    m_server.clearFaults();
    screen->btnSyncClick(*panel->btnsync());
    ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
    EXPECT_EQ(panel->syncInfoIcon()->lbprogressTxt(), Language::stringWithName("COMPLETED"));
    for (const auto& file : files)
        EXPECT_TRUE(std::filesystem::exists(file)) << file;
}

// The server stops while the product images come: every image not yet on the device is counted on
// the catalogue's row as not downloaded, none as not stored, and the run ends on the lost server.
TEST_F(SyncScreenTest, FilesCutOffByAServerThatStoppedAreCountedAsNotDownloaded)
{
    auto screen = showSyncTab();
    ASSERT_TRUE(screen);
    auto panel = screen->resourceUpdateView();
    screen->btnSyncClick(*panel->btnsync());
    ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
    auto images = clientFile("ProductImages", "");
    std::set<std::string> names;
    for (auto& image : DataAccessManager::sharedDataModel()->getPublishImages(true)) {
        for (const char* kind : {"imageFull", "imageThumb"}) {
            if (!image[kind].empty())
                names.insert(image[kind]);
        }
    }
    // With no names the checks on the counts would have nothing to compare.
    ASSERT_FALSE(names.empty());
    for (const auto& name : names) {
        std::filesystem::remove(images / name);
        // Held until the server stops under them.
        m_server.setPathFault(name, sample::Fault::stall(120));
    }
    // Emptied so that a file request seen below belongs to this run and not to the one before it.
    m_server.clearLog();
    screen->btnSyncClick(*panel->btnsync());
    // Waits until the file listener has been asked for something. Stopping the server earlier
    // would break a table request instead and leave no image transfer to cut off.
    ASSERT_TRUE(runUntil([&] {
        auto log = m_server.requestLog();
        return std::any_of(log.begin(), log.end(), [](const auto& entry) { return entry.listener == "file"; });
    }, 60));
    m_server.stop();
    ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
    // Those under way when it stopped may still have come (and a thumbnail be made of an image).
    int failed = m_engine->undownloadedFileCount(SyncModel::ProductImages);
    auto missing = std::count_if(names.begin(), names.end(), [&](const auto& name) { return !std::filesystem::exists(images / name); });
    ASSERT_GT(missing, 0);
    // The count may be above the number of missing files, since a file that failed can still turn
    // up as a thumbnail made from its image. With 10 names and 6 missing, anything from 6 to 10 is
    // right, but 5 would mean a missing file that was not counted.
    EXPECT_GE(failed, missing);
    EXPECT_LE(failed, int(names.size()));
    std::string expected = Language::stringWithName("FILESNOTDOWNLOADED");
    // The text is built from the engine's own count, as the exact number depends on how far the
    // transfers had come.
    expected.replace(expected.find("%d"), 2, std::to_string(failed));
    EXPECT_EQ(panel->syncInfoProduc()->lbprogressTxt(), expected);
    EXPECT_EQ(m_engine->unstoredFileCount(SyncModel::ProductImages), 0);
    // Many transfers fail at once, yet the user is to see a single alert.
    EXPECT_EQ(alertMessages().size(), 1u);
}

// A table reply that cannot be read (cut short, or a proxy's page) ends the run with the
// unexpected-reply text, and no row stays on "Checking...".
TEST_F(SyncScreenTest, AnUnreadableTableReplyShowsTheUnexpectedReplyTextAndNoRowStaysChecking)
{
    struct Case {
        const char* command;
        sample::Fault fault;
    };
    // The customers' reply is among these so that a run failing at that table is held to the same
    // rules as one failing at the products.
    const Case cases[] = {
        {"syncData:product", sample::Fault::truncated()},
        {"syncData:product", sample::Fault::nonJson()},
        {"syncData:file", sample::Fault::truncated()},
        {"syncData:customer", sample::Fault::truncated()},
        {"syncData:customer", sample::Fault::nonJson()},
    };
    auto screen = showSyncTab();
    ASSERT_TRUE(screen);
    auto panel = screen->resourceUpdateView();
    auto rows = {panel->syncInfoProduc(), panel->syncInfoIcon(), panel->syncInfoCustomer()};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + (c.fault.kind == sample::Fault::Kind::NonJson ? " not JSON" : " cut short"));
        // The cases share one screen and one server, so the previous fault and request log are
        // cleared before each run.
        m_server.clearFaults();
        m_server.setCommandFault(c.command, c.fault);
        m_server.clearLog();
        screen->btnSyncClick(*panel->btnsync());
        ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
        EXPECT_THAT(alertMessages(), ElementsAre(Language::stringWithName("115")));
        for (const auto& row : rows)
            EXPECT_NE(row->lbprogressTxt(), Language::stringWithName("CHECKING")) << row->title();
        // No acknowledgement may be sent in any of these runs, not even for another table of the
        // same run whose reply could be read.
        for (const auto& entry : m_server.requestLog())
            EXPECT_NE(entry.methodName, "syncDataFinished");
        EXPECT_FALSE(m_engine->isDownloading());
        // The alert is answered before the next case, which expects to find exactly one alert of
        // its own.
        answerAlert(0);
        m_driver->settle();
    }
}

// A Documents folder that has become read-only: SQLite refuses every row, so the catalogue is not
// acknowledged (nor anything after it), the run says that its data could not be stored because
// the storage is read-only, and the log names the cause.
TEST_F(SyncScreenTest, TablesThatCouldNotBeStoredAreNotAcknowledgedAndTheRunSaysSo)
{
    if (!testing_support::inOwnMountNamespace())
        return;
    auto screen = showSyncTab();
    auto panel = screen->resourceUpdateView();
    // With its rollback journal a read-only file still opens; only its writes fail.
    DataAccessManager::releaseDataModel();
    // Done on a separate connection after the model is released, because SQLite leaves write-ahead
    // logging only when no other connection has the file open. It must also come before the mount,
    // as it writes to the file.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(DataAccessManager::dataFilePath().c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "pragma journal_mode = delete", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    testing_support::mountReadOnly(documents());

    std::vector<std::string> lines;
    // The capture writes into a local list, so the previous one is put back before that list goes
    // away.
    auto previous = core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    m_server.clearLog();
    ASSERT_TRUE(m_driver->tap(panel->btnsync()));
    ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
    core::Log::setCapture(previous);
    EXPECT_THAT(alertMessages(), ElementsAre(Language::stringWithName("STOREREADONLY")));
    for (const auto& row : {panel->syncInfoProduc(), panel->syncInfoIcon(), panel->syncInfoCustomer()})
        EXPECT_NE(row->lbprogressTxt(), Language::stringWithName("COMPLETED")) << row->title();
    for (const auto& entry : m_server.requestLog()) {
        EXPECT_NE(entry.methodName, "syncDataFinished");
        // Requests without a sync type count as an empty text and pass. What must not appear is a
        // request for the file table, which would mean that the run went on after the catalogue
        // failed.
        EXPECT_NE(entry.parameters.count("syncType") ? entry.parameters.at("syncType") : "", "file");
    }
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        // The second half is SQLite's own wording for a write to a read-only database, so the log
        // has to carry the real cause and not just a general failure.
        return line.find("not stored: attempt to write a readonly database") != std::string::npos;
    }));
    // Neither the catalogue nor the run as a whole may be marked as synchronised when the rows
    // were refused.
    EXPECT_FALSE(core::UserDefaults::standard().string(m_engine->clientKey("ProductSynced")));
    EXPECT_FALSE(core::UserDefaults::standard().string(m_engine->clientKey("lastsync")));
    answerAlert(0);
    m_driver->settle();
    // Once the alert is answered the rows go back to their starting text and do not stay on
    // "Checking...".
    for (const auto& row : {panel->syncInfoProduc(), panel->syncInfoIcon(), panel->syncInfoCustomer()})
        EXPECT_EQ(row->lbprogressTxt(), "0%");
}

// The log's syncs failing as on a failing disk, after the slices were written: no table is
// acknowledged or marked synchronised, since none is known to be on the disk, the run says that its
// data could not be stored, and the log names the cause.
TEST_F(SyncScreenTest, ALogThatCouldNotBePutOnTheDiskIsAFailedStore)
{
    auto screen = showSyncTab();
    auto panel = screen->resourceUpdateView();
    std::vector<std::string> lines;
    auto previous = core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    m_server.clearLog();
    {
        // The block limits the failing syncs to this run and ends them before the checks below.
        testing_support::FailingLogSyncs failing;
        ASSERT_TRUE(m_driver->tap(panel->btnsync()));
        ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
        // Shows that a sync really was made to fail. Without this, a run that never synced the log
        // would look like a different fault.
        EXPECT_GE(testing_support::FailingLogSyncs::failed(), 1);
    }
    core::Log::setCapture(previous);
    // An input/output error has no message of its own, unlike a read-only disk, so the general
    // text is expected.
    EXPECT_THAT(alertMessages(), ElementsAre(Language::stringWithName("DATANOTSTORED")));
    for (const auto& row : {panel->syncInfoProduc(), panel->syncInfoIcon(), panel->syncInfoCustomer()})
        EXPECT_NE(row->lbprogressTxt(), Language::stringWithName("COMPLETED")) << row->title();
    for (const auto& entry : m_server.requestLog())
        EXPECT_NE(entry.methodName, "syncDataFinished");
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
        // Both parts must be on one line: what went wrong, and the system's text for the error
        // behind it.
        return line.find("could not be put on the disk") != std::string::npos && line.find("Input/output error") != std::string::npos;
    }));
    // The tables' own marks are checked along with the run's, because rows that were written but
    // not synced could be lost again.
    for (const char* mark : {"ProductSynced", "FileSynced", "CustomerSynced", "lastsync"})
        EXPECT_FALSE(core::UserDefaults::standard().string(m_engine->clientKey(mark))) << mark;
    answerAlert(0);
}

// After a language change every text of the panel is in the new language and still says what
// happened: the stored last sync in the new date order, the remaining time re-worded.
TEST_F(SyncScreenTest, ALanguageChangeKeepsTheLastSyncAndRewordsTheRemainingTime)
{
    auto screen = showSyncTab();
    auto panel = screen->resourceUpdateView();
    ASSERT_TRUE(m_driver->tap(panel->btnsync()));
    ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
    // Kept as text, to be compared once the language has gone there and back.
    std::string english = panel->syncInfoProduc()->dateValue();
    ASSERT_NE(english, Language::stringWithName("NORECORD"));
    // Gives the panel a known value to word again. The run has ended and hidden the label, but its
    // text can still be read.
    panel->setRemainTime(30);

    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    m_driver->settle();
    for (const auto& row : {panel->syncInfoProduc(), panel->syncInfoIcon(), panel->syncInfoCustomer()}) {
        // The texts are looked up after the change, so this compares with the new language's
        // wording for a missing date.
        EXPECT_NE(row->dateValue(), Language::stringWithName("NORECORD"));
        EXPECT_EQ(row->dateValue(), panel->syncDate());
        EXPECT_EQ(row->title().find("Product"), std::string::npos);
    }
    // The first check follows whichever language is set and would also pass if the change had done
    // nothing. The literal text after it proves that the Chinese table is in use.
    EXPECT_EQ(panel->lblRemainTime()->text(), Language::stringWithName("TIMEREMAININGLESSAMINUTE"));
    EXPECT_EQ(panel->lblRemainTime()->text(), "剩余时间不到一分钟");
    // Time first in both, then the date in the language's order: the same minutes stay.
    EXPECT_EQ(panel->syncDate().substr(0, 5), english.substr(0, 5));
    // Going back must give exactly the first text, which holds only if the panel formats a kept
    // date again and does not convert what it shows.
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    m_driver->settle();
    EXPECT_EQ(panel->syncInfoProduc()->dateValue(), english);
}

// Two refusals with the same status, told apart by the request they hit: on a table the alert only
// reports, on the login it also offers a way out.
TEST_F(SyncScreenTest, ABreakShowsItsAlertAndARefusedLoginOffersLogout)
{
    auto screen = showSyncTab();
    ASSERT_TRUE(screen);
    auto panel = screen->resourceUpdateView();
    m_server.setCommandFault("syncData:product", sample::Fault::withStatus("206"));
    ASSERT_TRUE(m_driver->tap(panel->btnsync()));
    ASSERT_TRUE(runUntil([] { return !alertMessages().empty(); }));
    EXPECT_THAT(alertMessages(), ElementsAre(Language::stringWithName("206")));
    EXPECT_EQ(ui::AlertView::visibleAlerts().back()->tag(), SyncViewController::kBreakAlertTag);
    // The button is already back while the alert still stands, so the run does not wait for the
    // answer.
    EXPECT_TRUE(panel->btnSyncEnabled());
    answerAlert(0);
    m_driver->settle();
    EXPECT_EQ(panel->syncInfoProduc()->lbprogressTxt(), "0%");

    m_server.clearFaults();
    m_server.setCommandFault("login", sample::Fault::withStatus("206"));
    // With this login type the tap leads to a login request, and the refusal set above meets that
    // request before any table is asked for.
    LoginMode::sharedInstance()->setLoginType(2);
    ASSERT_TRUE(m_driver->tap(panel->btnsync()));
    ASSERT_TRUE(runUntil([] { return !alertMessages().empty(); }));
    // The reason comes first and the choice on a line of its own. The separate tag checked next is
    // how the screen can tell this alert's answer from that of a plain break.
    EXPECT_THAT(alertMessages(), ElementsAre(Language::stringWithName("206") + "\n" + Language::stringWithName("STAYOFFLINEORLOGIN")));
    EXPECT_EQ(ui::AlertView::visibleAlerts().back()->tag(), SyncViewController::kStayOfflineAlertTag);
    // The second button logs out. The first one, used for the earlier alert, merely closes it.
    answerAlert(1);
    m_driver->settle();
    EXPECT_FALSE(signedIn());
}

// A locked device's "207" on any request of the run ends the wait with the reply's message; the
// locked-user handler hears of it too.
TEST_F(SyncScreenTest, ARunRefusedWith207EndsWithTheRepliesMessage)
{
    auto screen = showSyncTab();
    auto panel = screen->resourceUpdateView();
    // A table early in the run, another table and the acknowledgement: the lock has to end the run
    // wherever it is met.
    for (const char* request : {"syncData:product", "syncData:customer", "syncDataFinished"}) {
        m_server.clearFaults();
        m_server.setCommandFault(request, sample::Fault::withStatus("207", "This device is locked"));
        ASSERT_TRUE(m_driver->tap(panel->btnsync())) << request;
        ASSERT_TRUE(runUntil([] { return !alertMessages().empty(); })) << request;
        // The alert is compared with the language's own text for the code, not with the wording
        // sent in the reply.
        EXPECT_THAT(alertMessages(), ElementsAre(Language::stringWithName("207"))) << request;
        auto alert = ui::AlertView::visibleAlerts().back();
        EXPECT_EQ(alert->title(), Language::stringWithName("NOTIFICATION"));
        // A single button, so unlike a refused login this alert offers no choice to log out.
        EXPECT_EQ(alert->numberOfButtons(), 1);
        EXPECT_TRUE(panel->btnSyncEnabled()) << request;
        // The status kept by the app's delegate shows that the locked-user handling ran as well as
        // the alert.
        EXPECT_EQ(m_delegate->deviceStatus(), "207") << request;
        answerAlert(0);
        m_driver->settle();
        EXPECT_NE(panel->syncInfoProduc()->lbprogressTxt(), Language::stringWithName("CHECKING")) << request;
    }
}

TEST_F(SyncScreenTest, TheButtonDoesNothingWhileTheLibraryRefreshHoldsTheFlag)
{
    auto screen = showSyncTab();
    ASSERT_TRUE(screen);
    // The flag has one holder at a time. Taking it for the library stands in for a refresh under
    // way, and the assertion makes sure that it was free.
    ASSERT_TRUE(m_engine->tryHoldDownloading(SyncModel::Holder::Library));
    m_server.clearLog();
    screen->btnSyncClick(*screen->resourceUpdateView()->btnsync());
    // Here running out of time is the success: no request may reach the server while the flag is
    // held.
    EXPECT_FALSE(runUntil([this] { return !m_server.requestLog().empty(); }, 1));
    // The engine is a shared instance, so a flag left held would block the runs of later tests.
    m_engine->releaseDownloading(SyncModel::Holder::Library);
}

TEST_F(SyncScreenTest, APendingBadgeShowsUntilARunCompletes)
{
    auto screen = showSyncTab();
    ASSERT_TRUE(screen);
    auto panel = screen->resourceUpdateView();
    m_engine->setShowUpdate(true);
    m_engine->setNeedUpdate(true);
    // Started through the engine and not by a touch, which shows that the badge follows the
    // engine's flags whoever starts the run.
    m_engine->startSyncData();
    EXPECT_TRUE(panel->btnsync()->viewWithTag(ResourceUpdateView::kBadgeTag));
    // The two flags end at different moments: needUpdate is cleared as soon as the run starts,
    // while showUpdate and the badge stay until it has completed.
    EXPECT_FALSE(m_engine->needUpdate());
    ASSERT_TRUE(runUntil([&] { return panel->btnSyncEnabled(); }, 60));
    EXPECT_FALSE(panel->btnsync()->viewWithTag(ResourceUpdateView::kBadgeTag));
    EXPECT_FALSE(m_engine->showUpdate());
}

}

}

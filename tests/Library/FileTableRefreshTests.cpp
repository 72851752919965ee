/*
 * Checks how the grid refreshes the library tables when it appears. A refresh takes the
 * downloading flag of SyncModel as Holder::Library, sends syncData, marks renamed documents on the
 * device as outdated, acknowledges with syncDataFinished and releases the flag. The other tests
 * cut that chain short: no earlier synchronisation, a flag held elsewhere, empty or refused
 * tables, a refused login, a silent server. The flag is shared with the full synchronisation, so
 * its release is checked on the failing ways too.
 */
#include "tests/Library/LibraryFixture.h"

#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Login/LoginMode.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/SyncFileTableRst.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

#include <gmock/gmock.h>

using namespace library_testing;
using testing::ElementsAre;
using testing::StartsWith;

// The grid's refresh of the library tables against the stand-in server. The sample library's
// changes name the guide under a new file name and the tour under its old one.
class FileTableRefreshTests : public LibraryFixture {
protected:
    // The order matters. The server's guide is renamed before the fixture is set up, and the local
    // record is put back to the old name afterwards, so the two disagree when the first refresh
    // runs.
    void SetUp() override
    {
        auto& files = m_server.data().client().libraryFiles;
        files[0].fileName = "guide-2.pdf";
        files[0].title = "Product Guide, second edition";
        files[0].changed = true;
        LibraryFixture::SetUp();
        // The device holds the guide as it was before the change.
        auto guide = DataAccessManager::sharedDataModel()->getFilesByFileId(1);
        ASSERT_TRUE(guide);
        guide->file_name = "guide.pdf";
        guide->title = "Product Guide";
        saveFile(*guide);
        // The refresh asks for nothing without this key, as the test that removes it shows.
        core::UserDefaults::standard().set("Demo-FileSynced", "synced");
        writeDocument("guide.pdf", PublicFunction::PdfDocument);
        writeDocument("tour.mp4", PublicFunction::VideoDocument, "video");
    }

    std::shared_ptr<SyncModel> sync() { return SyncModel::sharedInstance(); }
    bool released() { return pumpUntil([&] { return !sync()->isDownloading(); }); }
    // Shows the grid and waits for the refresh to end.
    void refresh()
    {
        showGrid();
        // A failed ASSERT_TRUE leaves this helper but not the test that called it, so the checks
        // after refresh() still run when the wait times out.
        ASSERT_TRUE(pumpUntil([&] { return !m_grid->isRefreshing(); }));
    }
};

TEST_F(FileTableRefreshTests, ARenamedDocumentOnTheDeviceBecomesOutdatedAndTheTableIsAcknowledged)
{
    showGrid();
    // Looked at before anything is pumped, while the refresh is still under way: the guide counts
    // as present and the grid holds the flag.
    EXPECT_TRUE(SaleslibraryModel::sharedInstance()->isExists(1));
    EXPECT_EQ(sync()->downloadingHolder(), SyncModel::Holder::Library);
    ASSERT_TRUE(pumpUntil([&] { return !m_grid->isRefreshing(); }));
    EXPECT_FALSE(sync()->isDownloading());
    ASSERT_EQ(requests("syncData").size(), 1u);
    EXPECT_EQ(requests("syncData")[0].parameters.at("isFull"), "false");
    EXPECT_EQ(requests("syncData")[0].parameters.at("syncType"), "file");
    ASSERT_EQ(requests("syncDataFinished").size(), 1u);
    EXPECT_EQ(requests("syncDataFinished")[0].parameters.at("tableType"), "file");
    // The change of name decides: guide.pdf became guide-2.pdf, so id 1 is marked and the old copy
    // is removed.
    EXPECT_THAT(outdatedIds(), ElementsAre("1"));
    EXPECT_FALSE(core::FileManager::exists(*PublicFunction::filePathWithName("guide.pdf", PublicFunction::PdfDocument)));
    // The tour changed under its old name: kept and current.
    EXPECT_TRUE(core::FileManager::exists(*PublicFunction::filePathWithName("tour.mp4", PublicFunction::VideoDocument)));
    auto guide = m_grid->tileAt(0);
    EXPECT_EQ(guide->fileviewBtn()->titleForState(ui::StateNormal), "Update");
    EXPECT_EQ(guide->filename(), "guide-2.pdf");
    EXPECT_EQ(guide->catalogNameLabel()->text(), "Product Guide, second edition");
    // The id stays in the model's list although the old copy has left the disk, which goes with a
    // tile that offers Update and not Download.
    EXPECT_TRUE(SaleslibraryModel::sharedInstance()->isExists(1));
}

TEST_F(FileTableRefreshTests, NothingIsAskedWithoutASynchronisedLibraryOrWhileTheFlagIsHeld)
{
    core::UserDefaults::standard().remove("Demo-FileSynced");
    refresh();
    EXPECT_TRUE(requests("syncData").empty());
    core::UserDefaults::standard().set("Demo-FileSynced", "synced");
    // Held as during a synchronisation. The refresh must not start, and must not release a flag
    // that it doesn't hold.
    ASSERT_TRUE(sync()->tryHoldDownloading(SyncModel::Holder::Sync));
    m_grid->viewWillAppear(false);
    pumpBriefly();
    EXPECT_TRUE(requests("syncData").empty());
    EXPECT_EQ(sync()->downloadingHolder(), SyncModel::Holder::Sync);
    // Set before the flag is released. With the key back and the flag free, the login type is all
    // that is left to hold the refresh back.
    LoginMode::sharedInstance()->setLoginType(-1);
    sync()->releaseDownloading(SyncModel::Holder::Sync);
    m_grid->viewWillAppear(false);
    pumpBriefly();
    // Looks at the whole log and not just at syncData, so a login attempt would be noticed too.
    EXPECT_TRUE(m_server.requestLog().empty());
}

TEST_F(FileTableRefreshTests, EmptyTablesAndRefusedTablesAreNotAcknowledged)
{
    // With no changed file and no category the reply brings empty tables, and there is nothing to
    // acknowledge.
    for (auto& file : m_server.data().client().libraryFiles)
        file.changed = false;
    m_server.data().client().libraryCategories.clear();
    refresh();
    EXPECT_EQ(requests("syncData").size(), 1u);
    EXPECT_TRUE(requests("syncDataFinished").empty());
    EXPECT_FALSE(sync()->isDownloading());

    m_server.setCommandFault("syncData:file", sample::Fault::withStatus("115"));
    m_grid->viewWillAppear(false);
    ASSERT_TRUE(pumpUntil([&] { return !m_grid->isRefreshing(); }));
    // Counts over both refreshes of this test: the second one was sent and then refused.
    EXPECT_EQ(requests("syncData").size(), 2u);
    EXPECT_TRUE(requests("syncDataFinished").empty());
    EXPECT_FALSE(sync()->isDownloading());
}

TEST_F(FileTableRefreshTests, OfflineTheRefreshLogsInFirstAndARefusalSignsOut)
{
    // With type 2 the refresh has to log in before it sends syncData. Success leaves the type at
    // 1, the refusal further down leaves it at -1.
    LoginMode::sharedInstance()->setLoginType(2);
    refresh();
    EXPECT_EQ(LoginMode::sharedInstance()->loginType(), 1);
    EXPECT_EQ(requests("login").size(), 1u);
    EXPECT_EQ(requests("syncDataFinished").size(), 1u);

    // Cleared so that the empty syncData below speaks for the second refresh alone.
    m_server.clearLog();
    LoginMode::sharedInstance()->setLoginType(2);
    m_server.setCommandFault("login", sample::Fault::withStatus("115"));
    m_grid->viewWillAppear(false);
    ASSERT_TRUE(pumpUntil([&] { return !m_grid->isRefreshing(); }));
    EXPECT_EQ(LoginMode::sharedInstance()->loginType(), -1);
    EXPECT_TRUE(requests("syncData").empty());
    EXPECT_FALSE(sync()->isDownloading());
}

TEST_F(FileTableRefreshTests, AWithheldReplyReleasesTheFlag)
{
    // Status 114 is passed on to the application, where it appears in lockedUser ahead of the
    // message. The grid must let go of the flag on this way as well.
    m_server.setCommandFault("syncData:file", sample::Fault::withStatus("114"));
    refresh();
    EXPECT_FALSE(sync()->isDownloading());
    EXPECT_THAT(m_application->lockedUser, ElementsAre(StartsWith("114: ")));
}

TEST_F(FileTableRefreshTests, ASilentServerReleasesTheFlagOnTheClockAndItsLateReplyChangesNothing)
{
    m_server.setCommandFault("syncData:file", sample::Fault::stall(120));
    showGrid();
    ASSERT_TRUE(pumpUntil([&] { return !requests("syncData").empty(); }));
    EXPECT_EQ(sync()->downloadingHolder(), SyncModel::Holder::Library);
    // Moves the test's clock just past the limit instead of waiting. The reply is still held back,
    // so the watchdog is what ends the refresh.
    m_driver->advance(LibraryDetailController::kRefreshWatchdog + 1);
    EXPECT_FALSE(sync()->isDownloading());
    EXPECT_FALSE(m_grid->isRefreshing());

    // Meanwhile a synchronisation runs; the refresh's reply arrives after all.
    ASSERT_TRUE(sync()->tryHoldDownloading(SyncModel::Holder::Sync));
    // Handed to the grid directly, with a status of success. The refresh has already been given
    // up, and acting on the reply would release the flag that Sync holds by now.
    auto late = std::make_shared<SyncFileTableRst>();
    late->cmdCode = 515;
    late->requestCode = 1;
    late->status = "200";
    m_grid->ReciveHttpRespondInfo(late);
    EXPECT_EQ(sync()->downloadingHolder(), SyncModel::Holder::Sync);
    EXPECT_TRUE(outdatedIds().empty());
    sync()->releaseDownloading(SyncModel::Holder::Sync);
}

TEST_F(FileTableRefreshTests, AChangedDocumentNotOnTheDeviceOrWithoutAnEarlierRecordIsNotMarked)
{
    // Without a copy on the device the renamed guide has nothing to replace, so it gets no mark.
    std::filesystem::remove(*PublicFunction::filePathWithName("guide.pdf", PublicFunction::PdfDocument));
    // The slides are on the device but were unpublished before this refresh renames them.
    auto& slides = m_server.data().client().libraryFiles[2];
    slides.fileName = "season slides 2.pptx";
    slides.changed = true;
    writeDocument("season slides.pptx", PublicFunction::KeynoteDocument, "PK");
    (void)SaleslibraryModel::sharedInstance();
    // The model was made while the record was still published, so the slides are already known to
    // be on the device. Unpublishing them now leaves the record as the one reason not to mark
    // them.
    auto record = DataAccessManager::sharedDataModel()->getFilesByFileId(3);
    ASSERT_TRUE(record);
    record->published = 0;
    saveFile(*record);
    refresh();
    EXPECT_TRUE(outdatedIds().empty());
    EXPECT_TRUE(core::FileManager::exists(*PublicFunction::filePathWithName("season slides.pptx", PublicFunction::KeynoteDocument)));
    // The table is acknowledged even though no document was marked; the two don't depend on each
    // other.
    EXPECT_EQ(requests("syncDataFinished").size(), 1u);
}

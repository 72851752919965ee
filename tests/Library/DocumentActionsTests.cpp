/*
 * Exercises what happens to a library document when its tile is tapped or deleted: opening,
 * fetching from the test server, and removing the local copy. Most tests prepare files and server
 * faults, show the grid, call a tile's button handler and then look at the tile, the alerts, the
 * disk and the library manager. Effects of the tap itself are checked at once, while network
 * results are waited for by pumping the run loop. Faults have to be set before the tap that starts
 * the fetch.
 */
#include "tests/Library/LibraryFixture.h"

#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/LibraryOpenDecision.h"
#include "Classes/Library/ProductRelatedFileController.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Login/LoginMode.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/ProgressView.h"
#include "Platform/UI/ScrollView.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace library_testing;
using library::OpenAction;
using library::Opener;

namespace {

// Writes a file of exactly the given length into a temporary folder that carries the process id,
// so test runs side by side do not overwrite each other's files. A size of 0 gives an empty file
// that does exist.
std::filesystem::path fileOfSize(const std::string& name, std::size_t bytes)
{
    auto path = std::filesystem::temp_directory_path() / ("kv-open-" + std::to_string(getpid())) / name;
    std::filesystem::create_directories(path.parent_path());
    std::string content(bytes, 'x');
    (void)core::FileManager::writeAtomically(path, content);
    return path;
}

// Collects the messages of the alerts standing at this moment; an empty list means that the user
// was told nothing.
std::vector<std::string> alertTexts()
{
    std::vector<std::string> texts;
    for (const auto& alert : ui::AlertView::visibleAlerts())
        texts.push_back(alert->message());
    return texts;
}

}

class DocumentActionsTests : public LibraryFixture { };

TEST_F(DocumentActionsTests, TheOpeningFollowsTypeExtensionSizeAndOpener)
{
    struct Case {
        const char* type;
        const char* name;
        std::size_t bytes;
        const char* machine;
        Opener opener;
        OpenAction action;
        const char* alert;
    };
    // Too large for a presentation opened from the grid on the iPhone row, while the iPad2,1 row
    // and the related files still open the same size.
    const std::size_t big = 6000000;
    // The same file may end differently depending on who opens it: the 90000000-byte PDF is paged
    // from the grid but handed over from the related files. An empty text file is answered with
    // the size alert, whereas an empty video still opens as a video.
    for (const Case& c : {
             Case{"VEDIO", "tour.mp4", 0, "x86_64", Opener::Grid, OpenAction::Video, ""},
             Case{"PDF", "guide.pdf", 90000000, "x86_64", Opener::Grid, OpenAction::PagedPdf, ""},
             Case{"PDF", "guide.pdf", 90000000, "x86_64", Opener::RelatedFiles, OpenAction::HandOver, "FILETOOLARGEALERT"},
             Case{"PDF", "guide.pdf", 1000, "x86_64", Opener::RelatedFiles, OpenAction::PagedPdf, ""},
             Case{"PPT", "slides.PPTX", 1000, "x86_64", Opener::Grid, OpenAction::Presentation, ""},
             Case{"PPT", "slides.ppt", big, "iPad2,1", Opener::Grid, OpenAction::Presentation, ""},
             Case{"PPT", "slides.ppt", big, "iPhone", Opener::Grid, OpenAction::HandOver, "FILETOOLARGEALERT"},
             Case{"PPT", "slides.ppt", big, "x86_64", Opener::RelatedFiles, OpenAction::Presentation, ""},
             Case{"DOC", "notes.txt", 1000, "x86_64", Opener::Grid, OpenAction::HandOver, "PLEASEDOWNLOADKEYNOTE"},
             Case{"DOC", "empty.txt", 0, "x86_64", Opener::Grid, OpenAction::HandOver, "FILETOOLARGEALERT"},
             Case{"DOC", "empty.txt", 0, "x86_64", Opener::RelatedFiles, OpenAction::HandOver, "FILETOOLARGEALERT"},
         }) {
        SCOPED_TRACE(std::string(c.type) + " " + c.name + " " + std::to_string(c.bytes) + " " + c.machine);
        // Written anew for each row, because guide.pdf and slides.ppt return with other sizes or
        // callers.
        auto path = fileOfSize(c.name, c.bytes);
        EXPECT_EQ(library::decideOpen(c.type, path, c.machine, c.opener), (library::OpenDecision{c.action, c.alert}));
    }
    // The call serves to learn the folder's path; the small file it writes goes away together with
    // the folder.
    std::filesystem::remove_all(fileOfSize("x", 0).parent_path());
}

TEST_F(DocumentActionsTests, ATapFetchesAMissingDocumentWithProgressAndAFlyingCover)
{
    // The reply trickles in so that the progress can be seen before the fetch is over.
    m_server.setPathFault("tour.mp4", sample::Fault::trickle(20000, 10));
    showGrid();
    NotificationLog log({library::kResignSearchBar});
    auto tour = m_grid->tileAt(2);
    tour->fileviewBtnClicked();
    EXPECT_EQ(log.names(), std::vector<std::string>{library::kResignSearchBar});
    EXPECT_TRUE(tour->fileviewBtn()->isHidden());
    EXPECT_FALSE(tour->downprogressview()->isHidden());
    auto root = m_window->rootViewController()->view();
    // The flying cover is the view added last, so it is found at the end of the root's subviews.
    auto flying = std::dynamic_pointer_cast<ui::ImageView>(root->subviews().back());
    ASSERT_TRUE(flying);
    // The frame already holds its final value when the animation starts, so this can be checked
    // before any time has passed.
    EXPECT_EQ(flying->frame(), LibraryDetailController::kFlyEnd);
    // The animation runs on the driver's clock: the cover is still there at 0.75 seconds and has
    // to be gone at 0.85.
    m_driver->advance(0.75);
    EXPECT_EQ(flying->superview(), root);
    m_driver->advance(0.1);
    EXPECT_EQ(flying->superview(), nullptr);

    ASSERT_TRUE(pumpUntil([&] { return !tour->downprogressview()->isHidden() && tour->downprogressview()->progress() > 0; }));
    ASSERT_TRUE(pumpUntil([&] { return !tour->fileviewBtn()->isHidden(); }));
    EXPECT_EQ(tour->fileviewBtn()->iconType(), IconButton::Play);
    EXPECT_TRUE(SaleslibraryModel::sharedInstance()->isExists(2));
    // The report to the server is a request of its own and may arrive after the button has
    // returned, so it gets its own wait.
    ASSERT_TRUE(pumpUntil([&] { return !requests("syncFileFinished").empty(); }));
}

TEST_F(DocumentActionsTests, OfflineAMissingDocumentOnlyTellsThatThereIsNoConnection)
{
    // With this login type the tap ends at the alert: the button stays visible and no name enters
    // the download list.
    LoginMode::sharedInstance()->setLoginType(2);
    showGrid();
    auto guide = m_grid->tileAt(0);
    guide->fileviewBtnClicked();
    EXPECT_EQ(alertTexts(), std::vector<std::string>{Language::stringWithName("999")});
    EXPECT_FALSE(guide->fileviewBtn()->isHidden());
    EXPECT_TRUE(SaleslibraryModel::sharedInstance()->downloadFileNameArray().empty());
}

TEST_F(DocumentActionsTests, AnOutdatedCopyGoesAtOnceEvenWhenTheNewFetchFails)
{
    writeDocument("guide.pdf", PublicFunction::PdfDocument);
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseLibraryFileId(1));
    // With the file gone from the server and the connection reset as well, the new fetch cannot
    // bring a copy back.
    m_server.removeFile("library/pdf/guide.pdf");
    m_server.setPathFault("guide.pdf", sample::Fault::resetBeforeReply());
    showGrid();
    auto guide = m_grid->tileAt(0);
    guide->fileviewBtnClicked();
    // Looked at before the run loop is pumped, so the old copy must have gone with the tap itself
    // and not with the outcome of the fetch.
    EXPECT_FALSE(core::FileManager::exists(*PublicFunction::filePathWithName("guide.pdf", PublicFunction::PdfDocument)));
    EXPECT_FALSE(SaleslibraryModel::sharedInstance()->isExists(1));
    ASSERT_TRUE(pumpUntil([&] { return !guide->fileviewBtn()->isHidden(); }));
    EXPECT_EQ(guide->fileviewBtn()->titleForState(ui::StateNormal), "Download");
    EXPECT_EQ(alertTexts().size(), 1u);
}

TEST_F(DocumentActionsTests, DeletingInEditModeAsksFirstThenRemovesTheCopyOrStopsTheFetch)
{
    writeDocument("guide.pdf", PublicFunction::PdfDocument);
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseLibraryFileId(1));
    m_server.setPathFault("tour.mp4", sample::Fault::trickle(2000, 20));
    showGrid();
    m_application->editing = true;
    core::NotificationCenter::defaultCenter().post(library::kAddDeleteFileBtn);
    auto guide = m_grid->tileAt(0);
    guide->fileDelteBtnClicked();
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), Language::stringWithName("AREYOUSUREWANTTODELETE"));
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), Language::stringWithName("DELETE"));
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(1), Language::stringWithName("CANCEL"));
    // The answer is given by calling the grid's handler directly, 1 for cancel and 0 for delete.
    // The alert is then dismissed by hand, so that the next one is again the first in the list of
    // visible alerts.
    m_grid->clickedButtonAtIndex(*alerts[0], 1);
    alerts[0]->dismissWithClickedButtonIndex(1, false);
    EXPECT_TRUE(core::FileManager::exists(*PublicFunction::filePathWithName("guide.pdf", PublicFunction::PdfDocument)));

    guide->fileDelteBtnClicked();
    alerts = ui::AlertView::visibleAlerts();
    m_grid->clickedButtonAtIndex(*alerts[0], 0);
    alerts[0]->dismissWithClickedButtonIndex(0, false);
    EXPECT_FALSE(core::FileManager::exists(*PublicFunction::filePathWithName("guide.pdf", PublicFunction::PdfDocument)));
    EXPECT_FALSE(SaleslibraryModel::sharedInstance()->isExists(1));
    // The tile stays in the grid after the deletion but changes its state: it stops shaking, loses
    // its delete button and gets a picture on top.
    EXPECT_TRUE(guide->isDelete());
    EXPECT_FALSE(guide->shaking());
    EXPECT_TRUE(guide->deleteFileBtn()->isHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<ui::ImageView>(guide->subviews().back()));
    EXPECT_EQ(m_grid->materialsCellCache().count(1), 0u);
    EXPECT_EQ(outdatedIds(), std::vector<std::string>{"1"});

    // A fetch under way stops without a completion.
    auto tour = m_grid->tileAt(2);
    m_application->editing = false;
    tour->fileviewBtnClicked();
    // Waits until data has arrived, so that the deletion meets a fetch that is really under way.
    ASSERT_TRUE(pumpUntil([&] { return tour->downprogressview()->progress() > 0; }));
    m_application->editing = true;
    tour->fileDelteBtnClicked();
    alerts = ui::AlertView::visibleAlerts();
    m_grid->clickedButtonAtIndex(*alerts[0], 0);
    alerts[0]->dismissWithClickedButtonIndex(0, false);
    EXPECT_FALSE(SaleslibraryModel::sharedInstance()->isInDownloadList("tour.mp4"));
    // Gives a late completion or failure the time to raise an alert, which would show that the
    // fetch had not been stopped quietly.
    pumpBriefly();
    EXPECT_TRUE(alertTexts().empty());
    EXPECT_TRUE(tour->isDelete());
}

TEST_F(DocumentActionsTests, DeletingAnUnpublishedDocumentDoesNothing)
{
    writeDocument("guide.pdf", PublicFunction::PdfDocument);
    showGrid();
    // The record changes only after the grid is shown, so the tile was built while the document
    // was still published. The question is still asked, and even a confirmed deletion must leave
    // the file alone.
    auto record = DataAccessManager::sharedDataModel()->getFilesByFileId(1);
    record->published = 0;
    saveFile(*record);
    auto guide = m_grid->tileAt(0);
    guide->fileDelteBtnClicked();
    auto alerts = ui::AlertView::visibleAlerts();
    m_grid->clickedButtonAtIndex(*alerts[0], 0);
    alerts[0]->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(core::FileManager::exists(*PublicFunction::filePathWithName("guide.pdf", PublicFunction::PdfDocument)));
    EXPECT_FALSE(guide->isDelete());
}

TEST_F(DocumentActionsTests, TheRelatedFilesLayOutInThreeColumnsAndShowAFetchStartedElsewhere)
{
    struct Case {
        int count;
        int rows;
        double contentHeight;
    };
    showGrid();
    // A row takes 320 points. Four files need two rows, or 640, and three files are expected to
    // have the same height; with no files there are no tiles and the layout checks are skipped.
    for (const Case& c : {Case{4, 2, 640}, Case{3, 2, 640}, Case{0, 0, 0}}) {
        SCOPED_TRACE(c.count);
        auto files = DataAccessManager::sharedDataModel()->getAllLibFiles();
        // Only ever shortens the list, since growing it by resize would add null entries. Missing
        // files are made up below by copying the first one, which a count of 0 never touches.
        files.resize(std::min<size_t>(files.size(), size_t(c.count)));
        while (int(files.size()) < c.count)
            files.push_back(std::make_shared<kalvoria_library_files_Entity>(*files[0]));
        auto popup = std::make_shared<ProductRelatedFileController>();
        popup->setLibraryFileArray(files);
        // Asking for the view is what builds the tiles, so the files have to be set before it.
        popup->view();
        EXPECT_EQ(popup->tiles().size(), size_t(c.count));
        if (c.count == 0)
            continue;
        EXPECT_EQ(popup->libraryFileScrollView()->contentSize().height, c.contentHeight);
        // The columns stand 341.33 points apart, so the second one starts at 16 + 341.33 = 357.33;
        // rounding to two decimals makes the fraction comparable.
        EXPECT_EQ(std::round(popup->tileAt(1)->frame().origin.x * 100) / 100, 357.33);
        EXPECT_EQ(popup->tileAt(0)->tag(), 5500);
        if (c.count == 4) {
            EXPECT_EQ(popup->tileAt(3)->frame().origin, (gfx::Point{16, 320}));
        }
    }

    // A presentation on disk shows its view icon even when the manager does not list it.
    writeDocument("season slides.pptx", PublicFunction::KeynoteDocument);
    m_server.setPathFault("tour.mp4", sample::Fault::trickle(2000, 20));
    auto popup = std::make_shared<ProductRelatedFileController>();
    popup->setLibraryFileArray(DataAccessManager::sharedDataModel()->getAllLibFiles());
    popup->view();
    EXPECT_EQ(popup->tileAt(1)->fileviewBtn()->iconType(), IconButton::ViewPresentation);
    // The fetch starts from the tile in the grid, and the tile for the same file in the popup has
    // to follow its progress.
    m_grid->tileAt(2)->fileviewBtnClicked();
    auto tour = popup->tileAt(2);
    ASSERT_TRUE(pumpUntil([&] { return tour->downprogressview()->progress() > 0; }));
    EXPECT_TRUE(tour->fileviewBtn()->isHidden());
    // Ends the slow fetch here so that it does not run on past the test.
    SaleslibraryModel::sharedInstance()->cancelDownloadFile("tour.mp4");
}

TEST_F(DocumentActionsTests, ADocumentNamedLikeAPathIsNeverFetchedOpenedOrDeleted)
{
    kalvoria_library_files_Entity sneaky;
    sneaky.id = 60;
    sneaky.title = "A Sneaky One";
    // The name leads out of the document folder to the database, so a deletion that followed it
    // would remove that file; the check on it below depends on this.
    sneaky.file_name = "../kalvoria_lite.sqlite";
    sneaky.type = "PDF";
    sneaky.published = 1;
    saveFile(sneaky);
    auto database = DataAccessManager::dataFilePath();
    showGrid();
    auto tile = m_grid->tileAt(0);
    // The steps below mean something only if the first tile belongs to this record, so another
    // order stops the test.
    ASSERT_EQ(tile->fileid(), 60);
    EXPECT_EQ(tile->fileviewBtn()->titleForState(ui::StateNormal), "Download");
    tile->fileviewBtnClicked();
    EXPECT_TRUE(SaleslibraryModel::sharedInstance()->downloadFileNameArray().empty());
    EXPECT_FALSE(tile->fileviewBtn()->isHidden());
    tile->fileDelteBtnClicked();
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    m_grid->clickedButtonAtIndex(*alerts[0], 0);
    alerts[0]->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(core::FileManager::exists(database));
    EXPECT_FALSE(tile->isDelete());
    // Leaves time for a request to reach the server before its log is expected to be empty.
    pumpBriefly();
    EXPECT_TRUE(m_server.requestLog().empty());
}

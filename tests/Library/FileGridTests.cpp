/*
 * Exercises the library grid, held as m_grid, mostly through the notifications it listens to. A
 * post that carries a ready file list is laid out at once, while a category number starts a read
 * on a worker whose list lands when the workers are drained. The tests therefore put records,
 * covers and files in place, post, drain where a read is involved, and then look at tiles, frames
 * and icons. The column count and the edit state are shared in m_application, so a test sets them
 * there before it posts the layout that should follow them.
 */
#include "tests/Library/LibraryFixture.h"

#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/PullUpRefreshView.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Network/DownloadRst.h"
#include "Network/RequestDownload.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressView.h"
#include "Platform/UI/ScrollView.h"

#include <gmock/gmock.h>

#include <cmath>

using namespace library_testing;
using testing::ElementsAre;

namespace {

// The object travels as std::any, which is unpacked by exact type: an int is taken as a category
// and a FileList as a ready list, with no conversion between number types. Without an object,
// kSwitchProductStyle lays the current list out again.
void post(const char* name, std::any object = {})
{
    core::NotificationCenter::defaultCenter().post(name, std::move(object));
}

// Keeps the order of the list, so a comparison with ElementsAre checks the sorting along with the
// content.
std::vector<int> ids(const library::FileList& files)
{
    std::vector<int> result;
    for (const auto& file : files)
        result.push_back(file->id);
    return result;
}

// Serves the tiles whose state shows as text, Download or Update. Tiles that can be opened are
// recognised by their iconType instead.
std::string title(const LibraryDetailCell& cell)
{
    return cell.fileviewBtn()->titleForState(ui::StateNormal);
}

}

class FileGridTests : public LibraryFixture {
protected:
    // Only the added documents, in category 3.
    void showCategory(int count)
    {
        addFiles(count, 3);
        showGrid();
        // The number must match the category given to addFiles. Its list is read on a worker, so
        // no tile of it may be looked at before the drain.
        post(library::kDisplayTwoColumn, 3);
        drainWorkers();
    }
};

TEST_F(FileGridTests, TheFirstLoadShowsEveryPublishedFileByTitle)
{
    showGrid();
    // The order follows the titles and not the ids: 1 is the guide, 3 the slides and 2 the tour.
    // Other tests rely on it when they take tiles 0, 1 and 2.
    EXPECT_THAT(ids(m_grid->libfilesArray()), ElementsAre(1, 3, 2));
    // The grid starts at 270 and ends at 270 + 754 = 1024, the full width used for three columns
    // below.
    EXPECT_EQ(m_grid->productShowView()->frame(), (gfx::Rect{270, 0, 754, 638}));
    EXPECT_TRUE(m_application->twoColumns);
    ASSERT_TRUE(m_grid->tileAt(0));
    EXPECT_EQ(m_grid->tileAt(0)->catalogNameLabel()->text(), "Product Guide");
}

TEST_F(FileGridTests, RowsAndPagesFollowTheCountAndTheColumns)
{
    struct Case {
        int files;
        bool twoColumns;
        int rows;
        int pages;
        double contentHeight;
        bool footer;
    };
    // The grid of the full-width layout, 1024 points wide, for the three columns.
    showGrid();
    int category = 10;
    // The rows expected here equal files / columns + 1 in whole numbers: 7 / 3 + 1 = 3, and 6 / 3
    // + 1 is 3 as well. A page has six rows, so 14 rows make 3 pages and 7 rows make 2. A row is
    // 320 high, which gives 3 * 320 = 960 for a single page. With further pages to come, the first
    // takes 6 * 320 = 1920 and the footer another 80, together 2000.
    for (const Case& c : {Case{7, false, 3, 1, 960, false}, Case{6, false, 3, 1, 960, false}, Case{40, false, 14, 3, 2000, true},
             Case{4, true, 3, 1, 960, false}, Case{13, true, 7, 2, 2000, true}}) {
        SCOPED_TRACE(std::to_string(c.files) + (c.twoColumns ? " in two columns" : " in three columns"));
        // A category of its own for each case, with ids from category * 100 (1100, 1200 and so
        // on), keeps the files of one case out of the count and the ids of the next.
        ++category;
        addFiles(c.files, category, category * 100);
        // Width and column flag are both set before the post, because the layout is worked out
        // when the notification arrives.
        m_grid->productShowView()->setFrame({270, 0, c.twoColumns ? 754.0 : 1024.0, 638});
        m_application->twoColumns = c.twoColumns;
        post(library::kSwitchProductStyle, DataAccessManager::sharedDataModel()->getLibFilesBycatalogId(category));
        EXPECT_EQ(m_grid->stylerownum(), c.rows);
        EXPECT_EQ(m_grid->kNumberOfPages(), c.pages);
        EXPECT_EQ(m_grid->productShowView()->contentSize().height, c.contentHeight);
        // Despite its name this view is the footer below the tiles. It shows while there are pages
        // left to lay out.
        EXPECT_EQ(m_grid->refreshHeaderView()->isHidden(), !c.footer);
    }
}

TEST_F(FileGridTests, TilesStandAtTheirColumnsAndRows)
{
    showCategory(7);
    m_grid->productShowView()->setFrame({270, 0, 1024, 638});
    m_application->twoColumns = false;
    post(library::kSwitchProductStyle, DataAccessManager::sharedDataModel()->getLibFilesBycatalogId(3));
    std::vector<std::pair<double, double>> places;
    for (int i = 0; i < 7; ++i) {
        auto frame = m_grid->tileAt(i)->frame();
        // Rounded because the step between three columns is 1024 / 3 = 341.33, which has no exact
        // value: 16, then 357.33, then 698.67. After three tiles the next row starts 320 lower.
        places.emplace_back(std::round(frame.origin.x * 100) / 100, frame.origin.y);
    }
    EXPECT_THAT(places, ElementsAre(std::pair{16.0, 0.0}, std::pair{357.33, 0.0}, std::pair{698.67, 0.0}, std::pair{16.0, 320.0},
                                    std::pair{357.33, 320.0}, std::pair{698.67, 320.0}, std::pair{16.0, 640.0}));
    // The divider is hidden on the last tile of a row: index 2 ends a row of three, index 1 does
    // not.
    EXPECT_TRUE(m_grid->tileAt(2)->devideImageView()->isHidden());
    EXPECT_FALSE(m_grid->tileAt(1)->devideImageView()->isHidden());
    // Tile 6 carries 2500 plus its index.
    EXPECT_EQ(m_grid->tileAt(6)->tag(), 2506);

    m_application->twoColumns = true;
    m_grid->productShowView()->setFrame({270, 0, 754, 638});
    // Carries no list, so the current one is laid out anew in two columns. They are 754 / 2 = 377
    // apart: 38 and 38 + 377 = 415.
    post(library::kSwitchProductStyle);
    EXPECT_EQ(m_grid->tileAt(0)->frame().origin.x, 38);
    EXPECT_EQ(m_grid->tileAt(1)->frame().origin.x, 415);
}

TEST_F(FileGridTests, PullsLayOutTheNextPagesUntilTheFooterGoes)
{
    showCategory(40);
    m_application->twoColumns = false;
    m_grid->productShowView()->setFrame({270, 0, 1024, 638});
    post(library::kSwitchProductStyle, DataAccessManager::sharedDataModel()->getLibFilesBycatalogId(3));
    // One page is 6 rows of 3, so 18 tiles stand at first. The pulls below bring 36 and then the
    // last 4, which makes 40.
    EXPECT_EQ(m_grid->tilesInGrid().size(), 18u);
    // The footer sits right under the first page, at 6 * 320.
    EXPECT_EQ(m_grid->refreshHeaderView()->frame().origin.y, 1920);
    // Called directly in place of a pull on the footer; each call lays out one more page.
    m_grid->doneLoadingTableViewData();
    EXPECT_EQ(m_grid->tilesInGrid().size(), 36u);
    EXPECT_FALSE(m_grid->refreshHeaderView()->isHidden());
    m_grid->doneLoadingTableViewData();
    EXPECT_EQ(m_grid->tilesInGrid().size(), 40u);
    EXPECT_TRUE(m_grid->refreshHeaderView()->isHidden());
    // Index 39 is in row 39 / 3 = 13, counted from zero.
    EXPECT_EQ(m_grid->tileAt(39)->frame().origin.y, 13 * 320);
    EXPECT_EQ(m_grid->currentscrollpage(), 3);
    // The footer is hidden by now, but a call that still comes must add no tile.
    m_grid->doneLoadingTableViewData();
    EXPECT_EQ(m_grid->tilesInGrid().size(), 40u);
}

TEST_F(FileGridTests, AnEmptyCategoryClearsTheTilesAndKeepsTheContent)
{
    showGrid();
    auto content = m_grid->productShowView()->contentSize();
    post(library::kDisplayTwoColumn, 77);
    drainWorkers();
    EXPECT_TRUE(m_grid->tilesInGrid().empty());
    EXPECT_EQ(m_grid->productShowView()->contentSize(), content);
}

// Sets up files, mark and fetch before the grid is shown, because a tile takes its state when it
// is laid out. The guide is on the device, the slides are there but marked as outdated, and the
// tour is still being fetched.
TEST_F(FileGridTests, TilesShowEachStateOfTheirDocument)
{
    writeDocument("guide.pdf", PublicFunction::PdfDocument);
    writeDocument("season slides.pptx", PublicFunction::KeynoteDocument);
    ASSERT_TRUE(DataAccessManager::sharedDataModel()->saveToDatabaseLibraryFileId(3));
    m_server.setPathFault("tour.mp4", sample::Fault::trickle(2000, 20));
    auto request = std::make_shared<RequestDownload>();
    request->fileId = 2;
    request->imgType = PublicFunction::VideoDocument;
    request->progressType = 1;
    request->fileNameList = std::vector<std::string>{"tour.mp4"};
    (void)SaleslibraryModel::sharedInstance()->sendRequest(request);
    showGrid();
    auto guide = m_grid->tileAt(0);
    auto slides = m_grid->tileAt(1);
    auto tour = m_grid->tileAt(2);
    EXPECT_EQ(guide->fileviewBtn()->iconType(), IconButton::ViewFile);
    EXPECT_EQ(title(*slides), "Update");
    EXPECT_TRUE(tour->fileviewBtn()->isHidden());
    EXPECT_FALSE(tour->downprogressview()->isHidden());
    // This progress comes from the running transfer and reaches the tile by way of the model, so
    // it needs pumping.
    ASSERT_TRUE(pumpUntil([&] { return tour->downprogressview()->progress() > 0; }));
    SaleslibraryModel::sharedInstance()->cancelDownloadFile("tour.mp4");
}

// Sends one reply object through the model again and again, changing the disk, the mode and the
// status in between. The catalog reload is expected exactly once in the whole test, after the
// switch to My Materials.
TEST_F(FileGridTests, CompletionsSetTheTileAndTellTheCategoriesInMyMaterials)
{
    showGrid();
    auto tour = m_grid->tileAt(2);
    // Puts the tile by hand into the state of a running fetch, button hidden and bar shown, so
    // that the completion has something to undo.
    tour->fileviewBtn()->setHidden(true);
    tour->downprogressview()->setHidden(false);
    auto reply = std::make_shared<DownloadRst>();
    reply->cmdCode = 769;
    reply->fileId = 2;
    reply->type = PublicFunction::VideoDocument;
    reply->fileName = "tour.mp4";
    reply->status = "200";
    NotificationLog log({library::kReloadLibraryCatalog});
    // Finished, but nothing arrived on the device.
    SaleslibraryModel::sharedInstance()->ReciveHttpRespondInfo(reply);
    EXPECT_EQ(title(*tour), "Download");
    EXPECT_FALSE(tour->fileviewBtn()->isHidden());
    EXPECT_TRUE(tour->downprogressview()->isHidden());
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), Language::stringWithName("FILENOTEXITS"));
    // Closed before going on, since the later checks count the visible alerts and expect exactly
    // one.
    ui::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);

    // The reply stays the same and only the file is new, yet the tile now turns to Play: with
    // status 200 it is the copy on disk that decides.
    writeDocument("tour.mp4", PublicFunction::VideoDocument, "video");
    SaleslibraryModel::sharedInstance()->ReciveHttpRespondInfo(reply);
    EXPECT_EQ(tour->fileviewBtn()->iconType(), IconButton::Play);
    EXPECT_TRUE(log.entries.empty());

    post(library::kShowMyCollection, library::Collection{{"showStatus", 1}, {"tag", -1}, {"ishide", 0}});

    drainWorkers();
    EXPECT_THAT(ids(m_grid->libfilesArray()), ElementsAre(2));
    // With a failed status the alert shows the reply's own message instead of the fixed
    // FILENOTEXITS text. The tile goes back to Download even though a copy was written earlier.
    reply->status = "999";
    reply->message = "Download failed";
    SaleslibraryModel::sharedInstance()->ReciveHttpRespondInfo(reply);
    EXPECT_EQ(title(*m_grid->tileAt(0)), "Download");
    ASSERT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::AlertView::visibleAlerts()[0]->message(), "Download failed");
    ui::AlertView::visibleAlerts()[0]->dismissWithClickedButtonIndex(0, false);
    reply->status = "200";
    SaleslibraryModel::sharedInstance()->ReciveHttpRespondInfo(reply);
    EXPECT_EQ(log.names(), std::vector<std::string>{library::kReloadLibraryCatalog});
    EXPECT_TRUE(std::any_cast<bool>(log.entries[0].object));

    // A record or completion of a file without a tile changes nothing.
    DownLoadRequestInfo stray;
    stray.fileName = "unknown.pdf";
    stray.downloadPercent = 0.5f;
    // Called on the grid itself, without the model in between, so the grid has to cope alone with
    // a name that fits none of its tiles.
    m_grid->ReciveDownloadPercent(stray);
    reply->fileName = "unknown.pdf";
    m_grid->ReciveHttpRespondInfo(reply);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(FileGridTests, MyMaterialsKeepsWhatIsOnTheDeviceOrBeingFetched)
{
    writeDocument("season slides.pptx", PublicFunction::KeynoteDocument);
    showGrid();
    post(library::kShowMyCollection, library::Collection{{"showStatus", 1}, {"tag", -1}, {"ishide", 0}});
    drainWorkers();
    EXPECT_THAT(ids(m_grid->libfilesArray()), ElementsAre(3));
    // Leaving the mode with the panel hidden lays the filtered list out again.
    post(library::kShowMyCollection, library::Collection{{"showStatus", 0}, {"tag", -1}, {"ishide", 1}});
    drainWorkers();
    EXPECT_THAT(ids(m_grid->libfilesArray()), ElementsAre(3));
    // With ishide at 0 the whole published list comes back, whereas the post before, with ishide
    // at 1, left the list filtered.
    post(library::kShowMyCollection, library::Collection{{"showStatus", 0}, {"ishide", 0}});
    drainWorkers();
    EXPECT_THAT(ids(m_grid->libfilesArray()), ElementsAre(1, 3, 2));
}

TEST_F(FileGridTests, EditModeShakesEveryTileButADeletedOne)
{
    showGrid();
    // Flagged before edit mode starts, so the loop over the tiles has to pass this one by: it
    // neither shakes nor shows its delete button.
    m_grid->tileAt(1)->setIsDelete(true);
    post(library::kAddDeleteFileBtn);
    auto tiles = m_grid->tilesInGrid();
    EXPECT_TRUE(tiles[0]->shaking() && !tiles[0]->deleteFileBtn()->isHidden());
    EXPECT_TRUE(!tiles[1]->shaking() && tiles[1]->deleteFileBtn()->isHidden());
    post(library::kRemoveAllDeleteFileBtn);
    for (const auto& tile : m_grid->tilesInGrid())
        EXPECT_TRUE(!tile->shaking() && tile->deleteFileBtn()->isHidden());
    // Tiles laid out later follow the shared edit state.
    m_application->editing = true;
    post(library::kSwitchProductStyle);
    EXPECT_TRUE(m_grid->tileAt(0)->shaking());
    EXPECT_FALSE(m_grid->tileAt(0)->deleteFileBtn()->isHidden());
    m_application->editing = false;
    post(library::kSwitchProductStyle);
}

// A layout without a new list reuses the tile it has. The title therefore stays at Download
// although the guide is on disk by then and the model has been dropped; only the list read
// afterwards brings a new tile.
TEST_F(FileGridTests, ACachedTileKeepsItsTextsAcrossLayouts)
{
    showGrid();
    auto guide = m_grid->tileAt(0);
    writeDocument("guide.pdf", PublicFunction::PdfDocument);
    SaleslibraryModel::freeInstance();
    post(library::kSwitchProductStyle);
    EXPECT_EQ(m_grid->tileAt(0), guide);
    EXPECT_EQ(title(*guide), "Download");
    post(library::kDisplayTwoColumn, -1);
    drainWorkers();
    EXPECT_NE(m_grid->tileAt(0), guide);
}

TEST_F(FileGridTests, TheSidePanSumsItsTranslationsUntilAThreshold)
{
    showGrid();
    NotificationLog log({library::kShowLibraryMasterView, library::kHideLibraryMasterView});
    m_grid->panMove(ui::GestureState::Began, 0);
    m_grid->panMove(ui::GestureState::Changed, 30);
    m_grid->panMove(ui::GestureState::Changed, 60);
    // Each translation is added to the sum, 30 + 60 = 90, which is still below the threshold, so
    // nothing has been posted.
    EXPECT_EQ(m_grid->panDistance(), 90);
    // Ending the gesture drops the sum. Were the 90 kept, the first step of the next pan would
    // give 130, the second would post, and the third would leave 90 where 0 is expected.
    m_grid->panMove(ui::GestureState::Ended, 60);
    EXPECT_TRUE(log.entries.empty());
    // 40 + 80 reaches the threshold: the next change posts and starts again.
    for (double step : {40.0, 80.0, 90.0})
        m_grid->panMove(ui::GestureState::Changed, step);
    EXPECT_EQ(m_grid->panDistance(), 0);
    // Negative translations sum the other way, -70 and then -210, and bring the hide notification.
    // It must come once, with the cancelling step included.
    m_grid->panMove(ui::GestureState::Changed, -70);
    m_grid->panMove(ui::GestureState::Changed, -140);
    m_grid->panMove(ui::GestureState::Cancelled, -140);
    EXPECT_EQ(log.names(), (std::vector<std::string>{library::kShowLibraryMasterView, library::kHideLibraryMasterView}));
}

TEST_F(FileGridTests, LaterRowsGetTheirCoversOnlyWhileTheirTileStillStands)
{
    // Cover i is made 30 + i wide, so the width of an image tells whose cover a tile has: 33 for
    // tile 3, 34 for tile 4.
    addFiles(12, 3);
    for (int i = 0; i < 12; ++i)
        writeCover("cover" + std::to_string(i) + ".png", 30 + i, 40);
    showGrid();
    m_application->twoColumns = true;
    post(library::kDisplayTwoColumn, 3);
    EXPECT_TRUE(m_grid->isReadingFiles());
    // The list lands: rows 1-2 at once, rows 3-6 from the workers.
    drainWorkers();
    EXPECT_FALSE(m_grid->isReadingFiles());
    EXPECT_EQ(m_grid->tileAt(3)->productImageView()->image()->size().width, 33);
    // In two columns rows 1-2 are tiles 0 to 3, so tile 4 is the first whose cover comes from a
    // worker. It needs a second drain after the one that landed the list.
    auto later = m_grid->tileAt(4);
    auto placeholder = later->productImageView()->image();
    drainWorkers();
    EXPECT_EQ(later->productImageView()->image()->size().width, 34);

    // A new list while the covers are decoded: the old tiles get nothing.
    later->productImageView()->setImage(nullptr);
    post(library::kDisplayTwoColumn, 3);
    drainWorkers();
    auto fresh = m_grid->tileAt(4);
    // Posted after the tiles have landed but before their covers have. It replaces the tiles, so
    // the covers that finish late must reach neither the older tile nor this one.
    post(library::kDisplayTwoColumn, DataAccessManager::sharedDataModel()->getAllLibFiles());
    drainWorkers();
    EXPECT_EQ(later->productImageView()->image(), nullptr);
    EXPECT_EQ(fresh->productImageView()->image(), nullptr);
    (void)placeholder;
}

// The grid reads a category's list on a worker: a newer list supersedes a read in flight, a
// synchronisation's change ends shown through the list it makes the panel choose again, and a
// grid gone before its read lands gets nothing.
TEST_F(FileGridTests, AListReadInFlightNeverLandsOverANewerOne)
{
    addFiles(4, 3);
    showGrid();
    auto all = m_grid->libfilesArray().size();
    post(library::kDisplayTwoColumn, 3);
    EXPECT_EQ(m_grid->libfilesArray().size(), all) << "the tiles stand until the list lands";
    auto chosen = DataAccessManager::sharedDataModel()->getLibFilesBycatalogId(3);
    // Cut to a single entry so that the two lists can be told apart. It is posted while category 3
    // is still being read; it needs no read itself and ends the one in flight, whose result must
    // then be dropped.
    chosen.resize(1);
    post(library::kDisplayTwoColumn, chosen);
    EXPECT_FALSE(m_grid->isReadingFiles());
    drainWorkers();
    EXPECT_THAT(ids(m_grid->libfilesArray()), ElementsAre(chosen.front()->id));

    auto before = DataAccessManager::sharedDataModel()->getLibFilesBycatalogId(3).size();
    post(library::kDisplayTwoColumn, 3);
    // Runs the workers before the extra file is added, so the first read can't know of it. The
    // second post has to win with the longer list, hence before + 1.
    m_workers->drain();
    addFiles(1, 3, 900);
    post(library::kDisplayTwoColumn, 3);
    drainWorkers();
    EXPECT_EQ(m_grid->libfilesArray().size(), before + 1);
    EXPECT_EQ(m_grid->tilesInGrid().size(), before + 1);

    post(library::kDisplayTwoColumn, -1);
    // Watches the grid while a read is in flight. The window and m_grid give up their references,
    // and if the waiting read held one too, the grid would not be gone.
    std::weak_ptr<LibraryDetailController> gone = m_grid;
    m_window->setRootViewController(nullptr);
    m_grid.reset();
    EXPECT_TRUE(gone.expired());
    // The read finishes with no grid left to take it, and landing must then do nothing.
    drainWorkers();
}

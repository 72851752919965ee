/*
 * Drives the whole library tab, mostly inside a fake shell: its panel, grid, search field,
 * category list and my materials mode. Tests act through the tab's own methods or posted
 * notifications, then compare frames, titles and the logged notifications. Lists, counts and
 * searches are read on the work queue, so a test can leave a read waiting, change something, and
 * land it with drainWorkers() to see which result wins. Two tests at the end of their subjects use
 * no fixture: one for the download manager's adopt() and one for the layout of a category row.
 */
#include "tests/Library/LibraryFixture.h"

#include "Config/ConfigManager.h"
#include "Classes/Library/LibraryCatalogController.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/librarySearchViewcontroller.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/LibraryCatalogCell.h"
#include "Platform/Foundation/UserDefaults.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TableView.h"
#include "Platform/UI/TableViewCell.h"

#include <gmock/gmock.h>

using namespace library_testing;
using testing::ElementsAre;

namespace {

// A log hears only the names it is given, so a post missing from this list would slip past the
// exact comparisons.
const std::vector<std::string> kTabNotices = {library::kReloadLibraryCatalog, library::kShowMyCollection, library::kAddDeleteFileBtn,
    library::kRemoveAllDeleteFileBtn, library::kCollectionReloadLayout, library::kSwitchProductStyle, library::kDisplayTwoColumn,
    library::kDeselectLibraryCatalog};

std::string title(const ui::Button& button)
{
    return button.titleForState(ui::StateNormal);
}

}

class LibraryTabTests : public LibraryFixture {
protected:
    // Stores one configuration row for the client "Demo". Callers do this before showTab(), so
    // that the row is in the store when the tab is built.
    void useNormalLayout()
    {
        auto row = std::make_shared<ConfigEntity>();
        row->_id = "1";
        row->clientid = "Demo";
        row->configType = "left_panel";
        row->desc = "normal";
        ASSERT_TRUE(DataAccessManager::sharedDataModel()->syncConfigData(RecordList<ConfigEntity>{row}));
    }
    // The tab and its panels let go of, then the reads in flight landed: the tab must be gone.
    void dropTabAndLandReads()
    {
        // The weak pointer watches the tab without keeping it alive. The window's root, the shell
        // and the fixture's own pointers are let go first; a reference that outlasts the drained
        // reads then fails the check.
        std::weak_ptr<SaleslibraryController> gone = m_tab;
        m_window->setRootViewController(nullptr);
        m_shell.reset();
        m_tab.reset();
        m_grid.reset();
        drainWorkers();
        EXPECT_TRUE(gone.expired());
    }
    std::shared_ptr<ui::View> shellPanel(int tag) const
    {
        auto view = m_shell->view()->viewWithTag(tag);
        // Only a direct child of the shell's view counts. A view with the tag deeper in the tree
        // gives null, the same as no view.
        return view && view->superview() == m_shell->view() ? view : nullptr;
    }
};

TEST_F(LibraryTabTests, ThePanelsLieOnTheShellOnlyWhileTheTabIsSelected)
{
    showTab();
    auto panel = shellPanel(SaleslibraryController::kPanelTag);
    auto grid = shellPanel(SaleslibraryController::kGridTag);
    ASSERT_TRUE(panel && grid);
    EXPECT_EQ(panel->frame(), (gfx::Rect{0, 0, 270, 768}));
    // The grid starts 64 points down and ends at 702 of the 768, while the panel takes the full
    // height.
    EXPECT_EQ(grid->frame(), (gfx::Rect{0, 64, 1024, 638}));
    const auto& subviews = m_shell->view()->subviews();
    // Later subviews lie on top, so the grid has to come before the panel, which overlaps its left
    // 270 points.
    EXPECT_LT(std::find(subviews.begin(), subviews.end(), grid), std::find(subviews.begin(), subviews.end(), panel));
    EXPECT_TRUE(m_tab->grid()->isViewLoaded() && m_tab->grid()->isAppeared());

    selectTab(1);
    EXPECT_FALSE(shellPanel(SaleslibraryController::kPanelTag));
    EXPECT_FALSE(shellPanel(SaleslibraryController::kGridTag));
    EXPECT_FALSE(m_tab->grid()->isAppeared());
    // The panel is toggled while it is off the shell. The new state has to survive until the tab
    // is chosen again, when x = -245 leaves 25 of its 270 points in sight.
    m_tab->ControlMasterClicked();
    m_driver->advance(1);
    selectTab(4);
    EXPECT_EQ(shellPanel(SaleslibraryController::kPanelTag)->frame().origin.x, -245);
    EXPECT_TRUE(m_tab->grid()->isAppeared());
}

TEST_F(LibraryTabTests, ShowingTheGridRefreshesTheFileTableAndThePanelReloadsAfterASynchronisation)
{
    core::UserDefaults::standard().set("Demo-FileSynced", "synced");
    ConfigManager::sharedInstance()->flagDic()["Needreloadlibrary"] = "YES";
    showTab();
    EXPECT_TRUE(pumpUntil([&] { return !requests("syncData").empty(); }));
    // Showing the tab uses the request up: the flag goes back to NO, so another showing does not
    // reload for the same reason.
    EXPECT_EQ(ConfigManager::sharedInstance()->flagDic()["Needreloadlibrary"], "NO");
    // The refresh is waited out, so that its replies do not run into the teardown.
    ASSERT_TRUE(pumpUntil([&] { return !m_grid->isRefreshing(); }));
}

TEST_F(LibraryTabTests, TogglingThePanelTwiceComesBackToTheShownFramesWithTheTitleRaised)
{
    showTab();
    // The title starts at 7 and stands at 5 after two toggles, so the shown state it returns to
    // differs from the first by this one detail.
    EXPECT_EQ(m_tab->titleLabel()->frame().origin.y, 7);
    NotificationLog log(kTabNotices);
    m_tab->ControlMasterClicked();
    m_driver->advance(1);
    EXPECT_TRUE(m_tab->isMasterViewHiddened());
    EXPECT_EQ(m_tab->searchBar()->frame(), (gfx::Rect{55, 3, 220, 34}));
    EXPECT_EQ(m_grid->productShowView()->frame(), (gfx::Rect{0, 0, 1024, 638}));
    EXPECT_EQ(m_tab->masterController()->view()->frame().origin.x, -250);
    EXPECT_FALSE(m_application->twoColumns);
    m_tab->ControlMasterClicked();
    m_driver->advance(1);
    EXPECT_FALSE(m_tab->isMasterViewHiddened());
    EXPECT_EQ(m_tab->ControlMasterBtn()->frame(), (gfx::Rect{260, 5, 34, 34}));
    // The search bar moves from 55 back to 300, a distance of 245, the same distance the hidden
    // panel moves off the shell.
    EXPECT_EQ(m_tab->searchBar()->frame(), (gfx::Rect{300, 3, 220, 34}));
    // The shown panel takes 270 points and the grid narrows to 754, together the 1024 it fills
    // when the panel is hidden.
    EXPECT_EQ(m_grid->productShowView()->frame(), (gfx::Rect{270, 0, 754, 638}));
    EXPECT_EQ(m_tab->titleLabel()->frame(), (gfx::Rect{484, 5, 300, 30}));
    EXPECT_TRUE(m_application->twoColumns);
    EXPECT_EQ(log.names(), (std::vector<std::string>{library::kSwitchProductStyle, library::kSwitchProductStyle}));
    // The order and number of the moves are left open; only both values have to occur.
    EXPECT_THAT(m_shell->moves, testing::IsSupersetOf({true, false}));
    // The grid's swipes act only from the other state.
    core::NotificationCenter::defaultCenter().post(library::kShowLibraryMasterView);
    EXPECT_FALSE(m_tab->isMasterViewHiddened());
    core::NotificationCenter::defaultCenter().post(library::kHideLibraryMasterView);
    EXPECT_TRUE(m_tab->isMasterViewHiddened());
}

TEST_F(LibraryTabTests, TheFullWidthLayoutKeepsTheGridWideAndNeverHidesThePanelInItsRequests)
{
    useNormalLayout();
    showTab();
    m_tab->ControlMasterClicked();
    m_driver->advance(1);
    m_tab->ControlMasterClicked();
    m_driver->advance(1);
    // In this layout the grid is shifted by 270 but not narrowed, so its right edge lies at 1294
    // instead of 1024.
    EXPECT_EQ(m_grid->productShowView()->frame(), (gfx::Rect{270, 0, 1024, 638}));
    m_tab->ControlMasterClicked();
    m_driver->advance(1);
    NotificationLog log({library::kShowMyCollection});
    m_tab->btncolectionClicked();
    ASSERT_EQ(log.entries.size(), 1u);
    // After the third toggle the panel is hidden, yet ishide stays 0. In the usual layout the same
    // state sends 1, as the test of modes and editing shows.
    EXPECT_EQ(std::any_cast<library::Collection>(log.entries[0].object).at("ishide"), 0);
}

TEST_F(LibraryTabTests, ModesAndEditingPostTheirNotificationsInOrder)
{
    // A copy on the device gives my materials a document to show and to edit.
    writeDocument("guide.pdf", PublicFunction::PdfDocument);
    showTab();
    NotificationLog log({library::kReloadLibraryCatalog, library::kShowMyCollection, library::kAddDeleteFileBtn,
        library::kRemoveAllDeleteFileBtn, library::kCollectionReloadLayout});
    m_tab->btncolectionClicked();
    EXPECT_TRUE(m_tab->showStatus());
    EXPECT_FALSE(m_tab->deleteFileBtn()->isHidden());
    EXPECT_EQ(title(*m_tab->deleteFileBtn()), "Edit");
    // Further posts may follow, so the first two are checked by position and the total only as a
    // minimum.
    ASSERT_GE(log.entries.size(), 2u);
    EXPECT_EQ(log.entries[0].name, library::kReloadLibraryCatalog);
    EXPECT_TRUE(std::any_cast<bool>(log.entries[0].object));
    EXPECT_EQ(log.entries[1].name, library::kShowMyCollection);
    EXPECT_EQ(std::any_cast<library::Collection>(log.entries[1].object), (library::Collection{{"ishide", 0}, {"showStatus", 1}, {"tag", -1}}));
    // The my materials button rests for one second after a press; 1.1 seconds outlast it.
    m_driver->advance(1.1);

    log.entries.clear();
    m_tab->btnDeleteFile();
    // The tag records which of its two states the button is in, and the title after a language
    // change has to agree with it.
    EXPECT_EQ(m_tab->deleteFileBtn()->tag(), SaleslibraryController::kEditingTag);
    EXPECT_TRUE(m_application->editing);
    EXPECT_EQ(log.names(), std::vector<std::string>{library::kAddDeleteFileBtn});
    // A language change keeps "DONE".
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    EXPECT_EQ(title(*m_tab->deleteFileBtn()), Language::stringWithName("DONE"));
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    // Showing or hiding the panel while editing puts the delete buttons back.
    {
        NotificationLog panel({library::kSwitchProductStyle, library::kAddDeleteFileBtn});
        // This hides the panel and it stays hidden, which is why the request further down carries
        // ishide 1 where the first one had 0.
        m_tab->ControlMasterClicked();
        EXPECT_EQ(panel.names(), (std::vector<std::string>{library::kSwitchProductStyle, library::kAddDeleteFileBtn}));
        m_driver->advance(1);
    }

    log.entries.clear();
    m_tab->btnDeleteFile();
    EXPECT_FALSE(m_application->editing);
    // The tab answers "collectionreloadLayout" before an observer registered after it hears it.
    EXPECT_EQ(log.names(), (std::vector<std::string>{library::kRemoveAllDeleteFileBtn, library::kReloadLibraryCatalog,
                               library::kShowMyCollection, library::kCollectionReloadLayout}));
    EXPECT_EQ(std::any_cast<library::Collection>(log.entries[2].object), (library::Collection{{"ishide", 1}, {"showStatus", 1}, {"tag", -1}}));

    // Leaving my materials while editing ends editing without removing the buttons.
    m_tab->btnDeleteFile();
    log.entries.clear();
    m_tab->btncolectionClicked();
    EXPECT_FALSE(m_application->editing);
    EXPECT_TRUE(m_tab->deleteFileBtn()->isHidden());
    auto names = log.names();
    // Other posts are allowed on leaving, so only the absence of the removal is checked. The names
    // are read once, which makes begin and end belong to the same vector.
    EXPECT_EQ(std::count(names.begin(), names.end(), library::kRemoveAllDeleteFileBtn), 0);
    m_driver->advance(1.1);
    m_tab->btncolectionClicked();
    // Entering again must start from Edit, although the mode was last left in the middle of
    // editing.
    EXPECT_EQ(title(*m_tab->deleteFileBtn()), "Edit");
    EXPECT_EQ(m_tab->deleteFileBtn()->tag(), SaleslibraryController::kEditTag);
}

TEST_F(LibraryTabTests, TheMyMaterialsButtonRestsForASecond)
{
    showTab();
    m_tab->btncolectionClicked();
    EXPECT_FALSE(m_tab->colectionBtn()->isEnabled());
    EXPECT_EQ(title(*m_tab->colectionBtn()), Language::stringWithName("LOADING"));
    // The two steps straddle the limit: at 0.9 seconds the button still rests, at 1.1 it is back.
    m_driver->advance(0.9);
    EXPECT_FALSE(m_tab->colectionBtn()->isEnabled());
    m_driver->advance(0.2);
    EXPECT_TRUE(m_tab->colectionBtn()->isEnabled());
    // The button names the mode a press would lead to, whereas the title names the mode now shown.
    EXPECT_EQ(title(*m_tab->colectionBtn()), Language::stringWithName("SALES_LIBRARY"));
    EXPECT_EQ(m_tab->titleLabel()->text(), Language::stringWithName("MYMATERIALS"));
}

TEST_F(LibraryTabTests, TheSearchListsMatchingTitlesInOrderAndFollowsTheMode)
{
    addFiles(3, 1);
    showTab();
    auto titles = [](const library::FileList& files) {
        std::vector<std::string> found;
        for (const auto& file : files)
            found.push_back(file->title.value_or(""));
        return found;
    };
    // Case is ignored, and "doc" below matches inside "Z Document 000", so a match need not begin
    // the title.
    EXPECT_THAT(titles(m_tab->searchResult("sHoW")), ElementsAre("Showroom Tour"));
    EXPECT_THAT(titles(m_tab->searchResult("S")), ElementsAre("Season Slides", "Showroom Tour"));
    EXPECT_THAT(titles(m_tab->searchResult("doc")), ElementsAre("Z Document 000", "Z Document 001", "Z Document 002"));
    // An empty text matches everything: three sample files and the three added make six.
    EXPECT_EQ(m_tab->searchResult("").size(), 6u);
    EXPECT_TRUE(m_tab->searchResult("zzz").empty());
    // One copy is enough to tell the modes apart: in my materials "s" finds Season Slides but no
    // longer Showroom Tour, which has no copy.
    writeDocument("season slides.pptx", PublicFunction::KeynoteDocument);
    m_tab->btncolectionClicked();
    EXPECT_THAT(titles(m_tab->searchResult("s")), ElementsAre("Season Slides"));
    // An empty text is not narrowed by the mode: all six files come back, not just the one with a
    // copy.
    EXPECT_EQ(m_tab->searchResult("").size(), 6u);
}

// The search reads on a worker: keystrokes faster than its reads show the last text's results
// only, and a tab left before its read lands shows none.
TEST_F(LibraryTabTests, OnlyTheLastKeystrokesSearchShowsAndNoneAfterTheTabWent)
{
    addFiles(3, 1);
    showTab();
    auto listed = [&] {
        std::vector<std::string> found;
        // The popover is fetched anew on each call, because a later search puts another in its
        // place. One must exist by then.
        auto list = std::dynamic_pointer_cast<librarySearchViewcontroller>(m_tab->popresult()->contentViewController());
        for (const auto& file : list->searchFilestArray())
            found.push_back(file->title.value_or(""));
        return found;
    };
    // Four searches are queued before one runs. The first three texts match Showroom Tour, so its
    // absence after the drain shows that their results were dropped.
    for (const char* text : {"s", "sh", "sho", "doc"})
        m_tab->textDidChange(*m_tab->searchBar(), text);
    EXPECT_FALSE(m_tab->popresult()) << "nothing shows before a read lands";
    drainWorkers();
    EXPECT_FALSE(m_tab->isSearching());
    EXPECT_THAT(listed(), ElementsAre("Z Document 000", "Z Document 001", "Z Document 002"));
    auto shown = m_tab->popresult();
    m_tab->textDidChange(*m_tab->searchBar(), "show");
    drainWorkers();
    EXPECT_NE(m_tab->popresult(), shown);
    EXPECT_FALSE(shown->isPopoverVisible()) << "the newest popover replaces the last";
    EXPECT_THAT(listed(), ElementsAre("Showroom Tour"));

    shown = m_tab->popresult();
    m_tab->textDidChange(*m_tab->searchBar(), "season");
    // Leaving the tab gives up the search while its read is queued. When the read lands, the old
    // popover stays in place and still lists the result for "show".
    selectTab(1);
    EXPECT_FALSE(m_tab->isSearching());
    drainWorkers();
    EXPECT_EQ(m_tab->popresult(), shown);
    EXPECT_THAT(listed(), ElementsAre("Showroom Tour"));

    selectTab(4);
    // This time a search is waiting when the tab itself is released, so its read has to land
    // without a tab to report to.
    m_tab->textDidChange(*m_tab->searchBar(), "season");
    dropTabAndLandReads();
}

// Escape closes the results while the search of a later keystroke is still reading: its results
// do not come back once they land.
TEST_F(LibraryTabTests, ResultsClosedByEscapeStayClosedWhenALaterSearchLands)
{
    showTab();
    ASSERT_TRUE(m_driver->tap(m_tab->searchBar()));
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("s"));
    drainWorkers();
    ASSERT_TRUE(m_tab->popresult() && m_tab->popresult()->isPopoverVisible());
    // The Backspace changes the text and so queues a search, and Escape arrives before a drain
    // could land it.
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<Backspace><Escape>"));
    EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty());
    // With the results already closed, this second Escape is left to the field, which must have
    // lost the focus by the end.
    ASSERT_TRUE(m_driver->typeOnPhysicalKeyboard("<Escape>"));
    drainWorkers();
    m_driver->settle();
    EXPECT_TRUE(ui::PopoverController::visiblePopovers().empty());
    EXPECT_FALSE(m_tab->isSearching());
    EXPECT_FALSE(m_tab->searchBar()->isFirstResponder());
}

TEST_F(LibraryTabTests, ATypedTextOpensTheResultsUnderTheFieldAndAChoiceGoesToTheGrid)
{
    showTab();
    m_tab->textDidChange(*m_tab->searchBar(), "zzz");
    EXPECT_TRUE(m_tab->isSearching());
    drainWorkers();
    auto popover = m_tab->popresult();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    auto list = std::dynamic_pointer_cast<librarySearchViewcontroller>(popover->contentViewController());
    ASSERT_TRUE(list);
    // No match still opens the popover, with one row that carries the no-result text in place of a
    // file.
    EXPECT_EQ(list->tableView()->numberOfRowsInSection(0), 1);
    EXPECT_EQ(list->cellForRowAtIndexPath(*list->tableView(), {0, 0})->textLabel()->text(), Language::stringWithName("NORESULT"));
    // The anchor follows the field: 420 while the panel is shown, 185 below once it is hidden.
    EXPECT_EQ(m_tab->searchAnchor().origin.x, 420);

    m_tab->ControlMasterClicked();
    m_driver->advance(1);
    m_tab->textDidChange(*m_tab->searchBar(), "guide");
    drainWorkers();
    EXPECT_FALSE(popover->isPopoverVisible());
    popover = m_tab->popresult();
    EXPECT_EQ(m_tab->searchAnchor().origin.x, 185);
    list = std::dynamic_pointer_cast<librarySearchViewcontroller>(popover->contentViewController());
    // The log starts after the searches, so it holds only what the choice posts.
    NotificationLog log(kTabNotices);
    list->didSelectRowAtIndexPath(*list->tableView(), {0, 0});
    EXPECT_FALSE(popover->isPopoverVisible());
    // The chosen file goes to the grid first, as a list of one; then the category is deselected,
    // which the two -1 values below confirm.
    ASSERT_EQ(log.names(), (std::vector<std::string>{library::kSwitchProductStyle, library::kDeselectLibraryCatalog}));
    EXPECT_EQ(std::any_cast<library::FileList>(log.entries[0].object).size(), 1u);
    EXPECT_EQ(m_grid->libfilesArray().size(), 1u);
    EXPECT_EQ(m_tab->catalog()->clickIndex(), -1);
    EXPECT_EQ(m_tab->catalog()->selectRow(), -1);
}

TEST_F(LibraryTabTests, TheCategoriesCountTheirDocumentsInEachMode)
{
    addFiles(5, 2);
    writeDocument("doc0.pdf", PublicFunction::PdfDocument);
    writeDocument("doc1.pdf", PublicFunction::PdfDocument);
    // A document of no published category counts nowhere.
    addFiles(1, 9, 300);
    showTab();
    auto catalog = m_tab->catalog();
    auto table = catalog->catatable();
    // Cells are requested from the controller for every row, so the texts show the counts it holds
    // now and do not depend on what is on screen.
    auto counts = [&] {
        std::vector<std::string> found;
        for (int row = 0; row < table->numberOfRowsInSection(0); ++row)
            found.push_back(std::dynamic_pointer_cast<LibraryCatalogCell>(catalog->cellForRowAtIndexPath(*table, {0, row}))->lbcount()->text());
        return found;
    };
    // The first row counts all published categories: the three sample files plus five make 8,
    // split into 2 and 6. File 300, in category 9, is missing from the total too.
    EXPECT_THAT(counts(), ElementsAre("(8)", "(2)", "(6)"));
    // Both modes count on a worker; a mode change back before my materials' count lands wins.
    auto& center = core::NotificationCenter::defaultCenter();
    center.post(library::kReloadLibraryCatalog, true);
    EXPECT_TRUE(catalog->isCounting());
    center.post(library::kReloadLibraryCatalog, false);
    EXPECT_TRUE(catalog->isCounting());
    drainWorkers();
    EXPECT_THAT(counts(), ElementsAre("(8)", "(2)", "(6)"));
    center.post(library::kReloadLibraryCatalog, true);
    drainWorkers();
    // Both copies belong to category 2. File 300 is also named doc0.pdf, since addFiles() names by
    // index, but its category keeps it out here as well.
    EXPECT_THAT(counts(), ElementsAre("(2)", "(0)", "(2)"));
    // A copy that came since is counted when the panel appears again.
    writeDocument("doc2.pdf", PublicFunction::PdfDocument);
    selectTab(1);
    selectTab(4);
    drainWorkers();
    EXPECT_THAT(counts(), ElementsAre("(3)", "(0)", "(3)"));

    NotificationLog log({library::kDisplayTwoColumn});
    catalog->didSelectRowAtIndexPath(*table, {0, 0});
    // The first row is selected already, and choosing it again posts nothing.
    EXPECT_TRUE(log.entries.empty());
    catalog->didSelectRowAtIndexPath(*table, {0, 2});
    catalog->didSelectRowAtIndexPath(*table, {0, 0});
    ASSERT_EQ(log.entries.size(), 2u);
    // The post carries the category's id, here 2, and -1 stands for all files.
    EXPECT_EQ(std::any_cast<int>(log.entries[0].object), 2);
    EXPECT_EQ(std::any_cast<int>(log.entries[1].object), -1);
}

// The download manager's scan of the device's copies runs on the grid's first read; the tab's
// first pass makes no manager, and the tiles show the copies once the read lands.
TEST_F(LibraryTabTests, TheFirstOpenScansTheCopiesOnTheGridsReadAndLeavingMidReadKeepsIt)
{
    addFiles(3, 1);
    writeDocument("doc1.pdf", PublicFunction::PdfDocument);
    // Keeps the grid's first read waiting after showTab(), so the state before it lands can be
    // seen.
    m_landReadsOnSelect = false;
    showTab();
    EXPECT_TRUE(m_grid->isReadingFiles());
    // existingInstance() only looks. Calling sharedInstance() would make the manager and defeat
    // the check.
    EXPECT_FALSE(SaleslibraryModel::existingInstance()) << "no scan on the first pass";
    EXPECT_TRUE(m_grid->tilesInGrid().empty());
    selectTab(1);
    drainWorkers();
    auto model = SaleslibraryModel::existingInstance();
    ASSERT_TRUE(model);
    // addFiles(3, 1) numbers its files 100 to 102 with names from doc0, so doc1.pdf is the copy of
    // file 101.
    EXPECT_TRUE(model->isExists(101));
    EXPECT_FALSE(model->isExists(100));
    EXPECT_EQ(model->callBackCount(), 1u) << "the grid hears the downloads";
    selectTab(4);
    drainWorkers();
    EXPECT_EQ(SaleslibraryModel::existingInstance(), model) << "no second scan";
    EXPECT_EQ(m_grid->tilesInGrid().size(), m_grid->libfilesArray().size());
    auto tiles = m_grid->tilesInGrid();
    // The tiles are kept in a local, so the iterator found here stays valid for the checks after
    // it.
    auto present = std::ranges::find_if(tiles, [](const auto& tile) { return tile->fileid() == 101; });
    ASSERT_NE(present, tiles.end());
    EXPECT_EQ((*present)->fileviewBtn()->iconType(), LibraryDetailCell::presentKind((*present)->strType(), IconButton::ViewPresentationAlike));
}

// A manager made while the read was in flight has counted what happened since: it stays. A sync
// that files new documents meanwhile shows through the list the panel chooses again, and a tab
// gone before its read lands makes no manager.
TEST_F(LibraryTabTests, ChangesWhileTheFirstReadIsInFlightWinAndAGoneTabMakesNoManager)
{
    addFiles(3, 1);
    writeDocument("doc1.pdf", PublicFunction::PdfDocument);
    m_landReadsOnSelect = false;
    showTab();
    // Only the queue is drained, not the main loop: the scan has run but its result has not
    // landed, so the manager made on the next line comes first.
    m_workers->drain();
    auto made = SaleslibraryModel::sharedInstance();
    // The scan saw doc1.pdf and still lists 101. If it replaced this manager on landing, the file
    // would count as present again.
    made->removeExistsFiles(101);
    addFiles(1, 1, 900);
    // Choosing all files again starts a newer read, which includes file 900; the list read earlier
    // lacks it and must not win.
    core::NotificationCenter::defaultCenter().post(library::kDisplayTwoColumn, -1);
    drainWorkers();
    EXPECT_EQ(SaleslibraryModel::existingInstance(), made);
    EXPECT_FALSE(made->isExists(101));
    // The grid has to register with the manager it finds, and exactly once.
    EXPECT_EQ(made->callBackCount(), 1u);
    EXPECT_EQ(m_grid->libfilesArray().size(), DataAccessManager::sharedDataModel()->getAllLibFiles().size());
    EXPECT_TRUE(std::ranges::any_of(m_grid->libfilesArray(), [](const auto& file) { return file->id == 900; }));

    // A second tab is built without a manager. Reads are still not landed on selection, so its
    // first one is waiting when the tab is released.
    SaleslibraryModel::freeInstance();
    showTab();
    dropTabAndLandReads();
    EXPECT_FALSE(SaleslibraryModel::existingInstance());
}

TEST(LibraryDownloadManager, AScanForAnotherClientFolderMakesNothing)
{
    SaleslibraryModel::freeInstance();
    // adopt() receives the scanned folder along with the ids and turns down one that is not the
    // current client's. A scan finishing after a change of client therefore cannot fill the new
    // client's manager.
    EXPECT_FALSE(SaleslibraryModel::adopt("/nowhere/else", {1, 2}));
    EXPECT_FALSE(SaleslibraryModel::existingInstance());
}

TEST_F(LibraryTabTests, WithoutCategoriesThePanelHasNoRowsAndItsReloadPostsOnlyTheAllFiles)
{
    useNormalLayout();
    // The rows are deleted straight in the store and before showTab(), so the panel finds no
    // category on its first read.
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate("delete from kalvoria_library_category"));
    showTab();
    // Even the row for all files is absent when there are no categories.
    EXPECT_EQ(m_tab->catalog()->catatable()->numberOfRowsInSection(0), 0);
    // The flag is set after the first showing, so the reload falls on the return to the tab, where
    // the log can hear it.
    ConfigManager::sharedInstance()->flagDic()["Needreloadlibrary"] = "YES";
    NotificationLog log({library::kDisplayTwoColumn, library::kSwitchProductStyle});
    selectTab(1);
    selectTab(4);
    // The style switch is logged as well, so that this comparison also proves it was not posted.
    ASSERT_EQ(log.names(), std::vector<std::string>{library::kDisplayTwoColumn});
    EXPECT_EQ(std::any_cast<int>(log.entries[0].object), -1);
}

// The count shows whole up to six digits, also when the row's font changes after its text; the
// title ends before it, and a short count leaves both at the row's usual frames.
TEST(LibraryCatalogRow, ShowsTheWholeCountAndEndsTheTitleBeforeIt)
{
    LibraryCatalogCell cell(ui::TableViewCellStyle::Default, "Cell");
    ui::Label& title = *cell.lbTitle();
    ui::Label& count = *cell.lbcount();
    // Measures a label with room to spare, giving the width its text needs uncut.
    auto whole = [](const ui::Label& label) { return label.sizeThatFits({1e4, 20}).width; };
    // The text is set before the row's kind, so the cell has to measure again when
    // setIsFirstLine() changes the font.
    count.setText("(100000)");
    for (bool first : {true, false}) {
        cell.setIsFirstLine(first);
        if (!first)
            title.setText("Documents");
        // The right edge stays at 215, which is 170 + 45 in the usual frame. A wider count grows
        // to the left, and the title gives up that width.
        EXPECT_EQ(count.frame().maxX(), 215) << first;
        EXPECT_GE(count.frame().size.width, whole(count)) << first;
        EXPECT_GT(count.frame().size.width, 45) << first;
        EXPECT_EQ(title.frame().maxX(), count.frame().minX()) << first;
        EXPECT_GE(title.frame().size.width, whole(title)) << first;
    }

    title.setText("Brochures, price lists and technical sheets");
    EXPECT_LE(title.frame().maxX(), count.frame().minX());
    // A title too long for the space left is cut short instead of running under the count.
    EXPECT_LT(title.frame().size.width, whole(title));

    count.setText("(12)");
    // A short count returns both labels to their usual frames, where the title's 10 + 160 meets
    // the count's left edge at 170.
    EXPECT_EQ(count.frame(), gfx::Rect(170, 20, 45, 20));
    EXPECT_EQ(title.frame(), gfx::Rect(10, 20, 160, 20));
}

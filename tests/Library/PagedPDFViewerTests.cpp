/*
 * Runs the whole PDF viewer inside a navigation controller, against real PDF files written to a
 * temporary folder. A test opens a file, acts through taps, touches or direct calls, advances the
 * driver's clock so that animations and delays finish, and then reads the viewer's pages, offsets
 * and bars. Saved page numbers are checked by loading a fresh record from the same path. Mail,
 * printing and link opening go to recording or local test services, which must be in place before
 * the step that looks for them.
 */
#include "tests/Library/ViewerFixture.h"

#include "Classes/Library/PagedPDFViewController.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Core/KalvoriaApplication.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/Services/CupsPrintBackend.h"
#include "Platform/Services/PrintOptionsViewController.h"
#include "Core/Language.h"

#include <iterator>

#include <fstream>

namespace fs = std::filesystem;

namespace {

// Closes the viewer as its owner would, by popping it, and counts the requests so a test can tell
// that exactly one was made.
class ClosingOpener : public PagedPDFViewControllerDelegate {
public:
    std::weak_ptr<ui::NavigationController> navigation;
    int closed = 0;
    void dismissPagedPDFViewController(PagedPDFViewController&) override
    {
        ++closed;
        // The navigation controller is held weakly, so this delegate does not keep it alive; if it
        // is gone, the request is still counted but nothing is popped.
        if (auto nav = navigation.lock())
            (void)nav->popViewController(true);
    }
};

class PagedPDFViewerTest : public ViewerTest {
protected:
    // Writing to a name already used replaces that file, which is how a document can get shorter
    // between two openings.
    fs::path makePdf(int pages, const std::string& name = "catalogue.pdf")
    {
        fs::path file = folder.path() / name;
        media_testing::writePdf(file, pages);
        return file;
    }

    // Opens the file as the library does and waits for the first show.
    std::shared_ptr<PagedPDFViewController> open(const fs::path& file)
    {
        auto record = media::PagedPDFDocument::withDocumentFilePath(file);
        EXPECT_TRUE(record);
        // The member now refers to the newest viewer. An earlier one is not popped here, so tests
        // that need it gone pop it themselves.
        viewer = PagedPDFViewController::initWithPagedPDFDocument(record);
        opener_ = std::make_shared<ClosingOpener>();
        opener_->navigation = navigation;
        viewer->setDelegate(opener_);
        navigation->pushViewController(viewer, false);
        driver->advance(0.1);
        return viewer;
    }

    // Lists the pages that have a content view at this moment, in the map's order, which the tests
    // compare with ascending lists.
    std::vector<int> heldPages() const
    {
        std::vector<int> pages;
        for (const auto& [page, view] : viewer->contentViews())
            pages.push_back(page);
        return pages;
    }
    // Width of one page's place in the scroll view; the expected offsets and content widths are
    // multiples of it.
    double slot() const { return viewer->theScrollView()->bounds().width(); }
    gfx::Point centre() const { return {512, 384}; }
    // True when both bars are hidden; one visible bar is enough to make it false.
    bool barsHidden() const { return viewer->mainToolbar()->isHidden() && viewer->mainPagebar()->isHidden(); }

    std::shared_ptr<PagedPDFViewController> viewer;
    std::shared_ptr<ClosingOpener> opener_;
};

}

TEST_F(PagedPDFViewerTest, TheWindowOfPagesAndTheOffsetFollowThePage)
{
    // At most three pages are held, and the window shifts at the ends so the current page stays
    // inside it. Page 5 of 10 holds 4, 5, 6 and sits one slot in; page 10 holds 8, 9, 10 and sits
    // two slots in.
    struct Case {
        int pages;
        int page;
        std::vector<int> held;
        int offsetSlots;
    };
    const Case cases[] = {
        {1, 1, {1}, 0},          {2, 1, {1, 2}, 0},       {2, 2, {1, 2}, 1},     {3, 2, {1, 2, 3}, 1},
        {3, 3, {1, 2, 3}, 2},    {10, 1, {1, 2, 3}, 0},   {10, 5, {4, 5, 6}, 1}, {10, 10, {8, 9, 10}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pages) + " pages, page " + std::to_string(c.page));
        open(makePdf(c.pages, "doc" + std::to_string(c.pages) + ".pdf"));
        ASSERT_TRUE(viewer->isVisible());
        // The page is set explicitly, so the case does not depend on the page at which the file
        // happened to open.
        viewer->showDocumentPage(c.page);
        EXPECT_EQ(viewer->currentPage(), c.page);
        EXPECT_EQ(heldPages(), c.held);
        EXPECT_EQ(viewer->theScrollView()->contentOffset().x, c.offsetSlots * slot());
        EXPECT_EQ(viewer->theScrollView()->contentSize().width, slot() * std::min(c.pages, 3));
        EXPECT_EQ(viewer->document()->pageNumber(), c.page);
        for (const auto& [page, view] : viewer->contentViews())
            EXPECT_EQ(view->tag(), page);
        viewer->showDocumentPage(c.pages + 1);
        viewer->showDocumentPage(0);
        EXPECT_EQ(viewer->currentPage(), c.page) << "pages outside the document are ignored";
        (void)navigation->popViewController(false);
        driver->advance(1);
    }
}

TEST_F(PagedPDFViewerTest, ARestoredPageOpensAndAShorterFileOpensOnAPageItHas)
{
    fs::path file = makePdf(10);
    auto record = media::PagedPDFDocument::withDocumentFilePath(file);
    record->setPageNumber(7);
    ASSERT_TRUE(record->archiveDocument());
    open(file);
    EXPECT_EQ(viewer->currentPage(), 7);
    EXPECT_EQ(heldPages(), (std::vector<int>{6, 7, 8}));
    (void)navigation->popViewController(false);
    driver->advance(1);

    // Page 9 is saved first and the file is cut to four pages afterwards, so the stored number is
    // beyond the end when the viewer reads it. It must fall back to the last page, 4.
    record->setPageNumber(9);
    ASSERT_TRUE(record->archiveDocument());
    media_testing::writePdf(file, 4);
    open(file);
    EXPECT_EQ(viewer->currentPage(), 4);
    EXPECT_EQ(heldPages(), (std::vector<int>{2, 3, 4}));
}

TEST_F(PagedPDFViewerTest, StepsTurnOnePageAtATimeAndADragNeverLeavesThemStuck)
{
    open(makePdf(5));
    driver->tap(gfx::Point{1000, 384});
    driver->advance(1);
    EXPECT_EQ(viewer->currentPage(), 2) << "the right strip turns forward";
    // The second call comes before the clock moves, while the first step is still running. If both
    // counted, the page would go from 2 to 4.
    viewer->incrementPageNumber();
    viewer->incrementPageNumber();
    driver->advance(1);
    EXPECT_EQ(viewer->currentPage(), 3) << "a step asked for during a step is ignored";
    driver->tap(gfx::Point{20, 384});
    driver->advance(1);
    EXPECT_EQ(viewer->currentPage(), 2) << "the left strip turns back";

    viewer->incrementPageNumber();
    // Calls the scroll callback directly, so the drag starts at a known moment in the middle of
    // the step. A nonzero tag marks a running step; if the drag left it set, later steps would be
    // ignored.
    viewer->scrollViewWillBeginDragging(*viewer->theScrollView());
    EXPECT_EQ(viewer->theScrollView()->tag(), 0) << "a drag takes over the step";
    driver->advance(1);
    viewer->incrementPageNumber();
    EXPECT_NE(viewer->theScrollView()->tag(), 0) << "paging goes on after the interrupted step";
    driver->advance(1);

    open(makePdf(1, "single.pdf"));
    driver->tap(gfx::Point{1000, 384});
    driver->advance(1);
    EXPECT_EQ(viewer->currentPage(), 1);
    EXPECT_EQ(viewer->theScrollView()->contentOffset().x, 0);
}

TEST_F(PagedPDFViewerTest, ASwipeSettlesOnThePageItShows)
{
    open(makePdf(5));
    // Moves 600 points to the left across a page 1024 points wide, well over half, and ends on the
    // next page.
    driver->swipe({800, 400}, {200, 400});
    driver->advance(2);
    EXPECT_EQ(viewer->currentPage(), 2);
    EXPECT_EQ(heldPages(), (std::vector<int>{1, 2, 3}));
}

TEST_F(PagedPDFViewerTest, TouchesHideTheBarsAndALaterTapBringsThemBack)
{
    open(makePdf(3));
    ASSERT_FALSE(barsHidden());
    driver->tap(centre());
    driver->advance(0.5);
    EXPECT_TRUE(barsHidden()) << "the touch hid them and the tap came too soon to show them";
    // Together with the half second above, this puts the next tap past the 0.75 s that must follow
    // hiding before a tap shows the bars again.
    driver->advance(1);
    driver->tap(centre());
    driver->advance(0.5);
    EXPECT_FALSE(barsHidden()) << "a tap 0.75 s after hiding shows them";

    driver->tap(gfx::Point{512, 46});
    driver->advance(0.5);
    EXPECT_FALSE(barsHidden()) << "a single touch near an edge does not hide them";
    // Both fingers are close to a side edge, where a single touch would not hide the bars, so the
    // result comes from their number and not their position.
    window->sendTouch(1, ui::TouchPhase::Began, {20, 384});
    window->sendTouch(2, ui::TouchPhase::Began, {1004, 384});
    window->sendTouch(1, ui::TouchPhase::Ended, {20, 384});
    window->sendTouch(2, ui::TouchPhase::Ended, {1004, 384});
    driver->advance(0.5);
    EXPECT_TRUE(barsHidden()) << "several fingers always count";
    driver->advance(1);
    driver->tap(gfx::Point{512, 30});
    driver->advance(0.5);
    EXPECT_FALSE(barsHidden()) << "a tap in the top band shows hidden bars";
}

TEST_F(PagedPDFViewerTest, ADoubleTapCyclesThePagesZoom)
{
    open(makePdf(2));
    auto page = viewer->contentViews().at(1);
    window->sendTouch(1, ui::TouchPhase::Began, centre());
    window->sendTouch(1, ui::TouchPhase::Ended, centre());
    // The second touch follows after 0.05 s, close enough to be taken as one double tap and not
    // two single ones.
    driver->advance(0.05);
    window->sendTouch(2, ui::TouchPhase::Began, centre());
    window->sendTouch(2, ui::TouchPhase::Ended, centre());
    driver->advance(1);
    EXPECT_GT(page->zoomScale(), 1);
    // Starts from the upper limit without animation, so the next increment has nowhere to go but
    // back to 1.
    page->setZoomScale(page->maximumZoomScale(), false);
    page->zoomIncrement();
    driver->advance(1);
    EXPECT_EQ(page->zoomScale(), 1) << "at the largest scale it goes back to the smallest";
}

TEST_F(PagedPDFViewerTest, LinksOpenByScheme)
{
    open(makePdf(4));
    std::vector<std::string> lines;
    auto previous = core::Log::setCapture([&lines](const std::string& line) { lines.push_back(line); });
    media::PDFLinkTarget next;
    // Replaces the lookup of links in the page with whatever next holds. It is captured by
    // reference, so each case changes the answer by assigning next before its tap.
    viewer->setLinkSource([&next](media::PagedPDFContentView&, gfx::Point) { return next; });
    struct Case {
        std::string link;
        std::string opened;
    };
    const Case cases[] = {
        {"www.example.com/catalogue", "http://www.example.com/catalogue"},
        {"https://sales.example.com/a?b=1", "https://sales.example.com/a?b=1"},
        {"mailto:orders@example.com", "mailto:orders@example.com"},
        {"ftp://files.example.com/x", ""},
        {"javascript:alert(1)", ""},
        {"file:///etc/passwd", ""},
        {"wwwhat", "http://wwwhat"},
    };
    for (const Case& c : cases) {
        // The opener's list grows across the cases, so each one is judged by the change in its
        // size.
        size_t before = opener->opened().size();
        next = {media::PDFLinkTarget::Kind::Url, c.link, 0};
        driver->tap(centre());
        driver->advance(0.5);
        auto opened = opener->opened();
        if (c.opened.empty()) {
            EXPECT_EQ(opened.size(), before) << c.link;
        } else {
            ASSERT_EQ(opened.size(), before + 1) << c.link;
            EXPECT_EQ(opened.back(), c.opened);
        }
    }
    // The capturing function refers to the local lines, so the former one is put back before that
    // vector goes out of scope.
    core::Log::setCapture(previous);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [](const std::string& line) { return line.find("ftp") != std::string::npos; }));
    next = {media::PDFLinkTarget::Kind::Page, {}, 3};
    driver->tap(centre());
    driver->advance(0.5);
    EXPECT_EQ(viewer->currentPage(), 3) << "a page link stays in the document";
}

TEST_F(PagedPDFViewerTest, TheRealLinksOfAPageAreFound)
{
    open(makePdf(3));
    drain();
    auto page = viewer->contentViews().at(1);
    gfx::Rect area = page->pageContainer()->frame();
    // Scale from a page 612 units wide to its size on screen. With a container 306 wide it is 0.5,
    // and the link at (100, 215) lies 50 across and 107.5 down from the container's corner.
    double toView = area.width() / 612;
    gfx::Point named = page->convertPointTo({area.x() + 100 * toView, area.y() + 215 * toView}, nullptr);
    driver->tap(named);
    driver->advance(0.5);
    EXPECT_EQ(viewer->currentPage(), 2) << "the named destination's page";
}

TEST_F(PagedPDFViewerTest, BackSavesTheRecordCancelsItsThumbnailsAndAsksTheOpener)
{
    fs::path file = makePdf(6);
    open(file);
    viewer->showDocumentPage(4);
    auto cache = media::PagedPDFThumbCache::sharedInstance();
    // Nothing has waited for the thumbnails yet, so some are still queued; without that, the later
    // check for zero would prove nothing about cancelling.
    EXPECT_GT(cache->pendingCount(), 0u);
    driver->tap(viewer->mainToolbar()->backButton());
    driver->advance(1);
    EXPECT_EQ(opener_->closed, 1);
    EXPECT_EQ(cache->pendingCount(), 0u);
    EXPECT_EQ(cache->memoryCount(), 0u);
    EXPECT_EQ(navigation->topViewController(), home);
    // Loads a new record, so the page number comes from what was saved and not from the viewer's
    // own document.
    EXPECT_EQ(media::PagedPDFDocument::withDocumentFilePath(file)->pageNumber(), 4);

    open(file);
    viewer->showDocumentPage(2);
    // The viewer stays open here, so the save must come from the notification and not from
    // closing.
    core::NotificationCenter::defaultCenter().post(KalvoriaApplication::kWillResignActiveNotification);
    EXPECT_EQ(media::PagedPDFDocument::withDocumentFilePath(file)->pageNumber(), 2) << "saved when leaving the foreground";
}

TEST_F(PagedPDFViewerTest, MailTakesFilesBelowFiftyMegabytes)
{
    // Must exist before the viewers are opened, because the toolbar decides on its mail button
    // when it is made.
    testing_support::RecordingMailer mailer;
    fs::path small = makePdf(2, "small.pdf");
    fs::path limit = makePdf(2, "limit.pdf");
    fs::path below = makePdf(2, "below.pdf");
    // Zero bytes after the end of a PDF leave it readable.
    fs::resize_file(limit, PagedPDFToolbar::kMailSizeLimit);
    fs::resize_file(below, PagedPDFToolbar::kMailSizeLimit - 1);
    open(limit);
    EXPECT_FALSE(viewer->mainToolbar()->emailButton()) << "52,428,800 bytes: no mail button";
    // Calls the handler without its button, to show that it checks the size itself. The share
    // button merely fills the sender argument, since there is no mail button to pass.
    viewer->tappedInToolbarEmailButton(*viewer->mainToolbar(), *viewer->mainToolbar()->shareButton());
    EXPECT_FALSE(viewer->mailComposer());
    open(below);
    EXPECT_TRUE(viewer->mainToolbar()->emailButton()) << "52,428,799 bytes can be mailed";

    open(small);
    driver->tap(viewer->mainToolbar()->emailButton());
    std::string mailto = mailer.waitForMailto();
    EXPECT_EQ(testing_support::RecordingMailer::parameter(mailto, "subject"), "small.pdf");
    EXPECT_EQ(fs::path(testing_support::RecordingMailer::parameter(mailto, "attach")).filename(), "small.pdf");
    EXPECT_EQ(viewer->mailComposer()->attachments().at(0).mimeType, "application/pdf");
}

TEST_F(PagedPDFViewerTest, AResizeLaysThePagesOutAgain)
{
    open(makePdf(5));
    viewer->showDocumentPage(3);
    // Page 3 of 5 is the middle of the held pages 2, 3, 4, so after the resize it must start one
    // new width in, at 768, and the offset must match or another page would show.
    window->setFrame({0, 0, 768, 1024});
    driver->settle();
    EXPECT_EQ(slot(), 768);
    EXPECT_EQ(viewer->theScrollView()->contentSize().width, 3 * 768);
    // The viewer's view begins below the 20-point status bar.
    EXPECT_EQ(viewer->contentViews().at(3)->frame(), (gfx::Rect{768, 0, 768, 1004}));
    EXPECT_EQ(viewer->theScrollView()->contentOffset().x, 768);
    EXPECT_EQ(viewer->mainPagebar()->frame().y(), 1004 - 48);
    window->setFrame({0, 0, 1024, 768});
    driver->settle();
}

TEST_F(PagedPDFViewerTest, ShareOffersTheFileOrSaysThatNothingOpensIt)
{
    {
        // Leaves no application to open the file with for as long as it lives, so it must outlast
        // the tap.
        testing_support::OpenInFolders none({});
        open(makePdf(2));
        driver->tap(viewer->mainToolbar()->shareButton());
        auto alerts = ui::AlertView::visibleAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->message(), Language::stringWithName("PLEASEDOWNLOADREADER"));
        // Visible alerts are kept outside the viewer, so this one is dismissed to keep it out of
        // later counts.
        alerts[0]->dismissWithClickedButtonIndex(0, false);
    }
}

TEST_F(PagedPDFViewerTest, PrintAfterThePrintQueueWentAwaySaysSo)
{
    open(makePdf(2, "Spring catalogue.pdf"));
    // The order matters: the button is created while a printer exists, and the print service is
    // swapped for a stopped one afterwards. The tap therefore has to notice the change by itself.
    ASSERT_TRUE(viewer->mainToolbar()->printButton()) << "offered while a printer was there";
    testing_support::StoppedPrintServer server;
    ASSERT_TRUE(server.failure().empty()) << server.failure();
    services::PrintInteractionController::setBackend(std::make_shared<services::CupsPrintBackend>());
    driver->tap(viewer->mainToolbar()->printButton());
    EXPECT_FALSE(services::PrintInteractionController::sharedPrintController()->isPresented());
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), Language::stringWithName("PRINTUNAVAILABLE"));
    alerts[0]->dismissWithClickedButtonIndex(0, false);
}

TEST_F(PagedPDFViewerTest, PrintSendsTheFileTwoSidedUnderItsName)
{
    testing_support::TestPrinter printer;
    ASSERT_FALSE(printer.uri().empty()) << printer.failure();
    // Set before the viewer opens, so that the toolbar finds this printer and offers its button.
    services::PrintInteractionController::setBackend(
        std::make_shared<services::CupsPrintBackend>(std::vector<std::string>{printer.uri()}));
    fs::path file = makePdf(3, "Spring catalogue.pdf");
    open(file);
    ASSERT_TRUE(viewer->mainToolbar()->printButton());
    driver->tap(viewer->mainToolbar()->printButton());
    auto controller = services::PrintInteractionController::sharedPrintController();
    ASSERT_TRUE(controller->isPresented());
    EXPECT_TRUE(controller->showsPageRange());
    // The options appear in a popover, and the job is sent by the print button inside it, not by
    // the one in the toolbar.
    auto panel = std::dynamic_pointer_cast<services::PrintOptionsViewController>(controller->optionsPopover()->contentViewController());
    driver->tap(panel->printButton());
    drain();
    // The job passes through a separate print service, so the test waits for the file to arrive
    // before reading it.
    ASSERT_TRUE(printer.waitForFiles(1)) << printer.log();
    std::ifstream spooled(printer.spooledFiles().at(0), std::ios::binary), original(file, std::ios::binary);
    // Compares the bytes, so the printer must receive the PDF itself and not a converted or
    // redrawn copy.
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(spooled), {}), std::string(std::istreambuf_iterator<char>(original), {}));
    std::string log = printer.log();
    // The printer's log shows the attributes it received: two-sided along the long edge, and a job
    // name that keeps the space and the extension of the file name.
    EXPECT_NE(log.find("sides (keyword) two-sided-long-edge"), std::string::npos) << log;
    EXPECT_NE(log.find("job-name (nameWithoutLanguage) Spring catalogue.pdf"), std::string::npos) << log;
}

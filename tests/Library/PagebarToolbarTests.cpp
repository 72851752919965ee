/*
 * Checks the page strip and the toolbar by building each on its own, with no viewer around them.
 * Frames are compared with exact numbers for several widths, page counts and sets of buttons, and
 * the strip is then driven both by direct calls and by touches sent to the window. Timers and
 * animations move on when a test advances the driver's clock, so each wait is explicit. A
 * recording delegate takes the viewer's place and turns the document's page when the strip asks
 * for it.
 */
#include "tests/Library/ViewerFixture.h"

#include "Classes/Library/PagedPDFPagebar.h"
#include "Classes/Library/PagedPDFToolbar.h"
#include "Platform/Media/PagedPDFThumbView.h"
#include "Platform/Media/PagedPDFTrackControl.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

namespace fs = std::filesystem;

namespace {

class RecordingPages : public PagedPDFPagebarDelegate {
public:
    std::vector<int> asked;
    std::shared_ptr<media::PagedPDFDocument> document;
    void pagebarGotoPage(PagedPDFPagebar&, int page) override
    {
        asked.push_back(page);
        // The document has to follow the request: the touch test later lifts on page 4 again and
        // expects no new request, which would not hold if the document had stayed on page 1.
        document->setPageNumber(page);
    }
};

class BarsTest : public ViewerTest {
protected:
    // Puts the page count into the file name, so record(2) writes doc2.pdf, the name the toolbar
    // test expects back as the title "doc2".
    std::shared_ptr<media::PagedPDFDocument> record(int pages)
    {
        fs::path file = folder.path() / ("doc" + std::to_string(pages) + ".pdf");
        media_testing::writePdf(file, pages);
        return media::PagedPDFDocument::withDocumentFilePath(file);
    }
    std::shared_ptr<PagedPDFPagebar> bar(const std::shared_ptr<media::PagedPDFDocument>& document, double width)
    {
        // The bar ends at 720 + 48 = 768. Layout is forced because the tests read frames straight
        // away, without advancing the clock.
        auto made = PagedPDFPagebar::make({0, 720, width, 48}, document);
        navigation->view()->addSubview(made);
        made->layoutIfNeeded();
        return made;
    }
};

}

TEST_F(BarsTest, TheStripsCountStrideAndPlaceFollowWidthAndPages)
{
    // The expected strip widths equal 24 points per thumbnail less 2, and x centres the strip: 42
    // thumbnails give 42 * 24 - 2 = 1006, and (1024 - 1006) / 2 = 9. A bar too narrow for one
    // thumbnail still gets one, so x turns negative: (20 - 22) / 2 = -1.
    struct Case {
        double width;
        int pages;
        int count;
        double strip;
        double x;
        int lastPage;
    };
    const Case cases[] = {
        {1024, 100, 42, 1006, 9, 100},
        {1024, 5, 5, 118, 453, 5},
        {1024, 1, 1, 22, 501, 1},
        {768, 100, 31, 742, 13, 100},
        {20, 10, 1, 22, -1, 1},
        {0, 3, 1, 22, -11, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " wide, " + std::to_string(c.pages) + " pages");
        auto layout = PagedPDFPagebar::stripLayout(c.width, c.pages);
        EXPECT_EQ(layout.count, c.count);
        EXPECT_EQ(layout.width, c.strip);
        EXPECT_GT(layout.stride, 0) << "never a negative or empty stride";
        auto pagebar = bar(record(c.pages), c.width);
        EXPECT_EQ(pagebar->trackControl()->frame(), (gfx::Rect{c.x, 0, c.strip, 48}));
        int shown = 0, last = 0;
        // Hidden thumbnails are skipped. The highest visible page tells whether the strip reaches
        // the end of the document: 42 thumbnails for 100 pages must still finish on page 100,
        // while a lone thumbnail stands for page 1.
        for (const auto& [page, thumb] : pagebar->miniThumbViews()) {
            if (!thumb->isHidden()) {
                ++shown;
                last = std::max(last, page);
            }
        }
        EXPECT_EQ(shown, c.count);
        EXPECT_EQ(last, c.lastPage);
        EXPECT_EQ(pagebar->pageThumbView()->frame().x(), 0);
        pagebar->removeFromSuperview();
    }
}

TEST_F(BarsTest, TheMarkerAndNumberFollowThePage)
{
    auto document = record(5);
    auto pagebar = bar(document, 1024);
    EXPECT_EQ(pagebar->pageNumberLabel()->text(), "1 of 5");
    document->setPageNumber(5);
    pagebar->updatePagebar();
    EXPECT_EQ(pagebar->pageNumberLabel()->text(), "5 of 5");
    EXPECT_EQ(pagebar->pageThumbView()->frame().x(), 118 - 32) << "the last page at the strip's end";
    EXPECT_EQ(pagebar->pageThumbView()->tag(), 5);
    // The document moves to page 3 while the label keeps its old text, so the checks below can
    // tell a skipped refresh from a real one.
    document->setPageNumber(3);
    pagebar->hidePagebar();
    driver->advance(1);
    pagebar->updatePagebar();
    EXPECT_EQ(pagebar->pageNumberLabel()->text(), "5 of 5") << "a hidden bar is not refreshed";
    pagebar->showPagebar();
    EXPECT_EQ(pagebar->pageNumberLabel()->text(), "3 of 5");
    // Page 3 lies two of the four steps along the 86 points the marker can travel: 86 / 4 * 2 =
    // 43.
    EXPECT_EQ(pagebar->pageThumbView()->frame().x(), std::floor((118.0 - 32) / 4 * 2));
}

TEST_F(BarsTest, AFingerRestingOnAPageTurnsToItAndTheStripThenWaits)
{
    auto document = record(5);
    auto pagebar = bar(document, 1024);
    auto pages = std::make_shared<RecordingPages>();
    pages->document = document;
    pagebar->setDelegate(pages);
    gfx::Rect track = pagebar->trackControl()->frame();
    // Gives the middle of a page's fifth of the track, halfway down the bar. For page 3 that is
    // 453 + 2.5 * 23.6 = 512.
    auto at = [&](int page) { return gfx::Point{track.x() + (page - 0.5) * track.width() / 5, 744}; };

    window->sendTouch(1, ui::TouchPhase::Began, at(3));
    EXPECT_EQ(pagebar->pageNumberLabel()->text(), "3 of 5");
    EXPECT_TRUE(pagebar->isTrackTimerRunning());
    driver->advance(0.3);
    EXPECT_EQ(pages->asked, (std::vector<int>{3})) << "resting 0.25 s turns the page";
    window->sendTouch(1, ui::TouchPhase::Moved, at(4));
    EXPECT_EQ(pagebar->pageNumberLabel()->text(), "4 of 5");
    // No time passes between the move and the lift, so page 4 is requested by the lift itself and
    // not by the resting timer.
    window->sendTouch(1, ui::TouchPhase::Ended, at(4));
    EXPECT_EQ(pages->asked, (std::vector<int>{3, 4}));
    EXPECT_FALSE(pagebar->trackControl()->isUserInteractionEnabled()) << "locked after a jump";
    EXPECT_EQ(pagebar->trackControl()->tag(), 0);
    driver->advance(0.3);
    EXPECT_TRUE(pagebar->trackControl()->isUserInteractionEnabled());

    window->sendTouch(2, ui::TouchPhase::Began, at(4));
    window->sendTouch(2, ui::TouchPhase::Ended, at(4));
    EXPECT_EQ(pages->asked.size(), 2u) << "lifting on the page shown asks nothing";
    EXPECT_TRUE(pagebar->trackControl()->isUserInteractionEnabled());

    // The finger is still down when the bar is removed, so no lift can have stopped the timer.
    window->sendTouch(3, ui::TouchPhase::Began, at(1));
    pagebar->removeFromSuperview();
    EXPECT_FALSE(pagebar->isTrackTimerRunning()) << "leaving its superview stops the timers";
}

TEST_F(BarsTest, TheToolbarShowsMailAndPrintOnlyWhenTheyCanWork)
{
    auto document = record(2);
    double width = 1024;
    struct Case {
        bool mailer;
        bool printer;
        double share;
        double titleWidth;
    };
    // Buttons fill 48-point places from the right edge. With all three, mail is at 976, print at
    // 928 and share at 880; the title starts at 76 and is 796 wide, ending 8 points before share.
    for (const Case& c : {Case{true, true, width - 144, width - 84 - 144}, Case{false, true, width - 96, width - 84 - 96},
                          Case{false, false, width - 48, width - 84 - 48}}) {
        SCOPED_TRACE(std::to_string(c.mailer) + std::to_string(c.printer));
        // Mail is available while this object lives. It is declared inside the loop so that each
        // case starts without the previous one's mailer, and it must exist before the toolbar is
        // made.
        std::optional<testing_support::RecordingMailer> mailer;
        if (c.mailer)
            mailer.emplace();
        printers->printers = c.printer ? std::vector<services::PrintDestination>{{"Office", {}}}
                                       : std::vector<services::PrintDestination>{};
        auto toolbar = PagedPDFToolbar::make({0, 0, width, 44}, document);
        EXPECT_EQ(bool(toolbar->emailButton()), c.mailer);
        EXPECT_EQ(bool(toolbar->printButton()), c.printer);
        EXPECT_EQ(toolbar->shareButton()->frame().x(), c.share);
        if (c.mailer) {
            EXPECT_EQ(toolbar->emailButton()->frame().x(), width - 48);
        }
        if (c.printer) {
            EXPECT_EQ(toolbar->printButton()->frame().x(), c.mailer ? width - 96 : width - 48);
        }
        EXPECT_EQ(toolbar->titleLabel()->frame(), (gfx::Rect{76, 7, c.titleWidth, 30}));
        EXPECT_EQ(toolbar->titleLabel()->text(), "doc2");
        EXPECT_EQ(toolbar->backButton()->frame(), (gfx::Rect{8, 5, 60, 34}));
    }
}

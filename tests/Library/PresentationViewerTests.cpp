#include "tests/Library/ViewerFixture.h"

#include "Classes/Library/PPTLoadingViewController.h"
#include "Core/Language.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/DocumentPreviewController.h"
#include "Platform/Media/PresentationConverter.h"
#include "Platform/Services/CupsPrintBackend.h"
#include "Platform/Services/PrintOptionsViewController.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/ScrollView.h"
#include "tests/Graphics/PdfReader.h"

#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

class PresentationViewerTest : public ViewerTest {
protected:
    // The converter's command, time limit and instance outlive a single test, so a stub script or
    // a half-second limit would otherwise reach the next one. They are put back before the base
    // class takes the window and the work queue apart.
    void TearDown() override
    {
        media::PresentationConverter::setCommand({});
        media::PresentationConverter::setTimeout(0);
        media::PresentationConverter::freeInstance();
        ViewerTest::TearDown();
    }
    // Pushes the viewer without animation and settles the screen, but leaves the load waiting in
    // the manual work queue. A test can therefore look at the loading state first and call drain()
    // when it wants the result. The name shown and the path read are set separately, so a file
    // called deck.pdf can appear as "deck.pptx".
    std::shared_ptr<PPTLoadingViewController> open(const fs::path& file, const std::string& name)
    {
        auto viewer = std::make_shared<PPTLoadingViewController>();
        viewer->setFileName(name);
        viewer->setFilePath(file);
        navigation->pushViewController(viewer, false);
        driver->settle();
        return viewer;
    }
    // A PDF stands in for a converted presentation: it loads without LibreOffice.
    fs::path deck(int pages)
    {
        fs::path file = folder.path() / "deck.pdf";
        media_testing::writePdf(file, pages);
        return file;
    }
};

}

// The loading state lasts from open() to drain(), and the first half of the test runs inside that
// gap. The same tap on the back button is made twice, once while touches are blocked and once
// after the load, so the first result cannot be blamed on a tap that misses.
TEST_F(PresentationViewerTest, WhileItLoadsTheWindowTakesNoTouchesAndTheSpinnerShows)
{
    auto viewer = open(deck(2), "Season Slides.pptx");
    EXPECT_FALSE(navigation->isNavigationBarHidden()) << "the bar shows over the presentation";
    EXPECT_EQ(viewer->loadingView()->superview().get(), window.get());
    EXPECT_TRUE(viewer->loadingView()->isAnimating());
    EXPECT_FALSE(window->isUserInteractionEnabled());
    driver->tap(viewer->backButton());
    // A second passes so that a pop, had the tap started one, would be over before the top
    // controller is compared.
    driver->advance(1);
    EXPECT_EQ(navigation->topViewController(), viewer) << "not even the back button takes touches";
    drain();
    EXPECT_FALSE(viewer->loadingView()->superview());
    EXPECT_TRUE(window->isUserInteractionEnabled());
    EXPECT_EQ(viewer->webView()->pageCount(), 2);
    driver->tap(viewer->backButton());
    driver->advance(1);
    EXPECT_EQ(navigation->topViewController(), home);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(PresentationViewerTest, ALoadThatNeverEndsIsEndedByTheTimeOut)
{
    // The script sleeps for 60 seconds against a limit of 0.5, so only the time limit can end the
    // load this early. It needs the execute permission to be run as a command, and the temporary
    // stream closes at the end of its statement, so the script is complete on disk before it is
    // started.
    fs::path stub = folder.path() / "hang.sh";
    std::ofstream(stub) << "#!/bin/sh\nsleep 60\n";
    fs::permissions(stub, fs::perms::owner_all);
    media::PresentationConverter::setCommand({stub.string()});
    media::PresentationConverter::setTimeout(0.5);
    fs::path file = folder.path() / "stuck.pptx";
    // The stub never reads its input, so two bytes are enough for the file to exist.
    std::ofstream(file) << "PK";
    auto viewer = open(file, "stuck.pptx");
    EXPECT_FALSE(window->isUserInteractionEnabled());
    drain();
    EXPECT_TRUE(window->isUserInteractionEnabled()) << "the failure path gives the touches back";
    EXPECT_FALSE(viewer->loadingView()->superview());
}

TEST_F(PresentationViewerTest, TheShareButtonOpensItsPopoverOnce)
{
    auto viewer = open(deck(1), "deck.pptx");
    drain();
    driver->tap(viewer->shareBarButton());
    driver->settle();
    auto popover = viewer->popViewController();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverContentSize(), (gfx::Size{200, 116}));
    EXPECT_EQ(popover->popoverArrowDirection(), ui::PopoverArrowUp);
    auto panel = std::dynamic_pointer_cast<SharePopViewController>(popover->contentViewController());
    EXPECT_EQ(panel->emailButton()->currentTitle(), Language::stringWithName("EMAIL"));
    EXPECT_EQ(panel->printButton()->frame(), (gfx::Rect{0, 41, 200, 34}));
    EXPECT_EQ(panel->thirdButton()->currentTitle(), Language::stringWithName("OPENINOTHERAPP"));
    // Called directly while the popover is still up. Comparing the pointers shows that the same
    // popover stays, not merely that one is visible.
    viewer->shareButton();
    EXPECT_EQ(viewer->popViewController(), popover) << "pressing share again does nothing";
    popover->dismissPopoverAnimated(false);
}

// A remainder under a tenth of a page joins the page before it instead of printing a blank-looking
// sheet; with no page before it stays a page of its own.
TEST_F(PresentationViewerTest, PrintSlicesAreFullViewHeightsThenTheRestWithoutSlivers)
{
    // With a view 700 high the rest loses 5 points and is dropped if nothing remains. Content of
    // 1750 gives 700, 700 and 350 - 5 = 345. Content of 1440 leaves 40, under the tenth of 70, so
    // the second slice grows to 700 + 35 = 735. Content of 1470 leaves exactly 70, which is not
    // under a tenth and stays a page of 65. Content of 1403 leaves 3, which the 5 points use up.
    const double H = 700, W = 1024;
    struct Case {
        double content;
        std::vector<double> heights;
    };
    const Case cases[] = {
        {2.5 * H, {H, H, 0.5 * H - 5}},
        {2 * H, {H, H}},
        {0.5 * H, {0.5 * H - 5}},
        {2 * H + 3, {H, H}},
        {2 * H + 5, {H, H}},
        {2 * H + 40, {H, H + 35}},
        {2 * H + 0.1 * H, {H, H, 0.1 * H - 5}},
        {40, {35}},
        {0, {}},
    };
    for (const Case& c : cases) {
        auto slices = PPTLoadingViewController::printSlices(c.content, H, W);
        std::vector<double> heights;
        for (const auto& slice : slices) {
            heights.push_back(slice.height());
            // A slice of no height would become an empty page, so the rest must vanish when 5
            // points or fewer are left and when there is no content at all.
            EXPECT_GT(slice.height(), 0);
        }
        EXPECT_EQ(heights, c.heights) << c.content;
        // Slice k starts at k times the view height even when the last one is longer, because a
        // joined rest extends the page before it downwards and moves no start.
        for (size_t k = 0; k < slices.size(); ++k)
            EXPECT_EQ(slices[k].y(), k * H);
    }
}

// Checks the captured images against printSlices for the same content height, then sends them
// through a real print backend to a test printer and counts the pages in the spooled PDF. The last
// part forces a content height that makes a short rest join the page before it.
TEST_F(PresentationViewerTest, PrintCapturesThePagesAsOneJobAndEndsAtTheTop)
{
    auto viewer = open(deck(3), "deck.pptx");
    drain();
    auto pages = viewer->capturePages();
    double content = viewer->webView()->scrollView()->contentSize().height;
    auto slices = PPTLoadingViewController::printSlices(content, viewer->webView()->bounds().height(), 1024);
    ASSERT_EQ(pages.size(), slices.size());
    for (size_t k = 0; k < pages.size(); ++k)
        EXPECT_EQ(pages[k]->size().height, slices[k].height()) << k;

    // Capturing must leave the scroll offset at zero, or the user would find the presentation
    // somewhere else after printing.
    EXPECT_EQ(viewer->webView()->scrollView()->contentOffset().y, 0) << "the view shows the top again";

    testing_support::TestPrinter printer;
    ASSERT_FALSE(printer.uri().empty()) << printer.failure();
    // Replaces the recording backend from the fixture with one limited to the test printer's
    // address, so the job cannot reach a queue of the machine running the test.
    services::PrintInteractionController::setBackend(
        std::make_shared<services::CupsPrintBackend>(std::vector<std::string>{printer.uri()}));
    viewer->printAction();
    auto controller = services::PrintInteractionController::sharedPrintController();
    ASSERT_TRUE(controller->isPresented());
    auto panel = std::dynamic_pointer_cast<services::PrintOptionsViewController>(controller->optionsPopover()->contentViewController());
    driver->tap(panel->printButton());
    drain();
    ASSERT_TRUE(printer.waitForFiles(1)) << printer.log();
    std::ifstream in(printer.spooledFiles().at(0), std::ios::binary);
    std::vector<std::uint8_t> spooled{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    graphics_test::PdfReader reader(spooled);
    EXPECT_EQ(reader.pageCount(), int(pages.size())) << "every captured page in one job";
    // The page count alone would not rule out a further job, so the number of spooled files is
    // checked as well.
    EXPECT_EQ(printer.spooledFiles().size(), 1u);

    // A last strip of 40 points is drawn onto the page before, from a second view's capture.
    double H = viewer->webView()->bounds().height();
    // The height is two views plus 40 points, which gives two slices, the second being H + 35
    // high. That is taller than the view, so one capture of the view cannot fill it.
    viewer->webView()->scrollView()->setContentSize({1024, 2 * H + 40});
    auto joined = viewer->capturePages();
    ASSERT_EQ(joined.size(), 2u);
    EXPECT_EQ(joined[1]->size().height, H + 35);
    // Samples the middle of the second row from the bottom, which lies inside the joined strip. An
    // image made tall enough but never drawn there would still be clear at that point.
    EXPECT_GT(joined[1]->pixel(512, joined[1]->pixelHeight() - 2).alpha, 0.9) << "the strip is drawn, not left clear";
}

TEST_F(PresentationViewerTest, PrintPointsAtTheShareButtonAndWithoutAPrintQueueSaysSo)
{
    auto viewer = open(deck(1), "deck.pptx");
    drain();
    viewer->printAction();
    auto controller = services::PrintInteractionController::sharedPrintController();
    ASSERT_TRUE(controller->isPresented());
    // The anchor and the button are both converted with the same null target, so their coordinates
    // can be compared. The popover's arrow points up, so its top edge must meet the lower edge of
    // the anchor, and the anchor may stick out of the button by 10 points at most on either side.
    gfx::Rect anchor = viewer->view()->convertRectTo(PPTLoadingViewController::kShareRect, nullptr);
    gfx::Rect share = viewer->shareBarButton()->convertRectTo(viewer->shareBarButton()->bounds(), nullptr);
    EXPECT_EQ(controller->optionsPopover()->popoverArrowDirection(), ui::PopoverArrowUp);
    EXPECT_EQ(controller->optionsPopover()->popoverFrame().y(), anchor.maxY());
    EXPECT_GE(anchor.minX(), share.minX() - 10) << "the share button that offered Print";
    EXPECT_LE(anchor.maxX(), share.maxX() + 10);
    controller->dismissAnimated(false);

    // The server object has to stay in scope until printAction() has run. The new backend is given
    // no printer addresses, unlike the one in the capture test, and the outcome must be one alert
    // and no print panel.
    testing_support::StoppedPrintServer server;
    ASSERT_TRUE(server.failure().empty()) << server.failure();
    services::PrintInteractionController::setBackend(std::make_shared<services::CupsPrintBackend>());
    viewer->printAction();
    EXPECT_FALSE(controller->isPresented());
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), Language::stringWithName("PRINTUNAVAILABLE"));
    alerts[0]->dismissWithClickedButtonIndex(0, false);
}

// The file is empty and the converter command exits with failure, so after the load there are no
// pages. Printing must then stop before the panel is presented.
TEST_F(PresentationViewerTest, NothingToCaptureMeansNothingPrinted)
{
    std::ofstream(folder.path() / "empty.pptx") << "";
    media::PresentationConverter::setCommand({"/bin/false"});
    auto viewer = open(folder.path() / "empty.pptx", "empty.pptx");
    drain();
    viewer->printAction();
    EXPECT_FALSE(services::PrintInteractionController::sharedPrintController()->isPresented());
}

// The upper-case "a.PPTX" shows that the type is chosen without regard to case. The conversion
// fails on purpose here, because the mail carries the presentation file and must not depend on the
// viewer having loaded it.
TEST_F(PresentationViewerTest, MailCarriesTheFileWithItsOwnTypeAndTheNameAsSubject)
{
    EXPECT_EQ(PPTLoadingViewController::mimeTypeOf("a.PPTX"),
              "application/vnd.openxmlformats-officedocument.presentationml.presentation");
    EXPECT_EQ(PPTLoadingViewController::mimeTypeOf("b.ppt"), "application/vnd.ms-powerpoint");
    testing_support::RecordingMailer mailer;
    fs::path file = folder.path() / "Season Slides.pptx";
    std::ofstream(file, std::ios::binary) << "PK\x03\x04 slides";
    media::PresentationConverter::setCommand({"/bin/false"});
    auto viewer = open(file, "Season Slides.pptx");
    drain();
    viewer->emailAction();
    std::string mailto = mailer.waitForMailto();
    EXPECT_EQ(testing_support::RecordingMailer::parameter(mailto, "subject"), "[Season Slides.pptx]");
    // The file handed to the mail program has an underscore in place of the space, while the
    // composer's own attachment keeps the name as it was given. Both are checked because they are
    // separate values.
    EXPECT_EQ(fs::path(testing_support::RecordingMailer::parameter(mailto, "attach")).filename(), "Season_Slides.pptx");
    ASSERT_TRUE(viewer->mailComposer());
    EXPECT_EQ(viewer->mailComposer()->attachments().at(0).fileName, "Season Slides.pptx");
    EXPECT_EQ(viewer->mailComposer()->attachments().at(0).mimeType,
              "application/vnd.openxmlformats-officedocument.presentationml.presentation");
}

TEST_F(PresentationViewerTest, WithoutAMailHandlerEmailSaysSo)
{
    // An empty list of types leaves no handler registered, and the object must live until
    // emailAction() has made its choice.
    testing_support::OpenInFolders none({});
    auto viewer = open(deck(1), "deck.pptx");
    drain();
    viewer->emailAction();
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(), Language::stringWithName("NOEMAILCONFIG"));
    alerts[0]->dismissWithClickedButtonIndex(0, false);
}

// Registers one program for the presentation type, picks it from the menu over the preview and
// checks the path it was opened with. The action is then repeated to see that the viewer does not
// keep the old controller.
TEST_F(PresentationViewerTest, OpenInOffersTheFileUnderItsOwnTypeAndASecondRequestReleasesTheFirst)
{
    const char* pptx = "application/vnd.openxmlformats-officedocument.presentationml.presentation";
    testing_support::OpenInFolders xdg({pptx});
    fs::path deckFile = media_testing::presentation("pptx");
    ASSERT_FALSE(deckFile.empty());
    fs::path file = folder.path() / "Season Slides.pptx";
    fs::copy_file(deckFile, file);
    media::PresentationConverter::setCommand({"/bin/false"});
    auto viewer = open(file, "Season Slides.pptx");
    drain();
    viewer->thirdAction();
    driver->settle();
    auto first = viewer->documentController();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->contentType(), pptx);
    EXPECT_TRUE(first->isMenuVisible());
    EXPECT_TRUE(std::dynamic_pointer_cast<media::DocumentPreviewController>(viewer->presentedViewController()))
        << "the preview comes first";
    driver->tap(driver->findByText("Recording Viewer"));
    EXPECT_EQ(xdg.waitForOpened(), file.string());
    // The preview has to be closed, and its dismissal given time to finish, before the action can
    // present another one.
    std::dynamic_pointer_cast<media::DocumentPreviewController>(viewer->presentedViewController())->done();
    driver->advance(1);

    // The test's own strong pointer is dropped first, since it would keep the controller alive
    // whatever the viewer did. After that the weak pointer expires only if nothing else still
    // holds the first controller.
    std::weak_ptr<services::DocumentInteractionController> released = first;
    first.reset();
    viewer->thirdAction();
    driver->settle();
    EXPECT_TRUE(released.expired()) << "the first controller is let go before the second is made";
    EXPECT_TRUE(viewer->documentController());
    viewer->documentController()->dismissMenuAnimated(false);
}

TEST_F(PresentationViewerTest, TheBarTitleAndShareButtonComeBackAfterThePreview)
{
    testing_support::OpenInFolders xdg({"application/vnd.openxmlformats-officedocument.presentationml.presentation"});
    fs::path file = folder.path() / "Season Slides.pptx";
    fs::copy_file(media_testing::presentation("pptx"), file);
    media::PresentationConverter::setCommand({"/bin/false"});
    auto viewer = open(file, "Season Slides.pptx");
    drain();
    // The second round starts from the state the first one left behind, so a bar or button that
    // returns only once is caught too.
    for (int round = 0; round < 2; ++round) {
        viewer->thirdAction();
        driver->settle();
        auto preview = std::dynamic_pointer_cast<media::DocumentPreviewController>(viewer->presentedViewController());
        ASSERT_TRUE(preview);
        // The menu and any alerts are cleared first so that only the preview is left to close, and
        // nothing from this round lies over the next one.
        if (auto menu = viewer->documentController())
            menu->dismissMenuAnimated(false);
        for (auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        preview->done();
        driver->advance(1);
        driver->settle();
        EXPECT_FALSE(navigation->isNavigationBarHidden()) << round;
        // Having a button or title view is not enough, as either could exist detached from the
        // screen. Both are therefore checked for a window.
        EXPECT_EQ(viewer->shareBarButton()->window(), viewer->view()->window()) << round;
        ASSERT_TRUE(viewer->navigationItem().titleView()) << round;
        EXPECT_TRUE(viewer->navigationItem().titleView()->window()) << round;
        EXPECT_TRUE(driver->findByText("Season Slides.pptx")) << round;
    }
}

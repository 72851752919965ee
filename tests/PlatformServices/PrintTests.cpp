/*
 * Runs print jobs from the shared PrintInteractionController through its options panel to a
 * backend, and checks the job that arrives and the outcome that comes back. Tests install a
 * backend, set the print info and the item, present the panel from a rect, tap its controls and
 * then run the main loop until the completion has been called. One test uses CUPS with a local IPP
 * printer in place of the recording backend. The controller is shared by all the tests, so the
 * fixture closes it and takes the backend away after each one.
 */
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/PdfContext.h"
#include "Platform/Services/CupsPrintBackend.h"
#include "Platform/Services/PrintInteractionController.h"
#include "Platform/Services/PrintOptionsViewController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TextField.h"
#include "tests/Graphics/PdfReader.h"
#include "tests/UI/UITestSupport.h"
#include "tests/support/DesktopServices.h"

#include <fstream>
#include <iterator>
#include <mutex>

using namespace services;

namespace {

std::vector<std::uint8_t> twoPagePdf()
{
    gfx::PdfContext pdf;
    for (const char* text : {"first page", "second page"}) {
        gfx::Context* page = pdf.beginPage({300, 200});
        page->drawText(text, gfx::Font::systemFont(20), {20, 20, 260, 40});
    }
    return pdf.finish();
}

std::vector<std::uint8_t> readFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Two printers, so that the panel's printer choice shows.
std::shared_ptr<testing_support::RecordingPrintBackend> twoPrinters()
{
    auto backend = std::make_shared<testing_support::RecordingPrintBackend>();
    // Office comes first and is the name the panel shows on opening; one tap on the printer button
    // moves on to Hall.
    backend->printers = {{"Office", {}}, {"Hall", {}}};
    return backend;
}

// Counts finished jobs only: a job that fails leaves the count at 0, though its completion is
// still called.
class RecordingDelegate : public PrintInteractionControllerDelegate {
public:
    int finished = 0;
    void printInteractionControllerDidFinishJob(PrintInteractionController&) override { ++finished; }
};

// A cancelled panel and a job still under way both have completed false and no error; only called
// tells them apart.
struct Outcome {
    bool called = false;
    bool completed = false;
    std::optional<PrintError> error;
};

class PrintTest : public UITest {
protected:
    void TearDown() override
    {
        // The controller outlives the test, so its panel is closed while the window still exists.
        // The backend goes after that, and the base class takes down the user interface last.
        PrintInteractionController::sharedPrintController()->dismissAnimated(false);
        PrintInteractionController::setBackend(nullptr);
        UITest::TearDown();
    }

    PrintInteractionController::Completion recordInto(Outcome& outcome)
    {
        // The callback writes through a reference, so the test's Outcome has to live until the
        // completion has run. All three fields are set in one assignment, and waitFor looks at
        // called.
        return [&outcome](PrintInteractionController&, bool completed, const std::optional<PrintError>& error) {
            outcome = {true, completed, error};
        };
    }

    std::shared_ptr<PrintOptionsViewController> options()
    {
        auto popover = PrintInteractionController::sharedPrintController()->optionsPopover();
        // Null when no panel is open, and also when the popover holds some other kind of
        // controller.
        return popover ? std::dynamic_pointer_cast<PrintOptionsViewController>(popover->contentViewController()) : nullptr;
    }

    // Runs the main loop until the job's outcome is back (bounded: the job runs on its own thread).
    bool waitFor(const Outcome& outcome)
    {
        return testing_support::waitUntil([&] {
            // The completion arrives through the main loop, so every poll has to give the loop a
            // pass; waiting without one would leave called false until the limit of 30 is reached.
            core::RunLoop::main().runOnePass(0.01);
            return outcome.called;
        }, 30);
    }
};

}

TEST_F(PrintTest, PrintingNeedsADestinationAndAPdf)
{
    auto backend = twoPrinters();
    PrintInteractionController::setBackend(backend);
    auto pdf = twoPagePdf();
    EXPECT_TRUE(PrintInteractionController::canPrintData(pdf));
    // These six bytes are the signature of a GIF image, so data of another format is turned down
    // even with two printers at hand.
    EXPECT_FALSE(PrintInteractionController::canPrintData({'G', 'I', 'F', '8', '9', 'a'}));
    EXPECT_FALSE(PrintInteractionController::canPrintData({}));

    // The printers are removed from the backend already installed, so the two checks below show
    // that availability is asked afresh and not remembered from setBackend.
    backend->printers.clear();
    EXPECT_FALSE(PrintInteractionController::isPrintingAvailable());
    EXPECT_FALSE(PrintInteractionController::canPrintData(pdf));
    auto controller = PrintInteractionController::sharedPrintController();
    controller->setPrintingItem(pdf);
    Outcome outcome;
    // With no printer the call returns false and no panel opens, although a valid PDF has been
    // set.
    EXPECT_FALSE(controller->presentFromRect({850, 40, 200, 400}, root, false, recordInto(outcome)));
    EXPECT_FALSE(controller->isPresented());
}

TEST_F(PrintTest, OptionsOpenBelowTheRectAndSendOneNamedJob)
{
    auto backend = twoPrinters();
    PrintInteractionController::setBackend(backend);
    auto delegate = std::make_shared<RecordingDelegate>();
    auto controller = PrintInteractionController::sharedPrintController();
    controller->setDelegate(delegate);
    controller->setPrintInfo({PrintInfo::OutputType::General, "Order", PrintDuplex::None});
    controller->setShowsPageRange(false);
    auto pdf = twoPagePdf();
    controller->setPrintingItem(pdf);
    Outcome outcome;
    ASSERT_TRUE(controller->presentFromRect({850, 40, 200, 400}, root, false, recordInto(outcome)));
    driver->settle();

    auto popover = controller->optionsPopover();
    ASSERT_TRUE(popover && popover->isPopoverVisible());
    gfx::Rect frame = popover->popoverFrame();
    // The rect ends at x 1050 (850 + 200); the panel may not run past the window's right edge.
    EXPECT_LE(frame.maxX(), window->bounds().width());
    EXPECT_GE(frame.y(), 40) << "below the rect's top edge";
    auto panel = options();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->duplexSwitch(), nullptr) << "two-sided only when the job asks";
    EXPECT_EQ(panel->pageRangeField(), nullptr);
    EXPECT_TRUE(driver->findByText("Office"));

    driver->tap(panel->printerButton());
    // The count starts at 1 and goes 2, 3 and back to 2, which is the number of copies expected in
    // the job.
    driver->tap(panel->moreCopiesButton());
    driver->tap(panel->moreCopiesButton());
    driver->tap(panel->fewerCopiesButton());
    driver->tap(panel->printButton());
    // The panel closes with the tap itself, while the outcome comes later from the job's own
    // thread, hence the wait that follows.
    EXPECT_FALSE(controller->isPresented());
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_TRUE(outcome.completed);
    EXPECT_FALSE(outcome.error);
    EXPECT_EQ(delegate->finished, 1);
    auto jobs = backend->received();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].destination.name, "Hall");
    EXPECT_EQ(jobs[0].title, "Order");
    EXPECT_EQ(jobs[0].copies, 2);
    EXPECT_EQ(jobs[0].duplex, PrintDuplex::None);
    // The backend gets the very bytes that were set: a PDF is passed on and not drawn again.
    EXPECT_EQ(jobs[0].pdf, pdf);
}

TEST_F(PrintTest, AFailedJobComesBackWithItsErrorAndALogLine)
{
    auto backend = twoPrinters();
    // The canned answer has to be in place before the print button is tapped, since the job takes
    // it from the backend.
    backend->answer = {false, PrintError{"CUPSErrorDomain", 1030, "not found"}};
    PrintInteractionController::setBackend(backend);
    std::vector<std::string> lines;
    auto previous = core::Log::setCapture([&lines](const std::string& line) { lines.push_back(line); });
    auto delegate = std::make_shared<RecordingDelegate>();
    auto controller = PrintInteractionController::sharedPrintController();
    controller->setDelegate(delegate);
    controller->setPrintingItem(twoPagePdf());
    Outcome outcome;
    ASSERT_TRUE(controller->presentFromRect({850, 40, 200, 400}, root, false, recordInto(outcome)));
    driver->tap(options()->printButton());
    ASSERT_TRUE(waitFor(outcome));
    core::Log::setCapture(previous);
    EXPECT_FALSE(outcome.completed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->domain, "CUPSErrorDomain");
    EXPECT_EQ(outcome.error->code, 1030u);
    EXPECT_EQ(delegate->finished, 0);
    ASSERT_FALSE(lines.empty());
    // Only the last captured line is searched, so the failure must be the final thing logged and
    // must carry the error code.
    EXPECT_NE(lines.back().find("1030"), std::string::npos);
}

TEST_F(PrintTest, ATapOutsideClosesTheOptionsWithoutAJob)
{
    auto backend = twoPrinters();
    PrintInteractionController::setBackend(backend);
    auto controller = PrintInteractionController::sharedPrintController();
    controller->setPrintingItem(twoPagePdf());
    Outcome outcome;
    ASSERT_TRUE(controller->presentFromRect({850, 40, 200, 400}, root, false, recordInto(outcome)));
    // The point lies left of the rect (100 against 850) and below its bottom edge at 440, so the
    // tap lands outside the panel.
    driver->tap(gfx::Point{100, 700});
    driver->settle();
    EXPECT_FALSE(controller->isPresented());
    // Closing the panel still calls the completion. A cancel reads as not completed and without an
    // error, where a failed job brings one.
    EXPECT_TRUE(outcome.called);
    EXPECT_FALSE(outcome.completed);
    EXPECT_FALSE(outcome.error);
    EXPECT_TRUE(backend->received().empty());
}

TEST_F(PrintTest, DuplexAndPageRangeWhenAskedAndPageImagesAsOneDocument)
{
    auto backend = twoPrinters();
    PrintInteractionController::setBackend(backend);
    auto controller = PrintInteractionController::sharedPrintController();
    controller->setPrintInfo({PrintInfo::OutputType::General, "Deck.pptx", PrintDuplex::LongEdge});
    controller->setShowsPageRange(true);
    std::vector<std::shared_ptr<gfx::Image>> pages;
    // The last page is shorter than the others, so the size checks at the end would notice pages
    // forced to one common height.
    for (double height : {300.0, 300.0, 145.0}) {
        auto page = gfx::Image::create({400, height});
        page->beginDrawing()->fillRect({0, 0, 400, height});
        pages.push_back(page);
    }
    controller->setPrintingItems(pages);
    Outcome outcome;
    ASSERT_TRUE(controller->presentFromRect({850, 40, 200, 400}, root, false, recordInto(outcome)));
    auto panel = options();
    ASSERT_TRUE(panel->duplexSwitch());
    ASSERT_TRUE(panel->pageRangeField());
    EXPECT_TRUE(panel->duplexSwitch()->isOn());
    // The semicolon makes the whole text unreadable. The panel stays open with nothing sent, so
    // the same panel can be corrected and used again; the single job received at the end confirms
    // that the first tap sent none.
    panel->pageRangeField()->setText("1-2; rm -rf");
    driver->tap(panel->printButton());
    EXPECT_TRUE(controller->isPresented()) << "a page range that does not read sends nothing";
    panel->pageRangeField()->setText(" 1-2, 3 ");
    driver->tap(panel->printButton());
    ASSERT_TRUE(waitFor(outcome));
    auto jobs = backend->received();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].duplex, PrintDuplex::LongEdge);
    // The spaces are gone by the time the job is made: " 1-2, 3 " becomes "1-2,3".
    EXPECT_EQ(jobs[0].pageRanges, "1-2,3");
    graphics_test::PdfReader reader(jobs[0].pdf);
    ASSERT_EQ(reader.pageCount(), 3);
    // Each image becomes one page of its own size, so 400 by 300 in the image gives 400 by 300 in
    // the document.
    EXPECT_EQ(reader.pageSize(0), (gfx::Size{400, 300}));
    EXPECT_EQ(reader.pageSize(2), (gfx::Size{400, 145}));
}

TEST(PrintPageRanges, ReadOnlyNumbersAndSpansJoinedByCommas)
{
    // An empty string in ranges means the text was accepted and names no pages; no value at all
    // means it was refused.
    struct Case {
        std::string text;
        std::optional<std::string> ranges;
    };
    // Grows by two characters from a length of 1, so the length stays odd and the loop stops at
    // 999. One more ",1" makes 1001, and the cases below expect 999 to be accepted and 1001 to be
    // refused.
    std::string longest = "1";
    while (longest.size() + 2 <= 1000)
        longest += ",1";
    // Ends at 30001 characters, far beyond the accepted length, and is tried both well formed and
    // with a stray letter at the very end.
    std::string huge = "1";
    while (huge.size() < 30000)
        huge += ",1";
    // The span "10-2" is accepted as it stands: the reader checks the form of a span and not
    // whether it runs upwards.
    const Case cases[] = {
        {"", ""},
        {"   ", ""},
        {"7", "7"},
        {" 1 - 3 , 5 ", "1-3,5"},
        {"10-2,4", "10-2,4"},
        {longest, longest},
        {"1,", std::nullopt},
        {",1", std::nullopt},
        {"1--2", std::nullopt},
        {"1-2-3", std::nullopt},
        {"-3", std::nullopt},
        {"1,,2", std::nullopt},
        {"a", std::nullopt},
        {"1;2", std::nullopt},
        {longest + ",1", std::nullopt},
        {huge, std::nullopt},
        {huge + "x", std::nullopt},
    };
    for (const auto& c : cases) {
        // Only the first 40 characters are shown, together with the full length, so that a failure
        // in a huge case stays readable.
        SCOPED_TRACE(c.text.substr(0, 40) + " (" + std::to_string(c.text.size()) + " characters)");
        EXPECT_EQ(PrintOptionsViewController::pageRanges(c.text), c.ranges);
    }
}

// The real print path: CUPS reaches an IPP printer on loopback by its address.
TEST_F(PrintTest, TheOrderReachesAnIppPrinterByteForByte)
{
    testing_support::TestPrinter printer;
    // An empty address means the printer did not start, so the test ends here with the printer's
    // own reason.
    ASSERT_FALSE(printer.uri().empty()) << printer.failure();
    PrintInteractionController::setBackend(std::make_shared<CupsPrintBackend>(std::vector<std::string>{printer.uri()}));
    ASSERT_TRUE(PrintInteractionController::isPrintingAvailable());
    auto controller = PrintInteractionController::sharedPrintController();
    controller->setPrintInfo({PrintInfo::OutputType::General, "Order", PrintDuplex::LongEdge});
    controller->setShowsPageRange(false);
    auto pdf = twoPagePdf();
    controller->setPrintingItem(pdf);
    Outcome outcome;
    ASSERT_TRUE(controller->presentFromRect({850, 40, 200, 400}, root, false, recordInto(outcome)));
    driver->tap(options()->printButton());
    ASSERT_TRUE(waitFor(outcome));
    EXPECT_TRUE(outcome.completed) << (outcome.error ? outcome.error->message : "") << printer.log();
    // The completion does not prove that the file has been spooled yet, so the printer is waited
    // for separately before its files are read.
    ASSERT_TRUE(printer.waitForFiles(1)) << printer.log();
    auto files = printer.spooledFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(readFile(files[0]), pdf);
    std::string log = printer.log();
    // The long-edge setting has to arrive under the standard IPP keyword, and the title from the
    // print info as the job's name.
    EXPECT_NE(log.find("sides (keyword) two-sided-long-edge"), std::string::npos) << log;
    EXPECT_NE(log.find("job-name (nameWithoutLanguage) Order"), std::string::npos) << log;
}

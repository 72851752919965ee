/*
 * Checks what leaves the order form as a PDF: the page itself, the print job and the mail
 * attachment. The form tests open a sample order, turn it into PDF bytes and read those back as
 * text boxes or pixels, while the print and mail tests tap the form's buttons and look at what the
 * other end received. The end of a print job is seen through log lines, which the fixture captures
 * from SetUp to TearDown. The print controller, its backend and the alerts are shared by the whole
 * process, so TearDown puts them back.
 */
#include "tests/QuoteOrders/OrderFormFixture.h"

#include "Classes/QuoteOrders/PDFRenderer.h"
#include "Platform/Graphics/TextLayout.h"

#include "Core/Language.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Services/CupsPrintBackend.h"
#include "Platform/Services/PrintInteractionController.h"
#include "Platform/Services/PrintOptionsViewController.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/PopoverController.h"
#include "tests/Graphics/PdfReader.h"
#include "tests/support/DesktopServices.h"

#include <fstream>
#include <iterator>
#include <mutex>

namespace {

// The columns of the item grid are multiples of this unit, about 40.44 points. The literal frames
// below agree with it: 20 + 4u = 181.78, 20 + 6u = 262.67, and 2u = 80.89.
constexpr double u = QuoteOrderPDFViewController::kUnit;

class OrderOutputTest : public OrderFormTest {
protected:
    void SetUp() override
    {
        OrderFormTest::SetUp();
        ::unsetenv("MAILER");
        // The sink writes into this fixture's own vector, so it must not stay installed longer
        // than the fixture lives. The sink it replaces is kept for TearDown.
        previousLog = core::Log::setCapture([this](const std::string& line) { logLines.push_back(line); });
    }
    void TearDown() override
    {
        // Goes first, because the captured sink holds a pointer to this fixture.
        core::Log::setCapture(previousLog);
        // A test that stops at a failed assertion can leave the options open on the shared
        // controller, where the next test would find them.
        services::PrintInteractionController::sharedPrintController()->dismissAnimated(false);
        services::PrintInteractionController::setBackend(nullptr);
        // Alerts do not belong to the form. One left standing would be counted by the next test
        // that expects exactly one.
        for (const auto& alert : ui::AlertView::visibleAlerts())
            alert->dismissWithClickedButtonIndex(0, false);
        OrderFormTest::TearDown();
    }

    bool runUntil(const std::function<bool()>& done)
    {
        // Each poll gives the main run loop a short pass before it asks the condition. Results
        // that are delivered on that loop could not arrive if the test merely slept.
        return testing_support::waitUntil([&] {
            core::RunLoop::main().runOnePass(0.01);
            return done();
        }, 30);
    }

    // The Print button of the options panel (the title bar has one of that name too).
    void tapPrintInOptions()
    {
        // The options must already be open. A failed ASSERT here leaves just this helper, so the
        // calling test goes on and fails at its own wait for the log line.
        auto popover = services::PrintInteractionController::sharedPrintController()->optionsPopover();
        ASSERT_TRUE(popover);
        auto panel = std::dynamic_pointer_cast<services::PrintOptionsViewController>(popover->contentViewController());
        ASSERT_TRUE(panel);
        driver->tap(panel->printButton());
    }

    bool logged(const std::string& text) const
    {
        // Compares whole lines, so a test must give the complete text and not a part of it.
        return std::any_of(logLines.begin(), logLines.end(), [&](const std::string& line) { return line == text; });
    }

    std::vector<std::string> logLines;
    core::Log::Sink previousLog;
};

// cairo writes the creation time to the second, and two PDFs of the form may be made a second apart.
std::vector<std::uint8_t> withoutCreationDate(std::vector<std::uint8_t> pdf)
{
    // The view looks into the function's own copy of the bytes. Everything from the key up to the
    // closing bracket is overwritten in place, so the length and all later offsets stay:
    // "/CreationDate (abc)" becomes 18 times x and then ")". Without such an entry both positions
    // are npos and the bytes come back as they were.
    std::string_view text(reinterpret_cast<const char*>(pdf.data()), pdf.size());
    auto at = text.find("/CreationDate (");
    auto end = at == std::string_view::npos ? at : text.find(')', at);
    if (end != std::string_view::npos)
        std::fill(pdf.begin() + std::ptrdiff_t(at), pdf.begin() + std::ptrdiff_t(end), 'x');
    return pdf;
}

// A signature as the pad hands it over: a scribble across the whole canvas.
void sign(QuoteOrderPDFViewController& form)
{
    form.signatureValue()->setImage(samples::sampleSignature());
}

}

TEST_F(OrderOutputTest, ThePdfIsOnePageOfTheFormsSizeWithNoTitleOrAuthor)
{
    for (int lines : {0, 3}) {
        SCOPED_TRACE(lines);
        auto form = openSample(lines);
        graphics_test::PdfReader reader(pdfOf(*form));
        ASSERT_EQ(reader.pageCount(), 1) << reader.message;
        EXPECT_EQ(reader.pageSize(0), (gfx::Size{768, 1045.0 + 90 * lines}));
        // Poppler hands over newly allocated strings, or null where the entry is absent. Null and
        // empty both pass, and g_free accepts null. The checks are EXPECTs, so the strings are
        // freed even when one fails.
        gchar* title = poppler_document_get_title(reader.document);
        gchar* author = poppler_document_get_author(reader.document);
        EXPECT_FALSE(title && *title) << title;
        EXPECT_FALSE(author && *author) << author;
        g_free(title);
        g_free(author);
    }
}

TEST_F(OrderOutputTest, TextsStandWhereTheFormPutsThemFromTheTopOfTheirFrames)
{
    // The name looks like markup and holds an entity. If a layout step parsed it, the tags would
    // vanish and "&amp;" would shrink to "&", and the search for the literal text would fail.
    auto form = openSample(1, "Acme <b>&amp;</b> 华东贸易");
    graphics_test::PdfReader reader(pdfOf(*form));
    std::string all = reader.text(0);
    EXPECT_NE(all.find("Acme <b>&amp;</b> 华东贸易"), std::string::npos) << "order texts are plain text: " << all;

    // The frames are x, y, width and height in page points, counted from the top left.
    struct Case {
        std::string text;
        gfx::Rect frame;
    };
    const Case cases[] = {
        {Language::stringWithName("CUSTOMERINFO"), {20, 125, 728, 40}},
        {"88 Harbour Road", {222, 235, 512, 40}},
        {"Desk lamp", {181.78, 625, 80.89, 80}},
        {"L01", {262.67, 625, 40.44, 80}},
        {"\u00a581.00", {20 + 8 * u, 865, 11 * u, 40}},
        {"华东贸易", {222, 185, 384, 40}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        gfx::Rect box = reader.boxOf(0, c.text.c_str());
        // A text that is not on the page has no width, and the comparisons after this would then
        // say nothing about its place.
        ASSERT_GT(box.width(), 0) << "not found in " << all;
        // One point of slack is left for glyph edges. The last check tells top from centre: a
        // 20-point line centred in an 80-point cell would start 30 points down, well past the
        // limit of 10.
        EXPECT_GE(box.x(), c.frame.x() - 1);
        EXPECT_LE(box.maxX(), c.frame.maxX() + 1);
        EXPECT_GE(box.y(), c.frame.y() - 1);
        EXPECT_LT(box.y(), c.frame.y() + 10) << "drawn from the frame's top, not centred";
    }
    // Centred texts stay centred in their width.
    gfx::Rect title = reader.boxOf(0, Language::stringWithName("CUSTOMERINFO").c_str());
    // The expected middle is 20 + 364 = 384, which is also the middle of the 768-point page.
    EXPECT_NEAR(title.x() + title.width() / 2, 20 + 728 / 2.0, 2);
}

namespace {

std::shared_ptr<gfx::Image> drawnInBox(const std::string& text, const gfx::Font& font, gfx::Size box, gfx::LineBreakMode mode)
{
    // Whole and cut texts go through this same drawing, so a pixel that differs can come from the
    // cut alone.
    auto image = gfx::Image::create(box);
    gfx::TextLayout layout(text, font);
    layout.setLineBreakMode(mode);
    layout.setMaximumSize(box);
    layout.draw(*image->beginDrawing(), {0, 0, box.width, box.height}, gfx::Color::black());
    return image;
}

}

// A text far longer than its box is cut before layout (a customer name of 100,000 characters took
// seconds to lay out); what the box shows stays the same in every line break mode.
TEST(OrderPdfText, ATextIsCutToWhatItsBoxCanShowAndShowsTheSame)
{
    // Numbered words make each stretch of the text distinct, so a wrong cut in the head or middle
    // modes shows up. Entry 0 is "Überseehandel 0", entry 1 "Harbour 1" and entry 3 "华东贸易 3". The
    // characters of several bytes also test that the cut falls between characters.
    std::string words;
    for (int i = 0; words.size() < 6000; ++i)
        words += (i % 7 == 0 ? "Überseehandel " : i % 3 == 0 ? "华东贸易 " : "Harbour ") + std::to_string(i) + " ";
    // One word without any place to break, which the word wrapping modes have to treat differently
    // from the text above.
    std::string unbroken(6000, 'W');
    gfx::Font font = gfx::Font::systemFont(15);
    // The first two are the sizes of the customer name's frame and of a product cell. The third is
    // wide but low.
    const gfx::Size boxes[] = {{384, 40}, {80.89, 80}, {728, 18}};
    for (gfx::LineBreakMode mode : {gfx::LineBreakMode::WordWrap, gfx::LineBreakMode::CharWrap, gfx::LineBreakMode::Clip,
                                    gfx::LineBreakMode::TruncateTail, gfx::LineBreakMode::TruncateHead,
                                    gfx::LineBreakMode::TruncateMiddle}) {
        for (const gfx::Size& box : boxes) {
            for (const std::string* text : {&words, &unbroken}) {
                SCOPED_TRACE(testing::Message() << "mode " << int(mode) << ", box " << box.width << " x " << box.height
                                                << (text == &words ? ", words" : ", one word"));
                std::string cut = PDFRenderer::textForBox(*text, font, box, mode);
                // An uncut text would match itself in every pixel, so the comparison below is
                // worth something after this check alone.
                ASSERT_LT(cut.size(), text->size()) << "the text is cut";
                auto whole = drawnInBox(*text, font, box, mode);
                auto shown = drawnInBox(cut, font, box, mode);
                ASSERT_TRUE(whole && shown);
                int differing = 0;
                // Both texts are drawn in black, so their shapes are compared by coverage, pixel
                // by pixel.
                for (int y = 0; y < whole->pixelHeight(); ++y)
                    for (int x = 0; x < whole->pixelWidth(); ++x)
                        differing += whole->pixel(x, y).alpha != shown->pixel(x, y).alpha;
                EXPECT_EQ(differing, 0);
            }
        }
    }
    std::string huge;
    while (huge.size() < 100000)
        huge += "Harbour Office Supplies ";
    // The result is bounded by the box and not by the input: 100,000 bytes must come down to fewer
    // than 10,000.
    EXPECT_LT(PDFRenderer::textForBox(huge, font, {384, 40}, gfx::LineBreakMode::TruncateTail).size(), 10000u);
    // Texts that fit come back unchanged, the empty one too.
    for (const char* name : {"Acme", "Acme <b>&amp;</b> 华东贸易", ""})
        EXPECT_EQ(PDFRenderer::textForBox(name, font, {384, 40}, gfx::LineBreakMode::TruncateTail), name);
    // A box of width 0 gives nothing to measure against, so the text is returned whole.
    EXPECT_EQ(PDFRenderer::textForBox(huge, font, {0, 40}, gfx::LineBreakMode::WordWrap), huge) << "no width, no bound";
}

TEST_F(OrderOutputTest, ACustomerNameOfAHundredThousandCharactersStaysInItsBox)
{
    // The 21 letters repeat without a space until the name is 100,002 characters long, so word
    // wrapping finds no place to break it.
    std::string name;
    while (name.size() < 100000)
        name += "HarbourOfficeSupplies";
    auto form = openSample(1, name);
    graphics_test::PdfReader reader(pdfOf(*form));
    std::string all = reader.text(0);
    // The second "Harbour" shows that the name runs on from its beginning and was not dropped or
    // reduced to one word.
    EXPECT_NE(all.find("HarbourOfficeSuppliesHarbour"), std::string::npos) << all.substr(0, 400);
    EXPECT_LT(all.size(), 20000u) << "only what the boxes show is drawn";
    EXPECT_NE(all.find("88 Harbour Road"), std::string::npos) << "the rest of the form is there";
}

TEST_F(OrderOutputTest, RulesAndThumbnailsAreDrawnAndTheSignatureOnlyOnceSigned)
{
    auto form = openSample(1);
    auto before = renderPage(pdfOf(*form));
    ASSERT_TRUE(before);
    // The 2-point rule at the grid's top edge (y 175) in the line pixel's colour.
    EXPECT_NEAR(before->pixel(400, 175).red, 0xC5 / 255.0, 0.02);
    // Blue is checked one row lower than red, so the two rows 175 and 176 of the rule are both
    // covered. The tolerance of 0.02 is about 5 steps of 255.
    EXPECT_NEAR(before->pixel(400, 176).blue, 0xD8 / 255.0, 0.02);
    EXPECT_NEAR(before->pixel(400, 178).red, 1.0, 0.02) << "white under the rule";
    // The thumbnail fills its whole cell in the PDF.
    gfx::Color thumbnail = before->pixel(int(20 + u + 3 * u / 2), 640);
    // The sample point is x 121, the middle of a cell that starts at 20 + u and is 3u wide, 15
    // points below the row's top at 625. White would add up to 3.0, so a sum under 2.7 means that
    // something was drawn there.
    EXPECT_LT(thumbnail.red + thumbnail.green + thumbnail.blue, 2.7);

    gfx::Rect box = form->signatureValue()->frame();
    // Stops at 110 points because the underline lies at about 112. Dark pixels counted in this
    // part can then come from the signature alone.
    gfx::Rect aboveUnderline{box.x(), box.y(), box.width(), 110};
    EXPECT_EQ(darkPixels(*before, aboveUnderline), 0) << "an unsigned box draws nothing";
    EXPECT_NEAR(before->pixel(int(box.x() + 96), int(box.y() + 112)).red, 0xC5 / 255.0, 0.02) << "only its underline";

    sign(*form);
    auto after = renderPage(pdfOf(*form));
    EXPECT_GT(darkPixels(*after, aboveUnderline), 200);
}

TEST_F(OrderOutputTest, PrintOpensTheOptionsBelowTheButtonAndPrintsTheOrderPdf)
{
    auto backend = std::make_shared<testing_support::RecordingPrintBackend>();
    services::PrintInteractionController::setBackend(backend);
    auto form = openSample(1);
    sign(*form);
    driver->tap(form->btnPrintPdf());
    driver->settle();
    auto controller = services::PrintInteractionController::sharedPrintController();
    ASSERT_TRUE(controller->isPresented());
    // The box hangs from the PRINT button, its arrow up at it.
    gfx::Rect frame = controller->optionsPopover()->popoverFrame();
    // Brought into the window's coordinates so that it can be compared with the pop-over's frame.
    gfx::Rect button = form->btnPrintPdf()->convertRectTo(form->btnPrintPdf()->bounds(), nullptr);
    EXPECT_EQ(controller->optionsPopover()->popoverArrowDirection(), ui::PopoverArrowUp);
    EXPECT_EQ(frame.y(), button.maxY());
    EXPECT_LT(frame.x(), button.midX());
    EXPECT_GT(frame.maxX(), button.midX());
    EXPECT_EQ(controller->printInfo().outputType, services::PrintInfo::OutputType::General);

    tapPrintInOptions();
    // The log line marks the end of the job. The jobs are read after it, since printing goes on
    // after the tap has returned.
    ASSERT_TRUE(runUntil([&] { return logged("printInteractionControllerDidFinishJob success"); }));
    auto texts = driver->visibleTexts();
    EXPECT_NE(std::find(texts.begin(), texts.end(), Language::stringWithName("PRINTSENT")), texts.end())
        << "a finished print is told in a toast";
    auto jobs = backend->received();
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].title, Language::stringWithName("ORDER") + "-Acme") << "named after the order, not untitled";
    // The second PDF is made now, perhaps in another second than the printed one, so the creation
    // times are blanked in both.
    EXPECT_EQ(withoutCreationDate(jobs[0].pdf), withoutCreationDate(pdfOf(*form)))
        << "the job is the PDF of the form as it stands";
}

TEST_F(OrderOutputTest, AFailedPrintJobIsLoggedAndShownWithItsReason)
{
    auto backend = std::make_shared<testing_support::RecordingPrintBackend>();
    // The domain and the code are expected in the log, the reason text in the alert that the user
    // sees.
    backend->answer = {false, services::PrintError{"CUPSErrorDomain", 1030, "client-error-not-found"}};
    services::PrintInteractionController::setBackend(backend);
    auto form = openSample(0);
    driver->tap(form->btnPrintPdf());
    tapPrintInOptions();
    EXPECT_TRUE(runUntil([&] { return logged("FAILED! due to error in domain CUPSErrorDomain with error code 1030"); }));
    EXPECT_FALSE(logged("printInteractionControllerDidFinishJob success"));
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u) << "the user learns that nothing was printed";
    EXPECT_EQ(alerts[0]->title(), Language::stringWithName("NOTIFICATION"));
    EXPECT_EQ(alerts[0]->message(), Language::stringWithName("PRINTFAILED") + "\nclient-error-not-found");
    alerts[0]->dismissWithClickedButtonIndex(0, false);
}

// With the print server stopped there is no print queue at all: Print says so, and why.
TEST_F(OrderOutputTest, WithoutAPrintQueuePrintSaysSo)
{
    testing_support::StoppedPrintServer server;
    ASSERT_TRUE(server.failure().empty()) << server.failure();
    // The real CUPS backend takes the place of the recording one here, so that it finds out for
    // itself that no queue exists.
    services::PrintInteractionController::setBackend(std::make_shared<services::CupsPrintBackend>());
    ASSERT_FALSE(services::PrintInteractionController::isPrintingAvailable());
    auto form = openSample(0);
    driver->tap(form->btnPrintPdf());
    driver->settle();
    // The refusal has to come in place of the options, not after the user has filled them in.
    EXPECT_FALSE(services::PrintInteractionController::sharedPrintController()->isPresented());
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), Language::stringWithName("NOTIFICATION"));
    EXPECT_EQ(alerts[0]->message(), Language::stringWithName("PRINTUNAVAILABLE"));
    EXPECT_TRUE(logged("Print: no printer to print to; nothing was sent"));
}

TEST_F(OrderOutputTest, TheOrderPrintsOnARealIppPrinter)
{
    testing_support::TestPrinter printer;
    ASSERT_FALSE(printer.uri().empty()) << printer.failure();
    // The backend is given this one printer's address, so the job goes to the test's own printer.
    services::PrintInteractionController::setBackend(
        std::make_shared<services::CupsPrintBackend>(std::vector<std::string>{printer.uri()}));
    auto form = openSample(3);
    sign(*form);
    driver->tap(form->btnPrintPdf());
    tapPrintInOptions();
    ASSERT_TRUE(runUntil([&] { return logged("printInteractionControllerDidFinishJob success"); })) << printer.log();
    // The success line and the printer's spooled file are two separate events, so the file gets a
    // wait of its own.
    ASSERT_TRUE(printer.waitForFiles(1)) << printer.log();
    std::ifstream in(printer.spooledFiles().at(0), std::ios::binary);
    std::vector<std::uint8_t> spooled{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Equal bytes show that the PDF was passed on as it is, without a conversion on the way to the
    // printer.
    EXPECT_EQ(withoutCreationDate(spooled), withoutCreationDate(pdfOf(*form)));
}

TEST_F(OrderOutputTest, MailHandsOrderPdfWithTheSubjectToTheMailer)
{
    // Has to stand before the button is tapped, since it takes the hand-off. SetUp has removed
    // MAILER from the environment, so a setting of the user's session does not interfere.
    testing_support::RecordingMailer mailer;
    auto form = openSample(1, "Acme");
    sign(*form);
    driver->tap(form->btnEmail());
    std::string mailto = mailer.waitForMailto();
    ASSERT_FALSE(mailto.empty());
    EXPECT_EQ(testing_support::RecordingMailer::parameter(mailto, "subject"), "[" + Language::stringWithName("ORDER") + "-Acme]");
    std::filesystem::path attached = testing_support::RecordingMailer::parameter(mailto, "attach");
    EXPECT_EQ(attached.filename(), "Order.pdf");
    std::ifstream in(attached, std::ios::binary);
    std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    graphics_test::PdfReader reader(bytes);
    EXPECT_EQ(reader.pageCount(), 1) << reader.message;
    // One line makes 1045 + 90 = 1135 points.
    EXPECT_EQ(reader.pageSize(0), (gfx::Size{768, 1135}));
    ASSERT_TRUE(form->mailComposer());
    EXPECT_EQ(form->mailComposer()->attachments().at(0).mimeType, "application/pdf");

    // The composer goes away once the hand-off is over. No alert may follow, as the form cannot
    // know whether the mail was sent.
    ASSERT_TRUE(runUntil([&] { return !form->mailComposer(); }));
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty()) << "a hand-off is not a sent mail";
}

TEST_F(OrderOutputTest, ACustomerWithoutANameGivesTheShortSubject)
{
    testing_support::RecordingMailer mailer;
    auto order = samples::sampleOrder("", 0);
    auto form = open(order);
    driver->tap(form->btnEmail());
    std::string mailto = mailer.waitForMailto();
    EXPECT_EQ(testing_support::RecordingMailer::parameter(mailto, "subject"), "[" + Language::stringWithName("ORDER") + "]");
    // Lets the hand-off end before the form and the recording mailer are destroyed. Its result is
    // not checked here.
    runUntil([&] { return !form->mailComposer(); });
}

TEST_F(OrderOutputTest, WithoutAMailHandlerEmailSaysSo)
{
    // An empty list of folders leaves no application that could take a mail.
    testing_support::OpenInFolders noApplications({});
    auto form = openSample(0);
    driver->tap(form->btnEmail());
    auto alerts = ui::AlertView::visibleAlerts();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->title(), Language::stringWithName("NOTIFICATION"));
    EXPECT_EQ(alerts[0]->message(), Language::stringWithName("NOEMAILCONFIG"));
    EXPECT_EQ(alerts[0]->buttonTitleAtIndex(0), Language::stringWithName("OK"));
    EXPECT_FALSE(form->mailComposer());
}
// A SKU is a code: it keeps to one line where a smaller font lets it, and a code too long even
// then breaks between characters as late as its cell allows, never leaving one character alone.
TEST_F(OrderOutputTest, ASkuBreaksOnlyWhereItsCellForcesItAndNeverLeavesOneCharacter)
{
    // Empty lines mean that the exact split is left open, and just the general rules below apply
    // to it.
    struct Case {
        std::string sku;
        std::vector<std::string> lines;
    };
    const std::vector<Case> cases = {
        {"L01", {"L01"}},
        {"SKU-10", {"SKU-10"}},
        {"KV-1084", {"KV-10", "84"}},
        {"ABCDEFGHIJKLMNOP", {}},
    };
    // The store and the order get the same number of lines, one for each case. The codes are then
    // replaced on the order before the form is built from it.
    samples::seedOrderStore(*store, "Acme", int(cases.size()));
    auto order = samples::sampleOrder("Acme", int(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i)
        order->items[i]->sku = cases[i].sku;
    auto form = open(order);
    const double x = 20 + 6 * u;
    std::vector<std::shared_ptr<ui::Label>> cells;
    // The SKU cells have no name to ask for, so they are found by the left edge of their column
    // and their height of 80. They are matched to the cases in the order of the subviews.
    for (const auto& view : form->contentView()->subviews()) {
        auto label = std::dynamic_pointer_cast<ui::Label>(view);
        if (label && std::abs(label->frame().x() - x) < 0.01 && label->frame().height() == 80)
            cells.push_back(label);
    }
    ASSERT_EQ(cells.size(), cases.size());
    graphics_test::PdfReader reader(pdfOf(*form));
    for (size_t i = 0; i < cases.size(); ++i) {
        const auto& c = cases[i];
        SCOPED_TRACE(c.sku);
        const auto& cell = *cells[i];
        std::vector<std::string> lines;
        // Splits the label's text at its line breaks. "KV-10\n84" gives "KV-10" from 0 to 5 and
        // then, from 6 on, "84". A text without a break gives one line.
        for (size_t start = 0;;) {
            size_t end = cell.text().find('\n', start);
            lines.push_back(cell.text().substr(start, end == std::string::npos ? end : end - start));
            if (end == std::string::npos)
                break;
            start = end + 1;
        }
        std::string joined;
        for (const auto& line : lines) {
            joined += line;
            EXPECT_GT(line.size(), 1u) << "no line of one character";
            // Measured in the font the cell ended up with and limited to one line, so that the
            // width is that of the unwrapped text.
            gfx::TextLayout layout(line, cell.font());
            layout.setNumberOfLines(1);
            EXPECT_LE(layout.measure().width, cell.frame().width()) << line << " fits its cell";
        }
        EXPECT_EQ(joined, c.sku);
        if (!c.lines.empty())
            EXPECT_EQ(lines, c.lines);
        // 11 points is the smallest size a code may be reduced to. Past that it has to be broken.
        EXPECT_GE(cell.font().size(), 11);
        EXPECT_EQ(cell.font().size() == 15, c.sku == "L01") << "only a code that fits keeps the size of the other cells";
        // Drawn in the PDF line by line, each under the one before, inside the cell.
        double top = 0;
        // Each line must start lower than the one before. The mark starts at 0 again for each
        // code.
        for (const auto& line : lines) {
            gfx::Rect box = reader.boxOf(0, line.c_str());
            ASSERT_GT(box.width(), 0) << line;
            EXPECT_GE(box.x(), x - 1);
            EXPECT_LE(box.maxX(), x + cell.frame().width() + 1);
            EXPECT_GT(box.y(), top);
            top = box.y();
        }
    }
}

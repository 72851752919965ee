/*
 * Takes presentations through PresentationConverter to a PDF and on to PresentationView, and
 * checks the pages, the failures and the preview controller. A view reports the start and end of
 * its load to a delegate while the tests run the main loop; tests of the converter alone call
 * convertNow and read the result directly. Several tests replace the converter command with a
 * shell script, to bring about a hang or to look out from inside the sandbox. Command, timeout and
 * converter instance are shared by the process and reset after each test.
 */
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/DocumentPreviewController.h"
#include "Platform/Media/MediaActivity.h"
#include "Platform/Media/PDFDocumentAccess.h"
#include "Platform/Media/PresentationConverter.h"
#include "Platform/Media/PresentationView.h"
#include "Platform/Services/DocumentInteractionController.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "tests/Media/MediaFixtures.h"
#include "tests/UI/UITestSupport.h"
#include "tests/support/DesktopServices.h"

#include <fstream>

using namespace media;
namespace fs = std::filesystem;

namespace {

// Records what a view reports about its load. The optional tells "has not failed" from a failure,
// even one with an empty text, so waitForLoad() can stop on either end.
class RecordingLoad : public PresentationViewDelegate {
public:
    int started = 0;
    int finished = 0;
    std::optional<std::string> failure;
    void presentationViewDidStartLoad(PresentationView&) override { ++started; }
    void presentationViewDidFinishLoad(PresentationView&) override { ++finished; }
    void presentationViewDidFailLoad(PresentationView&, const std::string& error) override { failure = error; }
};

class PresentationTest : public UITest {
protected:
    void TearDown() override
    {
        // An override left in place would have the next test run a script that is gone with its
        // temporary folder.
        PresentationConverter::setCommand({});
        PresentationConverter::setTimeout(0);
        PresentationConverter::freeInstance();
        UITest::TearDown();
    }
    // Runs the main loop until the load ended (bounded: LibreOffice is a real process).
    bool waitForLoad(const RecordingLoad& load)
    {
        return testing_support::waitUntil([&] {
            core::RunLoop::main().runOnePass(0.01);
            // A failure ends the wait as well, so the test can report its text instead of running
            // into the 90-second limit.
            return load.finished > 0 || load.failure.has_value();
        }, 90);
    }
    std::shared_ptr<PresentationView> show(const fs::path& file, const std::shared_ptr<RecordingLoad>& load)
    {
        auto view = std::make_shared<PresentationView>(gfx::Rect{0, 0, 1024, 768});
        // Set before loadFile(), because the start is reported during that call: the first test
        // finds started at 1 before the main loop has run.
        view->setDelegate(load);
        // The root keeps the view, so callers that only need the delegate may drop what is
        // returned.
        root->addSubview(view);
        view->loadFile(file);
        return view;
    }
    testing_support::TempFolder folder;
};

}

TEST_F(PresentationTest, PptxAndPptShowOnePagePerSlideFittedToTheWidth)
{
    for (const char* extension : {"pptx", "ppt"}) {
        SCOPED_TRACE(extension);
        fs::path deck = media_testing::presentation(extension);
        ASSERT_FALSE(deck.empty()) << "LibreOffice did not make the " << extension;
        // The space in the name also has to survive the way through the converter.
        fs::path copy = folder.path() / (std::string("Season Slides.") + extension);
        // Works on a copy, since the deck itself is kept in the build folder for other runs.
        fs::copy_file(deck, copy);
        auto load = std::make_shared<RecordingLoad>();
        auto view = show(copy, load);
        EXPECT_EQ(load->started, 1);
        EXPECT_TRUE(view->isLoading());
        EXPECT_GT(MediaActivity::count(), 0) << "a conversion counts as background work";
        ASSERT_TRUE(waitForLoad(*load));
        ASSERT_FALSE(load->failure) << *load->failure;
        EXPECT_EQ(view->pageCount(), 3);
        EXPECT_EQ(view->pageViews()[0]->frame().width(), 1024);
        // Strictly below the first page's lower edge, so a gap is left between the pages.
        EXPECT_GT(view->pageViews()[1]->frame().y(), view->pageViews()[0]->frame().maxY());
        auto first = view->pageViews()[0]->image();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->pixelWidth(), 1024) << "drawn for the screen's pixels, one per point here";
        // The middle of the first slide, which the fixture fills with red. The loose bounds allow
        // for small shifts of colour on the way through the PDF.
        gfx::Color red = first->pixel(first->pixelWidth() / 2, first->pixelHeight() / 2);
        EXPECT_GT(red.red, 0.7);
        EXPECT_LT(red.green, 0.3);
        EXPECT_TRUE(fs::exists(PresentationConverter::cachedPDF(copy)));
        // The count may fall a little after the delegate hears of the end, so it gets up to 10
        // seconds to reach zero.
        EXPECT_TRUE(testing_support::waitUntil([] {
            core::RunLoop::main().runOnePass(0.01);
            return MediaActivity::count() == 0;
        }, 10)) << "the work ended with the load";

        // The file has not changed since the view loaded it, so no second conversion is needed.
        auto result = PresentationConverter::convertNow(copy);
        EXPECT_TRUE(result.fromCache) << "the second opening takes the kept PDF";
        view->removeFromSuperview();
    }
}

TEST_F(PresentationTest, ACorruptFileAndAHangingConverterEndInTheFailurePath)
{
    // Starts like the ZIP container that a pptx is, then goes on as plain text, so the first bytes
    // alone must not make it pass.
    std::ofstream(folder.path() / "broken.pptx") << "PK\x03\x04 this is not a presentation";
    auto load = std::make_shared<RecordingLoad>();
    show(folder.path() / "broken.pptx", load);
    ASSERT_TRUE(waitForLoad(*load));
    EXPECT_TRUE(load->failure);
    EXPECT_EQ(load->finished, 0);

    fs::path stub = folder.path() / "hang.sh";
    // One sleep runs in the background and one in front, so the time limit has to cope with a
    // converter that has started processes of its own. Both would last 60 seconds against a limit
    // of 1.
    std::ofstream(stub) << "#!/bin/sh\nsleep 60 &\nsleep 60\n";
    // A freshly written script is not executable, and the converter command is started as a
    // program.
    fs::permissions(stub, fs::perms::owner_all);
    PresentationConverter::setCommand({stub.string()});
    PresentationConverter::setTimeout(1);
    // The stub never reads its input, so the content does not matter; the file only has to exist
    // under a presentation's name.
    std::ofstream(folder.path() / "other.pptx") << "PK";
    auto hung = std::make_shared<RecordingLoad>();
    show(folder.path() / "other.pptx", hung);
    ASSERT_TRUE(waitForLoad(*hung));
    ASSERT_TRUE(hung->failure);
    // Tells the time-out from other failures, such as a command that could not be started.
    EXPECT_NE(hung->failure->find("too long"), std::string::npos) << *hung->failure;
}

// A presentation from the client's server may link content by address; the converter reaches
// nothing, neither the address nor any other listener on the machine.
TEST_F(PresentationTest, ALinkedObjectIsNeverFetched)
{
    media_testing::ConnectionCounter listener;
    ASSERT_GT(listener.port(), 0);
    fs::path deck = folder.path() / "linked.fodp";
    // A flat ODP is a single XML text, so the listener's addresses can be written straight into
    // it. The raw string is closed and opened again around each address; the quote before the
    // closing bracket belongs to the XML attribute. One link is an embedded object, the other an
    // image, and the third frame is plain text.
    std::ofstream(deck) << R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:xlink="http://www.w3.org/1999/xlink" xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:body><office:presentation>
<draw:page draw:name="One">
<draw:frame svg:x="2cm" svg:y="2cm" svg:width="20cm" svg:height="8cm"><draw:object xlink:href=")"
                        << listener.url("/sheet.ods") << R"(" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/></draw:frame>
<draw:frame svg:x="2cm" svg:y="11cm" svg:width="10cm" svg:height="6cm"><draw:image xlink:href=")"
                        << listener.url("/logo.png") << R"(" xlink:type="simple" xlink:show="embed" xlink:actuate="onLoad"/></draw:frame>
<draw:frame svg:x="13cm" svg:y="11cm" svg:width="10cm" svg:height="3cm"><draw:text-box><text:p>Linked</text:p></draw:text-box></draw:frame>
</draw:page>
</office:presentation></office:body></office:document>
)";
    auto result = PresentationConverter::convertNow(deck);
    // Read after convertNow() has returned, when the conversion is over.
    EXPECT_EQ(listener.connections(), 0);
    ASSERT_FALSE(result.pdf.empty()) << result.error;
    // A blocked link must not cost the whole document: its one slide still gives one page.
    EXPECT_EQ(PDFDocumentAccess::open(result.pdf)->pageCount(), 1) << "the rest of the slide still converts";
}

// A stand-in converter looks around from inside: it makes its PDF (a copy of the "presentation",
// which is one) only when it sees none of the user's folders, can write nowhere but its own
// folder, reaches no listener and holds no capability (the tests may run as root).
TEST_F(PresentationTest, TheConverterSeesOnlyTheSystemAndItsOwnFolder)
{
    media_testing::ConnectionCounter listener;
    ASSERT_GT(listener.port(), 0);
    fs::path documents = core::Locations::documentsFolder();
    fs::path cache = core::Locations::cacheFolder();
    // The folder and a file in it must really exist outside, or not seeing them from inside would
    // prove nothing.
    fs::create_directories(documents);
    std::ofstream(documents / "secret.txt") << "customer data";
    const char* home = std::getenv("HOME");
    // An empty HOME would make the script test for an empty path, which is never found.
    ASSERT_TRUE(home && *home);
    fs::path probe = folder.path() / "probe.sh";
    // Each check leaves with its own code: 11 for a visible folder, 12 for a system place it can
    // write to, 13 for a connection, 15 for a capability, 14 when its own HOME cannot be written.
    // It needs bash, as /dev/tcp is a bash feature. The loop over the arguments takes the one
    // after --outdir as the output folder and the last as the input: "--outdir /o in.pptx" gives
    // out=/o and input=in.pptx. Only a script that passes every check copies the PDF.
    std::ofstream(probe) << "#!/bin/bash\n"
                         << "for seen in '" << documents.string() << "' '" << cache.string() << "' '" << home << "' '"
                         << folder.path().string() << "/probe-mark'; do [ -e \"$seen\" ] && exit 11; done\n"
                         << "for place in /usr /etc /var /; do touch \"$place/kv-probe\" 2>/dev/null && exit 12; done\n"
                         << "(exec 3<>/dev/tcp/127.0.0.1/" << listener.port() << ") 2>/dev/null && exit 13\n"
                         << "grep -q '^CapEff:[[:space:]]*0*$' /proc/self/status || exit 15\n"
                         << "for a; do [ \"$prev\" = --outdir ] && out=$a; prev=$a; input=$a; done\n"
                         << "touch \"$HOME/scratch\" || exit 14\n"
                         << "cp \"$input\" \"$out/document.pdf\"\n";
    fs::permissions(probe, fs::perms::owner_all);
    // Lies beside the script, so the converter may see the script it runs but not the folder
    // around it.
    std::ofstream(folder.path() / "probe-mark") << "x";
    PresentationConverter::setCommand({probe.string()});
    fs::path deck = folder.path() / "probe.pptx";
    media_testing::writePdf(deck, 2);
    auto result = PresentationConverter::convertNow(deck);
    // An early exit of the script leaves no PDF, so this one check covers all those made inside.
    ASSERT_FALSE(result.pdf.empty()) << result.error;
    EXPECT_EQ(listener.connections(), 0);
    // Looks again from outside, where a file that got through to the real system would be found.
    for (const char* place : {"/usr", "/etc", "/var", "/"})
        EXPECT_FALSE(fs::exists(fs::path(place) / "kv-probe")) << place;
}

// Where no sandbox can be had, nothing is converted.
TEST_F(PresentationTest, WithoutItsSandboxTheConverterDoesNotRun)
{
    // Copied into a string, because the pointer from getenv may no longer hold once setenv has
    // changed the variable.
    std::string path = std::getenv("PATH") ? std::getenv("PATH") : "";
    fs::path marker = folder.path() / "ran";
    fs::path stub = folder.path() / "convert.sh";
    std::ofstream(stub) << "#!/bin/sh\ntouch '" << marker.string() << "'\n";
    fs::permissions(stub, fs::perms::owner_all);
    PresentationConverter::setCommand({stub.string()});
    std::ofstream(folder.path() / "deck.pptx") << "PK";
    ::setenv("PATH", folder.path().c_str(), 1);
    // While this runs, PATH names only the temporary folder, so a sandbox program looked up there
    // is not found. The stub is given by its full path and does not depend on PATH.
    auto result = PresentationConverter::convertNow(folder.path() / "deck.pptx");
    ::setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(result.pdf.empty());
    // The text has to name the sandbox, so that a failure for another reason does not pass for
    // this one.
    EXPECT_NE(result.error.find("sandbox"), std::string::npos) << result.error;
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(PresentationTest, APdfNeedsNoConversion)
{
    fs::path file = folder.path() / "brochure.pdf";
    media_testing::writePdf(file, 2);
    // A command that does not exist makes any attempt at conversion fail, so a load that succeeds
    // shows that none was made.
    PresentationConverter::setCommand({"/nonexistent/converter"});
    auto load = std::make_shared<RecordingLoad>();
    auto view = show(file, load);
    ASSERT_TRUE(waitForLoad(*load));
    EXPECT_FALSE(load->failure);
    EXPECT_EQ(view->pageCount(), 2);
    // The view shows the file itself, not a copy from the cache.
    EXPECT_EQ(view->shownPDF(), file);
}

TEST_F(PresentationTest, ThePreviewShowsPagesImagesOrTheFilesDetails)
{
    // Sets up only the PDF type, which is why the menu is tried for the PDF alone further down.
    testing_support::OpenInFolders xdg({"application/pdf"});
    auto host = std::make_shared<ui::ViewController>();
    window->setRootViewController(host);
    fs::path pdf = folder.path() / "brochure.pdf";
    media_testing::writePdf(pdf, 1);
    fs::path picture = folder.path() / "shelf.png";
    auto image = gfx::Image::create({40, 30});
    ASSERT_TRUE(image->writePNG(picture));
    fs::path data = folder.path() / "prices.dat";
    // 2048 bytes are 2 * 1024, shown as "2.0 KB" in the details.
    std::ofstream(data) << std::string(2048, 'x');

    struct Case {
        fs::path file;
        DocumentPreviewController::Kind kind;
    };
    // One file for each kind: a PDF is shown as pages, a PNG as an image, and a type with no
    // viewer by its details.
    for (const Case& c : {Case{pdf, DocumentPreviewController::Kind::Pages}, Case{picture, DocumentPreviewController::Kind::Image},
                          Case{data, DocumentPreviewController::Kind::Details}}) {
        SCOPED_TRACE(c.file.filename().string());
        auto document = services::DocumentInteractionController::interactionControllerWithURL(c.file);
        auto preview = DocumentPreviewController::presentPreview(document, *host, false);
        // Lets the presentation finish before the host is asked what it presents.
        driver->settle();
        EXPECT_EQ(host->presentedViewController(), preview);
        EXPECT_EQ(preview->kind(), c.kind);
        EXPECT_EQ(preview->titleLabel()->text(), c.file.filename().string());
        if (c.kind == DocumentPreviewController::Kind::Details) {
            auto texts = preview->detailTexts();
            ASSERT_EQ(texts.size(), 3u);
            EXPECT_EQ(texts[0], "prices.dat");
            EXPECT_EQ(texts[2], "2.0 KB");
        }
        if (c.kind == DocumentPreviewController::Kind::Pages) {
            preview->openIn();
            EXPECT_TRUE(document->isMenuVisible());
            // The menu is closed first, so that done() has only the preview to take away.
            document->dismissMenuAnimated(false);
        }
        preview->done();
        // Gives the dismissal time to finish; the host must be free again before the next file is
        // presented on it.
        driver->advance(1);
        EXPECT_FALSE(host->presentedViewController());
    }
}

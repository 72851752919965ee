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
            return load.finished > 0 || load.failure.has_value();
        }, 90);
    }
    std::shared_ptr<PresentationView> show(const fs::path& file, const std::shared_ptr<RecordingLoad>& load)
    {
        auto view = std::make_shared<PresentationView>(gfx::Rect{0, 0, 1024, 768});
        view->setDelegate(load);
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
        fs::path copy = folder.path() / (std::string("Season Slides.") + extension);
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
        EXPECT_GT(view->pageViews()[1]->frame().y(), view->pageViews()[0]->frame().maxY());
        auto first = view->pageViews()[0]->image();
        ASSERT_TRUE(first);
        EXPECT_EQ(first->pixelWidth(), 1024) << "drawn for the screen's pixels, one per point here";
        gfx::Color red = first->pixel(first->pixelWidth() / 2, first->pixelHeight() / 2);
        EXPECT_GT(red.red, 0.7);
        EXPECT_LT(red.green, 0.3);
        EXPECT_TRUE(fs::exists(PresentationConverter::cachedPDF(copy)));
        EXPECT_TRUE(testing_support::waitUntil([] {
            core::RunLoop::main().runOnePass(0.01);
            return MediaActivity::count() == 0;
        }, 10)) << "the work ended with the load";

        auto result = PresentationConverter::convertNow(copy);
        EXPECT_TRUE(result.fromCache) << "the second opening takes the kept PDF";
        view->removeFromSuperview();
    }
}

TEST_F(PresentationTest, ACorruptFileAndAHangingConverterEndInTheFailurePath)
{
    std::ofstream(folder.path() / "broken.pptx") << "PK\x03\x04 this is not a presentation";
    auto load = std::make_shared<RecordingLoad>();
    show(folder.path() / "broken.pptx", load);
    ASSERT_TRUE(waitForLoad(*load));
    EXPECT_TRUE(load->failure);
    EXPECT_EQ(load->finished, 0);

    fs::path stub = folder.path() / "hang.sh";
    std::ofstream(stub) << "#!/bin/sh\nsleep 60 &\nsleep 60\n";
    fs::permissions(stub, fs::perms::owner_all);
    PresentationConverter::setCommand({stub.string()});
    PresentationConverter::setTimeout(1);
    std::ofstream(folder.path() / "other.pptx") << "PK";
    auto hung = std::make_shared<RecordingLoad>();
    show(folder.path() / "other.pptx", hung);
    ASSERT_TRUE(waitForLoad(*hung));
    ASSERT_TRUE(hung->failure);
    EXPECT_NE(hung->failure->find("too long"), std::string::npos) << *hung->failure;
}

TEST_F(PresentationTest, APdfNeedsNoConversion)
{
    fs::path file = folder.path() / "brochure.pdf";
    media_testing::writePdf(file, 2);
    PresentationConverter::setCommand({"/nonexistent/converter"});
    auto load = std::make_shared<RecordingLoad>();
    auto view = show(file, load);
    ASSERT_TRUE(waitForLoad(*load));
    EXPECT_FALSE(load->failure);
    EXPECT_EQ(view->pageCount(), 2);
    EXPECT_EQ(view->shownPDF(), file);
}

TEST_F(PresentationTest, ThePreviewShowsPagesImagesOrTheFilesDetails)
{
    testing_support::OpenInFolders xdg({"application/pdf"});
    auto host = std::make_shared<ui::ViewController>();
    window->setRootViewController(host);
    fs::path pdf = folder.path() / "brochure.pdf";
    media_testing::writePdf(pdf, 1);
    fs::path picture = folder.path() / "shelf.png";
    auto image = gfx::Image::create({40, 30});
    ASSERT_TRUE(image->writePNG(picture));
    fs::path data = folder.path() / "prices.dat";
    std::ofstream(data) << std::string(2048, 'x');

    struct Case {
        fs::path file;
        DocumentPreviewController::Kind kind;
    };
    for (const Case& c : {Case{pdf, DocumentPreviewController::Kind::Pages}, Case{picture, DocumentPreviewController::Kind::Image},
                          Case{data, DocumentPreviewController::Kind::Details}}) {
        SCOPED_TRACE(c.file.filename().string());
        auto document = services::DocumentInteractionController::interactionControllerWithURL(c.file);
        auto preview = DocumentPreviewController::presentPreview(document, *host, false);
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
            document->dismissMenuAnimated(false);
        }
        preview->done();
        driver->advance(1);
        EXPECT_FALSE(host->presentedViewController());
    }
}

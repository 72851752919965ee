// Scenes of the library's viewers in English and Chinese: the paged PDF viewer with its bars, without
// them, zoomed and on a page too heavy to draw, the video viewer on a frame, the presentation viewer with its share popover, and
// the desktop's preview of a document. The documents are made here.
#include "Classes/Library/PPTLoadingViewController.h"
#include "Classes/Library/PagedPDFViewController.h"
#include "Classes/Library/PagedPDFToolbar.h"
#include "Classes/Library/VideoViewController.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/PdfContext.h"
#include "Platform/Media/DocumentPreviewController.h"
#include "Platform/Media/MoviePlayerController.h"
#include "Platform/Media/PageRenderer.h"
#include "Platform/Media/PagedPDFDocument.h"
#include "Platform/Services/DocumentInteractionController.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tools/samples/RawPdf.h"
#include "tools/screenshot/SceneSupport.h"
#include "tools/screenshot/Scenes.h"

#include <chrono>
#include <fstream>
#include <thread>

namespace screenshot {

namespace {

namespace fs = std::filesystem;

// A price list: a heading, a table of rows and a coloured chart on each page.
fs::path writeCatalogue(const fs::path& file, int pages)
{
    // The context collects all pages in memory, and the file is written once at the end.
    // Everything drawn depends on the page and row numbers alone, so repeated runs give the same
    // pages.
    gfx::PdfContext pdf;
    for (int page = 1; page <= pages; ++page) {
        gfx::Context* c = pdf.beginPage({612, 792});
        c->setFillColor(gfx::Color::rgb255(47, 106, 163));
        c->fillRect({0, 0, 612, 90});
        c->setFillColor(gfx::Color::white());
        c->drawText("Spring Collection " + std::to_string(page), gfx::Font::boldSystemFont(30), {40, 24, 540, 44});
        c->setFillColor(gfx::Color::black());
        for (int row = 0; row < 10; ++row) {
            // Coordinates grow downwards. Ten rows of 30 points start at 120 and end at 420, which
            // leaves the lower part of the page to the chart.
            double y = 120 + row * 30;
            c->setFillColor(row % 2 ? gfx::Color::white(0.95) : gfx::Color::white(0.88));
            c->fillRect({40, y, 532, 30});
            // Rectangles and text share one fill colour, so it has to be set back to black after
            // the row's background, or the text would vanish into its band.
            c->setFillColor(gfx::Color::black());
            // The number joins page and row: row 3 on page 4 is item 403, priced 40 + 3 * 7 =
            // $61.00. With ten rows a page, no number occurs twice.
            c->drawText("Item " + std::to_string(page * 100 + row) + "   Oak desk lamp, brushed steel", gfx::Font::systemFont(14),
                        {50, y + 7, 400, 20});
            c->drawText("$" + std::to_string(40 + row * 7) + ".00", gfx::Font::boldSystemFont(14), {480, y + 7, 80, 20});
        }
        for (int bar = 0; bar < 6; ++bar) {
            c->setFillColor(gfx::Color::rgb255(60 + bar * 30, 140, 220 - bar * 25));
            // The remainder keeps heights between 40 and 219, so the tallest bar, standing on the
            // line at 720, begins at 501 and stays clear of the table. Bar 5 on page 4 gives (185
            // + 52) % 180 = 57, a height of 97. Its left edge is 60 + 5 * 85 = 485, well inside
            // the page width.
            double height = 40 + ((bar * 37 + page * 13) % 180);
            c->fillRect({60.0 + bar * 85, 720 - height, 60, height});
        }
    }
    auto bytes = pdf.finish();
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before its path is returned and opened. Binary mode keeps the bytes from being altered as
    // line ends.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return file;
}

// Carries the navigation controller from startViewerScene to the scene, which pushes or presents
// its viewer on it.
struct ViewerScene {
    std::shared_ptr<ui::NavigationController> navigation;
};

// Prepares an empty stage: a blank root controller for a viewer to be pushed over, with the
// navigation bar hidden so that the viewer's own bars are the ones seen. The language is set
// before any controller is made.
ViewerScene startViewerScene(ui::Window& window, ui::TestDriver& driver, int language)
{
    useLanguage(language);
    // Set before a document is opened, so that stored page images go into the scene's folder.
    media::PagedPDFDocument::setStorageFolder(sceneFolder() / "PDFthumbimages");
    ViewerScene scene;
    scene.navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    scene.navigation->setNavigationBarHidden(true);
    window.setRootViewController(scene.navigation);
    driver.settle();
    return scene;
}

// The viewer closes itself through its opener; a scene keeps it open.
class SceneOpener : public PagedPDFViewControllerDelegate {
public:
    // Does nothing on purpose: a request to close leaves the viewer on the navigation stack for
    // the picture.
    void dismissPagedPDFViewController(PagedPDFViewController&) override { }
};

// The shared start of the paged PDF scenes. It writes a catalogue of 12 pages, opens it and
// returns the viewer, so that a scene can go on to tap, zoom or print.
std::shared_ptr<PagedPDFViewController> showPdf(ui::Window& window, ui::TestDriver& driver, int language)
{
    useShowcaseServices();
    auto scene = startViewerScene(window, driver, language);
    auto record = media::PagedPDFDocument::withDocumentFilePath(writeCatalogue(sceneFolder() / "Spring Collection.pdf", 12));
    // The page is set on the record before the viewer is made from it, so the viewer opens there
    // and no scrolling is needed.
    record->setPageNumber(4);
    auto viewer = PagedPDFViewController::initWithPagedPDFDocument(record);
    // The opener is static so that it outlives this function; the delegate stays valid for as long
    // as the viewer may call it, whether or not the viewer keeps it alive.
    static auto opener = std::make_shared<SceneOpener>();
    viewer->setDelegate(opener);
    scene.navigation->pushViewController(viewer, false);
    driver.advance(0.1);
    return viewer;
}

void pdfViewer(ui::Window& window, ui::TestDriver& driver, int language)
{
    showPdf(window, driver, language);
}

void pdfViewerWithoutBars(ui::Window& window, ui::TestDriver& driver, int language)
{
    showPdf(window, driver, language);
    // A tap in the middle of the page, away from the bars, takes them off. The time that follows
    // lets the change finish before the picture is taken.
    driver.tap(gfx::Point{512, 400});
    driver.advance(1);
}

void pdfViewerZoomed(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto viewer = showPdf(window, driver, language);
    driver.tap(gfx::Point{512, 400});
    driver.advance(1);
    // The view is looked up by the current page number, and at() throws if there is none. The page
    // must therefore have been laid out already, which the driver time in showPdf and after the
    // tap allows for.
    auto page = viewer->contentViews().at(viewer->currentPage());
    page->zoomIncrement();
    driver.advance(1);
}

// A page too heavy to draw: a form drawn twenty times over, eight levels deep. Its helper is
// stopped at a short deadline, and the page keeps its placeholder with the message.
void pdfViewerHeavyPage(ui::Window& window, ui::TestDriver& driver, int language)
{
    useShowcaseServices();
    auto scene = startViewerScene(window, driver, language);
    fs::path file = sceneFolder() / "Heavy Drawing.pdf";
    sample::writeEndlessPdf(file);
    // The limits start from their defaults, and just the time is shortened, to 0.2 seconds. They
    // are set before the viewer is created, because drawing can begin as soon as it is shown.
    media::PageRenderer::Limits limits;
    limits.seconds = 0.2;
    media::PageRenderer::setLimits(limits);
    auto viewer = PagedPDFViewController::initWithPagedPDFDocument(media::PagedPDFDocument::withDocumentFilePath(file));
    static auto opener = std::make_shared<SceneOpener>();
    viewer->setDelegate(opener);
    scene.navigation->pushViewController(viewer, false);
    driver.advance(0.1);
}

// Makes a short clip, plays it for real and pauses it, so that the viewer shows an actual decoded
// frame with its controls.
void videoViewer(ui::Window& window, ui::TestDriver& driver, int language)
{
    useLanguage(language);
    // Chosen before a player exists, so that playback needs no sound device.
    media::MoviePlayerController::setAudioDriver("null");
    fs::path clip = sceneFolder() / "tour.y4m";
    {
        // The stream lives in its own block and is closed at the end of it, so the whole clip is
        // on disk before the viewer opens it.
        std::ofstream out(clip, std::ios::binary);
        const int w = 320, h = 180, frames = 50;
        // The clip is uncompressed YUV4MPEG2, which needs no encoder: one text line of header,
        // then for each frame the word FRAME and its raw planes. 50 frames at 25 a second last 2
        // seconds, comfortably past the 0.6 waited for below.
        out << "YUV4MPEG2 W" << w << " H" << h << " F25:1 Ip A1:1 C420jpeg\n";
        // In 4:2:0 the colour planes have half the width and half the height: 320 * 180 = 57600
        // brightness bytes, but 160 * 90 = 14400 for each colour plane.
        std::vector<char> y(size_t(w) * h), uv(size_t(w / 2) * (h / 2));
        for (int f = 0; f < frames; ++f) {
            // A vertical gradient with a brighter bar that moves 5 pixels a frame. At frame 15 the
            // bar is centred on column 75 and covers columns 52 to 98. The largest value is 60 +
            // 119 + 70 = 249, so it still fits in one byte.
            for (int row = 0; row < h; ++row)
                for (int col = 0; col < w; ++col)
                    y[size_t(row) * w + col] = char(60 + (row * 120) / h + (std::abs(col - f * 5) < 24 ? 70 : 0));
            out << "FRAME\n";
            out.write(y.data(), std::streamsize(y.size()));
            // The format wants the planes in the order Y, U, V. One buffer serves both colour
            // planes, so the first must be written out before it is filled again.
            std::fill(uv.begin(), uv.end(), char(150));
            out.write(uv.data(), std::streamsize(uv.size()));
            std::fill(uv.begin(), uv.end(), char(110));
            out.write(uv.data(), std::streamsize(uv.size()));
        }
    }
    // The viewer lies over the root's view, which in the application spans the whole window.
    auto host = std::make_shared<ui::ViewController>();
    host->setWantsFullScreenLayout(true);
    window.setRootViewController(host);
    // The host takes the viewer's view, not its controller, so this static pointer keeps the
    // controller alive after the function returns.
    static std::shared_ptr<VideoViewController> viewer;
    viewer = std::make_shared<VideoViewController>();
    viewer->createWithFilename("Showroom Tour.mp4", clip);
    host->view()->addSubview(viewer->view());
    // Playback follows real time, so the loop is run directly until the clip has passed 0.6
    // seconds. The steady clock bounds the wait: if playback never gets that far, the scene goes
    // on after 20 seconds.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (viewer->moviePlayer()->currentPlaybackTime() < 0.6 && std::chrono::steady_clock::now() < deadline)
        driver.loop().runOnePass(0.02);
    viewer->moviePlayer()->pause();
    // Twenty passes of 0.02, about 0.4 seconds, let the pause and the last frame reach the screen.
    for (int i = 0; i < 20; ++i)
        driver.loop().runOnePass(0.02);
}

std::shared_ptr<PPTLoadingViewController> showPresentation(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto scene = startViewerScene(window, driver, language);
    fs::path deck = sceneFolder() / "Season Slides.fodp";
    // The deck is flat OpenDocument XML, so it can be written as plain text without packing an
    // archive. The temporary stream closes with the statement, before the viewer gets the path.
    std::ofstream(deck) << R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" xmlns:svg="urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:fo="urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0" office:version="1.2" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:automatic-styles>
<style:style style:name="band" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#2f6aa3" draw:stroke="none"/></style:style>
<style:style style:name="tile" style:family="graphic"><style:graphic-properties draw:fill="solid" draw:fill-color="#e8a33d" draw:stroke="none"/></style:style>
<style:style style:name="big" style:family="paragraph"><style:text-properties fo:font-size="40pt" fo:font-weight="bold" fo:color="#ffffff"/></style:style>
<style:style style:name="body" style:family="paragraph"><style:text-properties fo:font-size="24pt"/></style:style>
</office:automatic-styles>
<office:body><office:presentation>
<draw:page draw:name="One"><draw:rect draw:style-name="band" svg:x="0cm" svg:y="0cm" svg:width="28cm" svg:height="5cm"/><draw:frame svg:x="1.5cm" svg:y="1.2cm" svg:width="25cm" svg:height="3cm"><draw:text-box><text:p text:style-name="big">Season Slides</text:p></draw:text-box></draw:frame><draw:frame svg:x="1.5cm" svg:y="7cm" svg:width="25cm" svg:height="8cm"><draw:text-box><text:p text:style-name="body">New oak range</text:p><text:p text:style-name="body">Showroom opening in May</text:p><text:p text:style-name="body">Trade prices from April</text:p></draw:text-box></draw:frame><draw:rect draw:style-name="tile" svg:x="19cm" svg:y="13cm" svg:width="7cm" svg:height="6cm"/></draw:page>
<draw:page draw:name="Two"><draw:rect draw:style-name="band" svg:x="0cm" svg:y="0cm" svg:width="28cm" svg:height="5cm"/><draw:frame svg:x="1.5cm" svg:y="1.2cm" svg:width="25cm" svg:height="3cm"><draw:text-box><text:p text:style-name="big">Highlights</text:p></draw:text-box></draw:frame></draw:page>
</office:presentation></office:body></office:document>
)";
    auto viewer = std::make_shared<PPTLoadingViewController>();
    // The name shown and the file read are set separately: the title says .pptx while the content
    // comes from the .fodp file. Both are set before the push, which brings the view up.
    viewer->setFileName("Season Slides.pptx");
    viewer->setFilePath(deck);
    scene.navigation->pushViewController(viewer, false);
    driver.settle();
    return viewer;
}

void presentationShare(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto viewer = showPresentation(window, driver, language);
    viewer->shareButton();
    driver.advance(1);
}

void presentationPrintUnavailable(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto viewer = showPresentation(window, driver, language);
    // The printers go away after the viewer is up, so it is the print action that meets their
    // absence, not the opening.
    usePrintersGone();
    viewer->printAction();
    driver.advance(1);
}

// The print button was offered while a printer was there; the queue has gone since.
void pdfViewerPrintUnavailable(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto viewer = showPdf(window, driver, language);
    usePrintersGone();
    // The button may be absent, and then nothing is tapped. Unlike the presentation scene, which
    // calls the action directly, this one goes through a real tap.
    if (auto print = viewer->mainToolbar()->printButton())
        driver.tap(print);
    driver.advance(1);
}

void documentPreview(ui::Window& window, ui::TestDriver& driver, int language)
{
    auto scene = startViewerScene(window, driver, language);
    fs::path file = writeCatalogue(sceneFolder() / "Price list.pdf", 3);
    // Static, so that the document's controller stays alive while the preview is on screen after
    // this function has returned.
    static std::shared_ptr<services::DocumentInteractionController> document;
    document = services::DocumentInteractionController::interactionControllerWithURL(file);
    media::DocumentPreviewController::presentPreview(document, *scene.navigation, false);
    driver.settle();
}

// Its constructor registers the scenes when the global object below is initialized, so nothing has
// to call it. Every function passed takes the language as its last argument, which lets one
// function serve both versions.
struct Registrar {
    Registrar()
    {
        registerInBothLanguages("pdf-viewer", pdfViewer);
        registerInBothLanguages("pdf-viewer-nobars", pdfViewerWithoutBars);
        registerInBothLanguages("pdf-viewer-zoomed", pdfViewerZoomed);
        registerInBothLanguages("pdf-viewer-heavy", pdfViewerHeavyPage);
        registerInBothLanguages("video-viewer", videoViewer);
        registerInBothLanguages("presentation-share", presentationShare);
        registerInBothLanguages("presentation-print-unavailable", presentationPrintUnavailable);
        registerInBothLanguages("pdf-viewer-print-unavailable", pdfViewerPrintUnavailable);
        registerInBothLanguages("document-preview", documentPreview);
    }
} g_registrar;

}

}

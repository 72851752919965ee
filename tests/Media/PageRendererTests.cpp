/*
 * Draws PDF pages through PageRenderer, which hands each page to a helper process, and checks how
 * a drawing ends: drawn, failed, timed out, out of memory or cancelled. The tests watch the
 * helpers from outside by reading /proc, both to know when a drawing has begun and to see that its
 * process is gone afterwards. Page views add a shared WorkQueue in front of the renderer. Limits,
 * queue, thumbnail cache, idle helpers and application identity belong to the whole process, so
 * they have to be put back after a test.
 */
#include "Platform/Foundation/AppIdentity.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/PDFDocumentAccess.h"
#include "Platform/Media/PageRenderer.h"
#include "Platform/Media/PagedPDFContentView.h"
#include "Platform/Media/PagedPDFThumbCache.h"
#include "Platform/Graphics/FontLibrary.h"
#include "tests/Media/MediaFixtures.h"
#include "tests/support/TempFolder.h"
#include "tools/samples/RawPdf.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <poppler.h>

#include <unistd.h>

#include <fstream>
#include <future>
#include <sstream>
#include <thread>

using namespace media;
namespace fs = std::filesystem;

namespace {

using Outcome = PageRendering::Outcome;

// The live page helpers this process started ("kalvoria-pdf-page", as the kernel shortens it).
std::vector<pid_t> helperChildren()
{
    std::vector<pid_t> found;
    std::error_code error;
    // With an error code the iterator starts out empty when /proc cannot be opened, instead of
    // throwing.
    for (const auto& entry : fs::directory_iterator("/proc", error)) {
        std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // Any process of the machine may end between the listing and the read.
        std::string stat = core::FileManager::read(entry.path() / "stat").value_or("");
        // The program name stands in brackets and may itself hold spaces or brackets, so it runs
        // from the first " (" to the last ") ".
        auto open = stat.find(" ("), close = stat.rfind(") ");
        if (open == std::string::npos || close == std::string::npos || close < open)
            continue;
        // The state and the parent's id follow the name. In "812 (kalvoria-pdf-pa) S 800", open is
        // 3 and close is 20, so the name is the 15 characters from position 5, the state is S and
        // the parent 800.
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        pid_t parent = 0;
        rest >> state >> parent;
        // A zombie has already ended and only waits to be collected, so it does not count as live.
        if (parent == ::getpid() && state != 'Z' && stat.substr(open + 2, close - open - 2) == "kalvoria-pdf-pa")
            found.push_back(std::stoi(stat.substr(0, open)));
    }
    return found;
}

void awaitHelper()
{
    // There is no limit of its own here: if no helper ever starts, this loops until the test run's
    // time-out.
    while (helperChildren().empty())
        std::this_thread::yield();
}

class PageRendererTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Helpers left waiting by an earlier test would upset the counts.
        PageRenderer::closeIdleHelpers();
        media_testing::writePdf(normal, 2);
        sample::writeEndlessPdf(endless);
    }
    void TearDown() override
    {
        core::WorkQueue::setShared(nullptr);
        PagedPDFThumbCache::freeInstance();
        PageRenderer::setLimits({});
        PageRenderer::closeIdleHelpers();
    }
    void useLimits(double seconds)
    {
        // Starts from the default limits, so only the time changes and the memory limit stays in
        // force.
        PageRenderer::Limits limits;
        limits.seconds = seconds;
        PageRenderer::setLimits(limits);
    }

    // Must stay above the two paths: members are initialised in the order they are declared, and
    // both paths ask the folder for its place.
    testing_support::TempFolder folder;
    fs::path normal = folder.path() / "normal.pdf";
    fs::path endless = folder.path() / "endless.pdf";
};

}

TEST_F(PageRendererTest, APagePastItsDeadlineOrMemoryLimitEndsWithItsHelper)
{
    fs::path deep = folder.path() / "deep.pdf";
    sample::writeDeepStatePdf(deep);
    struct Case {
        const char* name;
        fs::path file;
        double seconds;
        Outcome outcome;
    };
    // The deep page has all the time it wants: only its memory limit can stop it.
    const Case cases[] = {
        {"endless", endless, 0.3, Outcome::TimedOut},
        {"deep", deep, 100, Outcome::OutOfMemory},
    };
    for (const auto& c : cases) {
        useLimits(c.seconds);
        auto rendering = PageRenderer::render(c.file, {}, 1, {306, 396}, 1);
        EXPECT_EQ(rendering.outcome, c.outcome) << c.name;
        EXPECT_FALSE(rendering.image) << c.name;
        // Looked at right after render() returns, with no wait, so the helper must be gone by
        // then.
        EXPECT_TRUE(helperChildren().empty()) << c.name << ": its helper is gone";
    }

    PageRenderer::setLimits({});
    // 306 x 396 points at scale 2 give a picture 612 x 792 pixels in size.
    auto page = PageRenderer::render(normal, {}, 1, {306, 396}, 2);
    ASSERT_TRUE(page.drawn()) << "a normal page after them";
    EXPECT_EQ(page.image->pixelWidth(), 612);
    EXPECT_EQ(page.image->scale(), 2);
    EXPECT_EQ(page.image->pixel(600, 20), gfx::Color::white());
    EXPECT_EQ(helperChildren().size(), 1u) << "a helper that drew its page waits for the next";
    // The file has two pages. Asking for a third is an ordinary failure, and the drawing after it
    // must still succeed.
    EXPECT_EQ(PageRenderer::render(normal, {}, 3, {306, 396}, 1).outcome, Outcome::Failed) << "a page the file lacks";
    auto again = PageRenderer::render(normal, {}, 1, {306, 396}, 2);
    ASSERT_TRUE(again.drawn());
    EXPECT_EQ(again.image->encodePNG(), page.image->encodePNG());
    EXPECT_EQ(helperChildren().size(), 1u) << "one helper served them all";
}

TEST_F(PageRendererTest, TheHelperIsTheProgramTheApplicationNames)
{
    // A copy, since the current identity is replaced below and has to be restored from this one.
    const core::AppIdentity started = *core::AppIdentity::current();
    struct Restore {
        const core::AppIdentity& identity;
        // Runs however the test is left, and before TearDown, so later tests find the usual helper
        // again.
        ~Restore() { core::AppIdentity::set(identity); }
    } restore{started};
    EXPECT_EQ(PageRenderer::helperPath().filename(), "kalvoria-pdf-page");
    auto named = started;
    named.pageHelper = folder.path() / "page-helper";
    fs::copy_file(started.pageHelper, named.pageHelper);
    core::AppIdentity::set(named);
    EXPECT_TRUE(PageRenderer::render(normal, {}, 1, {100, 100}, 1).drawn()) << "drawn by the program named";
    // The copied program runs under its own file name, "page-helper", which helperChildren() does
    // not match. An empty list therefore means that the usual helper was not started.
    EXPECT_TRUE(helperChildren().empty()) << "not by one the platform chose";
    // Ends the waiting copy, so that the next render has to start a program and finds none named.
    PageRenderer::closeIdleHelpers();
    named.pageHelper.clear();
    core::AppIdentity::set(named);
    EXPECT_EQ(PageRenderer::render(normal, {}, 1, {100, 100}, 1).outcome, Outcome::Failed) << "none named, none drawn";
}

TEST_F(PageRendererTest, CancellingARenderKillsItsHelper)
{
    // With 1000 seconds allowed, the deadline cannot be what ends the endless page.
    useLimits(1000);
    core::CancelToken token;
    PageRendering rendering;
    std::thread worker([&] { rendering = PageRenderer::render(endless, {}, 1, {306, 396}, 1, token); });
    // Cancelling before the helper runs would leave the killing of it untested.
    awaitHelper();
    token.cancel();
    // The worker writes the result through a reference, so it may be read only after the join.
    worker.join();
    EXPECT_EQ(rendering.outcome, Outcome::Cancelled);
    EXPECT_TRUE(helperChildren().empty());
}

// The tap asks the document while a worker waits for the endless page: the answer comes at once.
TEST_F(PageRendererTest, ASlowPageLeavesItsSizeAndLinksFreeForTheTap)
{
    useLimits(1000);
    auto queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Threads);
    core::WorkQueue::setShared(queue);
    auto view = PagedPDFContentView::make({0, 0, 612, 792}, endless, 1, {});
    // A live helper shows that the worker is now busy with the endless page.
    awaitHelper();
    auto document = PDFDocumentAccess::open(endless);
    EXPECT_EQ(document->pageSize(1), (gfx::Size{612, 792}));
    gfx::Rect page = view->pageContainer()->frame();
    // View units for each page point, so the page's point (100, 120) can be turned into a tap
    // within the view.
    double toView = page.width() / 612;
    auto link = view->processSingleTap({page.x() + 100 * toView, page.y() + 120 * toView});
    EXPECT_EQ(link.kind, PDFLinkTarget::Kind::Url);
    EXPECT_EQ(link.url, "http://www.example.com/");
    EXPECT_FALSE(view->pageImage());
    // The view goes before the drain, as its endless page would otherwise hold the worker up to
    // the 1000-second limit.
    view.reset();
    queue->drain();
    EXPECT_TRUE(helperChildren().empty()) << "a page view that goes stops its drawing";
}

// Three slow pages on the three workers that reply decoding shares: one worker stays free.
TEST_F(PageRendererTest, SlowPagesLeaveAWorkerToTheOtherWork)
{
    useLimits(1000);
    auto queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Threads, 3);
    core::WorkQueue::setShared(queue);
    std::vector<std::shared_ptr<PagedPDFContentView>> views;
    for (int i = 0; i < 3; ++i)
        views.push_back(PagedPDFContentView::make({0, 0, 612, 792}, endless, 1, {}));
    // Waits for two helpers, not three: the third page is not started while the other two are
    // being drawn.
    while (helperChildren().size() < 2)
        std::this_thread::yield();
    std::promise<void> decoded;
    queue->submit([&decoded] { decoded.set_value(); }, [] {});
    // Waits for ever, and so fails by the time-out, should the pages hold every worker.
    decoded.get_future().wait();
    EXPECT_EQ(queue->pendingCount(), 1u) << "the third page waits its turn";
    // Dropping the views first cancels their pages, so the queue can come to an end.
    views.clear();
    queue->drain();
    EXPECT_TRUE(helperChildren().empty());
}

TEST_F(PageRendererTest, APageThatCannotBeDrawnShowsThePlaceholderWithAMessage)
{
    // In manual mode nothing runs until drain(), so the state before the drawing can be checked.
    auto queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual);
    core::WorkQueue::setShared(queue);
    useLimits(0.3);
    const std::pair<fs::path, bool> cases[] = {{normal, true}, {endless, false}};
    for (const auto& [file, drawn] : cases) {
        auto view = PagedPDFContentView::make({0, 0, 1024, 768}, file, 1, {});
        EXPECT_EQ(view->placeholderMessage(), "") << file.filename() << ": nothing is said while it is drawn";
        queue->drain();
        // The queue has done its work by now; the results reach the view through the main loop.
        core::RunLoop::main().runUntilIdle();
        EXPECT_EQ(view->pageImage() != nullptr, drawn) << file.filename();
        EXPECT_EQ(view->placeholderMessage(), drawn ? "" : "This page cannot be shown.") << file.filename();
        // A zoom that asks for a sharper drawing of the failed page says it once.
        view->scrollViewDidEndZooming(*view, nullptr, 2);
        queue->drain();
        core::RunLoop::main().runUntilIdle();
        EXPECT_EQ(view->pageImage() != nullptr, drawn) << file.filename();
    }
}

// Text in a font that the page names but does not embed takes the face our own font set-up gives
// it (the machine's own set-up would give Helvetica another face).
TEST_F(PageRendererTest, FontsAPageDoesNotEmbedAreTheApplicationsOwn)
{
    // Without our own font set-up in this process the picture drawn below would be no measure for
    // the helper's.
    ASSERT_TRUE(gfx::FontLibrary::isUsingOwnConfiguration());
    fs::path file = folder.path() / "helvetica.pdf";
    // The references follow the order of the list: 3 is the page, 4 its text and 5 the font. The
    // font object gives only a name and no font file, so a face has to be found for it.
    std::ofstream(file, std::ios::binary) << sample::rawPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 100] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
         sample::streamObject("", "BT /F1 36 Tf 10 40 Td (Quarterly Rg) Tj ET"),
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"});
    auto helper = PageRenderer::render(file, {}, 1, {300, 100}, 1);
    ASSERT_TRUE(helper.drawn());

    // The same page drawn here, where fontconfig's current set-up is ours.
    auto here = gfx::Image::createOpaque({300, 100}, 1, gfx::Color::white());
    gchar* uri = g_filename_to_uri(file.c_str(), nullptr, nullptr);
    PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, nullptr);
    g_free(uri);
    ASSERT_TRUE(document);
    // Poppler counts pages from 0, PageRenderer from 1.
    PopplerPage* page = poppler_document_get_page(document, 0);
    cairo_t* cr = cairo_create(here->surface());
    poppler_page_render(page, cr);
    cairo_destroy(cr);
    // cairo asks for a flush before a surface's pixels are read directly.
    cairo_surface_flush(here->surface());
    g_object_unref(page);
    g_object_unref(document);
    EXPECT_EQ(helper.image->encodePNG(), here->encodePNG());
}

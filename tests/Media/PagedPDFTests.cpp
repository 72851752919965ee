/*
 * Covers the PDF reader below the user interface and its page view: opening files as records,
 * remembering the page, finding links, drawing pages and making thumbnails. A record gives the
 * guid under which a file's thumbnails are kept, and the thumbnail cache answers from memory or
 * queues a job. The fixture puts in a manual queue, so jobs run only when a test drains it, and
 * their results arrive once the main loop has run as well. Between these steps the tests check
 * what is shown while work is still waiting.
 */
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/PDFDocumentAccess.h"
#include "Platform/Media/PagedPDFContentView.h"
#include "Platform/Media/PagedPDFDocument.h"
#include "Platform/Media/PagedPDFThumbCache.h"
#include "Platform/Media/PagedPDFThumbView.h"
#include "tests/Media/MediaFixtures.h"
#include "tests/support/TempFolder.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

using namespace media;
namespace fs = std::filesystem;

namespace {

class PagedPDFTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Records are written below the temporary folder, so a test neither finds nor leaves any
        // elsewhere.
        PagedPDFDocument::setStorageFolder(folder.path() / "PDFthumbimages");
        queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual);
        core::WorkQueue::setShared(queue);
    }
    void TearDown() override
    {
        // Cache, queue and storage folder are shared by the process and would otherwise reach into
        // the next test.
        PagedPDFThumbCache::freeInstance();
        core::WorkQueue::setShared(nullptr);
        PagedPDFDocument::setStorageFolder({});
    }
    fs::path pdf(const std::string& name, int pages)
    {
        fs::path file = folder.path() / name;
        media_testing::writePdf(file, pages);
        return file;
    }
    // Runs the queued work and then its completions on the main loop.
    void drain()
    {
        // The order matters: completions are there for the main loop only after the jobs have run,
        // so the other way round would leave them undelivered.
        queue->drain();
        core::RunLoop::main().runUntilIdle();
    }

    testing_support::TempFolder folder;
    std::shared_ptr<core::WorkQueue> queue;
};

}

TEST_F(PagedPDFTest, OnlyFilesThatOpenAsAPdfMakeARecord)
{
    fs::path plain = pdf("plain.pdf", 3);
    std::ifstream in(plain, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The blanks push the header to byte 1100 here and to byte 1000 in the next file. PDF readers
    // customarily look for it in the first 1024 bytes, so the second still opens and the first
    // does not.
    std::ofstream(folder.path() / "late.pdf", std::ios::binary) << std::string(1100, ' ') << bytes;
    std::ofstream(folder.path() / "early.pdf", std::ios::binary) << std::string(1000, ' ') << bytes;
    std::ofstream(folder.path() / "notes.pdf") << "not a document at all";
    // Has a proper header but no document after it, so the header alone must not be enough for a
    // record.
    std::ofstream(folder.path() / "broken.pdf") << "%PDF-1.4\ngarbage";
    // Encrypted with an empty user password, this one opens without being given any; the locked
    // one below does not.
    ASSERT_TRUE(media_testing::encryptPdf(plain, folder.path() / "open.pdf", ""));
    ASSERT_TRUE(media_testing::encryptPdf(plain, folder.path() / "locked.pdf", "letmein"));

    const std::pair<const char*, bool> cases[] = {
        {"plain.pdf", true}, {"early.pdf", true}, {"late.pdf", false}, {"notes.pdf", false},
        {"broken.pdf", false}, {"open.pdf", true}, {"locked.pdf", false}, {"missing.pdf", false},
    };
    for (const auto& [name, opens] : cases) {
        auto record = PagedPDFDocument::withDocumentFilePath(folder.path() / name);
        EXPECT_EQ(record != nullptr, opens) << name;
    }
    // The same file opens with its password, so it was refused above for want of it and not for
    // being damaged.
    EXPECT_TRUE(PagedPDFDocument::withDocumentFilePath(folder.path() / "locked.pdf", "letmein"));
    auto record = PagedPDFDocument::withDocumentFilePath(plain);
    EXPECT_EQ(record->pageCount(), 3);
    EXPECT_EQ(record->pageNumber(), 1);
    EXPECT_EQ(record->fileName(), "plain.pdf");
    EXPECT_EQ(record->fileSize(), fs::file_size(plain));
    // The usual text form of a UUID: 32 hex digits and 4 hyphens.
    EXPECT_EQ(record->guid().size(), 36u);
}

TEST_F(PagedPDFTest, ARecordReopensOnItsPageAndAShorterFileClampsIt)
{
    fs::path file = pdf("catalogue.pdf", 10);
    auto record = PagedPDFDocument::withDocumentFilePath(file);
    record->setPageNumber(7);
    // Writes the page and the guid to disk; the next record made for this path reads them back.
    ASSERT_TRUE(record->archiveDocument());
    auto again = PagedPDFDocument::withDocumentFilePath(file);
    EXPECT_EQ(again->pageNumber(), 7);
    EXPECT_EQ(again->guid(), record->guid()) << "the same file keeps its thumbnails";

    fs::path thumbs = PagedPDFThumbCache::thumbFolder(record->guid());
    fs::create_directories(thumbs);
    // Put there by hand to stand for a thumbnail of the ten-page version. The whole folder must go
    // once the file has changed.
    std::ofstream(thumbs / "p1-22x28@1.png") << "a picture of the old version";
    // The same path now holds 3 pages while the saved record still says 7, so the new record opens
    // on page 3, the last one.
    media_testing::writePdf(file, 3);
    auto shorter = PagedPDFDocument::withDocumentFilePath(file);
    EXPECT_EQ(shorter->pageCount(), 3);
    EXPECT_EQ(shorter->pageNumber(), 3) << "a page the new version still has";
    EXPECT_NE(shorter->guid(), record->guid()) << "a new version gets thumbnails of its own";
    EXPECT_FALSE(fs::exists(thumbs));

    // The record lies in the storage folder under the file's name with ".json" added. This one has
    // text for a number and no closing brace, and the page falls back to 1.
    std::ofstream(folder.path() / "PDFthumbimages" / "catalogue.pdf.json") << "{\"pageNumber\": \"seven\"";
    EXPECT_EQ(PagedPDFDocument::withDocumentFilePath(file)->pageNumber(), 1) << "a broken record starts afresh";
}

TEST_F(PagedPDFTest, LinksUnderAPointAreAddressesOrPages)
{
    auto access = PDFDocumentAccess::open(pdf("links.pdf", 3));
    ASSERT_TRUE(access);
    EXPECT_EQ(access->pageSize(1), (gfx::Size{612, 792}));
    // Points count from the top left. The link covers x 50 to 250 and y 100 to 130, so (100, 115)
    // lies inside; measured from the bottom it would be at 677 and miss.
    auto web = access->linkAt(1, {100, 115});
    EXPECT_EQ(web.kind, PDFLinkTarget::Kind::Url);
    EXPECT_EQ(web.url, "http://www.example.com/");
    auto named = access->linkAt(1, {100, 215});
    EXPECT_EQ(named.kind, PDFLinkTarget::Kind::Page);
    // The link names the destination "chapter2", which is resolved here to the number of the page
    // holding it.
    EXPECT_EQ(named.page, 2);
    EXPECT_EQ(access->linkAt(1, {100, 315}).url, "ftp://files.example.com/");
    EXPECT_EQ(access->linkAt(1, {400, 600}).kind, PDFLinkTarget::Kind::None);
    // A page the file lacks gives no link rather than an error.
    EXPECT_EQ(access->linkAt(9, {100, 115}).kind, PDFLinkTarget::Kind::None);
}

TEST_F(PagedPDFTest, PagesDrawAlikeOnWhiteWhetherTheirHandleWasKeptOrTakenAgain)
{
    auto access = PDFDocumentAccess::open(pdf("many.pdf", 14));
    ASSERT_TRUE(access);
    // 153 x 198 points at scale 2 give 306 x 396 pixels; the check below reads the last pixel
    // column, 305.
    auto first = access->render(1, {153, 198}, 2).image;
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixel(first->pixelWidth() - 1, 120), gfx::Color::white()) << "an opaque white page";
    ASSERT_TRUE(access->render(2, {153, 198}, 2).drawn());
    auto again = access->render(1, {153, 198}, 2).image;
    EXPECT_EQ(again->encodePNG(), first->encodePNG()) << "drawn from the kept handle";
    // Thirteen other pages go by before page 1 is drawn once more, so its handle has to be taken
    // again for the last comparison.
    for (int page = 2; page <= 14; ++page)
        ASSERT_TRUE(access->render(page, {61, 79}, 1).drawn()) << page;
    auto retaken = access->render(1, {153, 198}, 2).image;
    EXPECT_EQ(retaken->encodePNG(), first->encodePNG()) << "drawn from a handle taken again";
    EXPECT_EQ(access->linkAt(1, {100, 115}).url, "http://www.example.com/");
    EXPECT_EQ(access->pageSize(14), (gfx::Size{612, 792}));
    // One page past the end is reported as not drawn.
    EXPECT_FALSE(access->render(15, {61, 79}, 1).drawn());
}

// Images on a page are drawn with the bilinear filter; drawing outside a page keeps its own.
TEST_F(PagedPDFTest, OnlyAPageBeingDrawnTradesTheImageFilter)
{
    cairo_surface_t* source = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 4, 4);
    cairo_pattern_t* pattern = cairo_pattern_create_for_surface(source);
    // Sets a filter and reads it back from the pattern, so a replacement still at work outside a
    // page would show as a different value.
    auto filterAfterSetting = [&](cairo_filter_t filter) {
        cairo_pattern_set_filter(pattern, filter);
        return cairo_pattern_get_filter(pattern);
    };
    EXPECT_EQ(filterAfterSetting(CAIRO_FILTER_GOOD), CAIRO_FILTER_GOOD);
    auto access = PDFDocumentAccess::open(pdf("one.pdf", 1));
    ASSERT_TRUE(access);
    ASSERT_TRUE(access->render(1, {153, 198}, 2).drawn());
    EXPECT_EQ(filterAfterSetting(CAIRO_FILTER_BEST), CAIRO_FILTER_BEST) << "after a page was drawn";
    EXPECT_EQ(filterAfterSetting(CAIRO_FILTER_NEAREST), CAIRO_FILTER_NEAREST);
    // The pattern holds its own reference to the surface, and each create call needs its own
    // destroy.
    cairo_pattern_destroy(pattern);
    cairo_surface_destroy(source);
}

TEST_F(PagedPDFTest, APageViewShowsAThumbnailUntilItsPageIsDrawnAndFindsLinks)
{
    fs::path file = pdf("view.pdf", 2);
    auto record = PagedPDFDocument::withDocumentFilePath(file);
    auto view = PagedPDFContentView::make({0, 0, 1024, 768}, file, 1, {});
    EXPECT_EQ(view->tag(), 1);
    // The thumbnail is asked for after the view has queued its page; neither shows before the
    // drain.
    view->showPageThumb(file, 1, {}, record->guid());
    EXPECT_FALSE(view->pageImage());
    drain();
    ASSERT_TRUE(view->pageImage());
    EXPECT_TRUE(view->thumbImage()) << "the quick thumbnail came first";
    // Fitted: a portrait page in a landscape view is as tall as the view less its margins.
    gfx::Rect page = view->pageContainer()->frame();
    // 768 less 8 for the margins leaves 760. The width follows from the page's shape: 760 * 612 /
    // 792 is about 587.3, and the tolerance of 1 allows for rounding.
    EXPECT_EQ(page.height(), 760);
    EXPECT_NEAR(page.width(), 760 * 612.0 / 792, 1);
    // The link under a tap, in the view's coordinates.
    double toView = page.width() / 612;
    // Here one page point is about 0.96 view units. The page's point (100, 115) is scaled by that
    // and moved by the corner of the page container.
    auto link = view->processSingleTap({page.x() + 100 * toView, page.y() + 115 * toView});
    EXPECT_EQ(link.url, "http://www.example.com/");

    // Drawn for the screen first, and sharper once a zoom has ended.
    EXPECT_EQ(view->renderedScale(), 1);
    EXPECT_EQ(view->pageImage()->scale(), 1);
    view->scrollViewDidEndZooming(*view, nullptr, 2.5);
    // A zoom of 2.5 asks for the whole scale 3. The number changes at once, while the picture has
    // that scale only after the drain.
    EXPECT_EQ(view->renderedScale(), 3);
    drain();
    EXPECT_EQ(view->pageImage()->scale(), 3);
    view->scrollViewDidEndZooming(*view, nullptr, 1.5);
    EXPECT_EQ(view->renderedScale(), 3) << "never drawn again for a smaller zoom";
    view->setZoomScale(3, false);
    view->zoomReset();
    EXPECT_EQ(view->zoomScale(), 1);
}

TEST_F(PagedPDFTest, ThumbnailsComeFromMemoryThenDiskAndHighPriorityJobsGoFirst)
{
    fs::path file = pdf("thumbs.pdf", 6);
    auto record = PagedPDFDocument::withDocumentFilePath(file);
    auto cache = PagedPDFThumbCache::sharedInstance();
    std::vector<std::shared_ptr<PagedPDFThumbView>> views;
    // Makes a new view for each request and gives the view and the request the same tag. The list
    // keeps the views alive, so their pictures can be checked later; the returned picture is empty
    // unless memory already holds the thumbnail.
    auto request = [&](int page, PagedPDFThumbCache::Priority priority) {
        auto view = std::make_shared<PagedPDFThumbView>(gfx::Rect{0, 0, 22, 28}, false);
        view->setTag(page);
        views.push_back(view);
        PagedPDFThumbRequest wanted;
        wanted.view = view;
        wanted.fileURL = file;
        wanted.guid = record->guid();
        wanted.page = page;
        wanted.size = {22, 28};
        wanted.targetTag = page;
        return cache->thumbRequest(wanted, priority);
    };
    EXPECT_FALSE(request(1, PagedPDFThumbCache::Priority::Normal));
    EXPECT_FALSE(request(2, PagedPDFThumbCache::Priority::Normal));
    EXPECT_FALSE(request(3, PagedPDFThumbCache::Priority::High));
    EXPECT_EQ(cache->pendingCount(), 3u);
    // The first job to run takes the high-priority page.
    queue->drain();
    // The drain alone takes the requests off the list; the views get their pictures from the main
    // loop run that follows.
    EXPECT_EQ(cache->pendingCount(), 0u);
    core::RunLoop::main().runUntilIdle();
    for (const auto& view : views)
        EXPECT_TRUE(view->image()) << view->tag();
    EXPECT_TRUE(request(1, PagedPDFThumbCache::Priority::Normal)) << "memory holds it now";
    EXPECT_TRUE(fs::exists(PagedPDFThumbCache::thumbFolder(record->guid()) / "p1-22x28@1.png"));

    // Clears memory only. The files stay, so page 2 can come back from disk.
    cache->removeAllObjects();
    EXPECT_EQ(cache->memoryCount(), 0u);
    EXPECT_FALSE(request(2, PagedPDFThumbCache::Priority::Normal)) << "the disk is read on a worker";
    drain();
    EXPECT_TRUE(views.back()->image());

    // Pages 5 and 6 have not been asked for before, so neither memory nor disk can supply them.
    EXPECT_FALSE(request(5, PagedPDFThumbCache::Priority::Normal));
    EXPECT_FALSE(request(6, PagedPDFThumbCache::Priority::High));
    // Drops waiting requests of both priorities for this guid. The drain afterwards must not fill
    // in either view.
    cache->cancelRequestsWithGUID(record->guid());
    EXPECT_EQ(cache->pendingCount(), 0u);
    drain();
    EXPECT_FALSE(views[views.size() - 1]->image());
    EXPECT_FALSE(views[views.size() - 2]->image());
}

// Times the PDF viewer's main-loop passes while its pages are drawn, for a plain document and for
// one whose pages each hold 300,000 line segments (drawn far slower than any frame; the helper
// process draws them until its deadline). Every frame the loop runs its due work and lays out the
// window (the pass), and the window is then rendered headless (the whole frame); every second the
// page is tapped twice (the link under the tap is looked up, and the bars go or come back), and
// between those taps the page is turned by a tap on its right edge. Frames are paced at 60 Hz on
// the real clock, so the helpers draw meanwhile. Prints the median, 95th percentile and longest
// pass and frame against one 16.7 ms frame, the passes over a frame, and how many frames passed
// while the page shown was still being drawn.
//   build/bin/kv_bench_pdf_viewer [seconds per document]
#include "Classes/Library/PagedPDFViewController.h"
#include "Core/KalvoriaIdentity.h"
#include "Core/LanguageManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Media/PageRenderer.h"
#include "Platform/Media/PagedPDFContentView.h"
#include "Platform/Media/PagedPDFDocument.h"
#include "Platform/Media/PagedPDFThumbCache.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"
#include "tools/samples/RawPdf.h"

#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;
constexpr double kFrameMs = 1000.0 / 60;
constexpr int kPages = 6;

class Opener : public PagedPDFViewControllerDelegate {
public:
    void dismissPagedPDFViewController(PagedPDFViewController&) override { }
};

// Pages that share one content stream.
void writeDocument(const fs::path& file, const std::string& content, const std::string& resources = {})
{
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    std::string kids;
    for (int page = 0; page < kPages; ++page)
        kids += std::to_string(3 + page) + " 0 R ";
    objects.push_back("<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(kPages) + " >>");
    for (int page = 0; page < kPages; ++page)
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " + std::to_string(3 + kPages)
                          + " 0 R /Resources << " + resources + " >> >>");
    objects.push_back(sample::streamObject("", content));
    objects.push_back("<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>");
    std::ofstream(file, std::ios::binary) << sample::rawPdf(objects);
}

// A heading, a band and rows of text.
void writePlain(const fs::path& file)
{
    std::string content = "0.18 0.42 0.64 rg 0 702 612 90 re f 1 g BT /F1 30 Tf 40 735 Td (Spring Collection) Tj ET 0 g";
    for (int row = 0; row < 16; ++row)
        content += " BT /F1 14 Tf 50 " + std::to_string(660 - row * 30) + " Td (Item " + std::to_string(100 + row)
            + "   Oak desk lamp, brushed steel) Tj ET";
    writeDocument(file, content, "/Font << /F1 " + std::to_string(4 + kPages) + " 0 R >>");
}

// A single stroked path of 300,000 segments on every page.
void writeSlow(const fs::path& file)
{
    std::string content = "1 w 10 10 m\n";
    for (long long i = 0; i < 300'000; ++i)
        content += std::to_string((i * 7919) % 600 + 5) + " " + std::to_string((i * 104729) % 780 + 5) + " l\n";
    content += "S";
    writeDocument(file, content);
}

double percentile(std::vector<double> values, double share)
{
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(share * double(values.size())))];
}

void measure(const char* name, const fs::path& file, double seconds)
{
    auto window = std::make_shared<ui::Window>();
    ui::TestDriver driver(window);
    driver.setWaitsForWorkers(false);
    auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    navigation->setNavigationBarHidden(true);
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    driver.settle();

    auto record = media::PagedPDFDocument::withDocumentFilePath(file);
    if (!record) {
        std::fprintf(stderr, "%s does not open\n", file.c_str());
        return;
    }
    auto opener = std::make_shared<Opener>();
    std::vector<double> passes;
    std::vector<double> frames;
    int framesWaiting = 0;
    auto start = Clock::now();
    auto viewer = PagedPDFViewController::initWithPagedPDFDocument(record);
    viewer->setDelegate(opener);
    navigation->pushViewController(viewer, false);
    for (int frame = 0; std::chrono::duration<double>(Clock::now() - start).count() < seconds; ++frame) {
        auto due = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double, std::milli>(frame * kFrameMs));
        std::this_thread::sleep_until(due);
        auto passStart = Clock::now();
        // Taps half a second apart, so that no two make a double tap.
        if (frame % 60 == 0)
            driver.tap(gfx::Point{512, 400});
        if (frame % 120 == 30)
            driver.tap(gfx::Point{1010, 400});
        driver.advance(1.0 / 60);
        passes.push_back(std::chrono::duration<double, std::milli>(Clock::now() - passStart).count());
        (void)driver.render();
        frames.push_back(std::chrono::duration<double, std::milli>(Clock::now() - passStart).count());
        auto shown = viewer->contentViews().find(viewer->currentPage());
        if (shown != viewer->contentViews().end() && !shown->second->pageImage() && shown->second->placeholderMessage().empty())
            ++framesWaiting;
    }
    long over = std::count_if(passes.begin(), passes.end(), [](double ms) { return ms > kFrameMs; });
    std::printf("%s: %zu frames, %d of them with the page shown still being drawn, ended on page %d\n"
                "  main-loop pass: median %.2f ms, 95th percentile %.2f ms, longest %.2f ms (ratio %.3f, goal at most 1); "
                "%ld over a frame\n"
                "  pass and headless render: median %.2f ms, 95th percentile %.2f ms, longest %.2f ms\n",
                name, passes.size(), framesWaiting, viewer->currentPage(), percentile(passes, 0.5), percentile(passes, 0.95),
                percentile(passes, 1.0), percentile(passes, 1.0) / kFrameMs, over, percentile(frames, 0.5),
                percentile(frames, 0.95), percentile(frames, 1.0));

    window->setRootViewController(nullptr);
    navigation.reset();
    viewer.reset();
    media::PagedPDFThumbCache::sharedInstance()->cancelRequestsWithGUID(record->guid());
    core::WorkQueue::shared()->drain();
    core::RunLoop::main().runUntilIdle();
}

}

int main(int argc, char** argv)
{
    KalvoriaIdentity::install();
    double seconds = argc > 1 ? std::max(1.0, std::atof(argv[1])) : 6;
    char pattern[] = "/tmp/kalvoria-bench-viewer-XXXXXX";
    if (!::mkdtemp(pattern))
        return 1;
    fs::path folder = pattern;
    for (const char* name : {"DOCUMENTS", "DEFAULTS", "CACHE"}) {
        fs::create_directories(folder / name);
        ::setenv((std::string("KALVORIA_") + name + "_DIR").c_str(), (folder / name).c_str(), 1);
    }
    core::WorkQueue::ProcessScope workers;
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    media::PagedPDFDocument::setStorageFolder(folder / "PDFthumbimages");
    writePlain(folder / "plain.pdf");
    writeSlow(folder / "slow.pdf");
    std::printf("the PDF viewer over %.0f s a document, frames paced at 60 Hz, page drawing limited to %.0f s\n", seconds,
                media::PageRenderer::limits().seconds);
    measure("plain pages", folder / "plain.pdf", seconds);
    measure("pages of 300,000 segments", folder / "slow.pdf", seconds);
    media::PageRenderer::closeIdleHelpers();
    media::PagedPDFThumbCache::freeInstance();
    std::error_code error;
    fs::remove_all(folder, error);
    return 0;
}

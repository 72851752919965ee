// Renders the pages of a generated PDF (text, vector drawing and an image) at screen size through
// the page view's renderer, at scale 1 and 2, and prints the median time per page against one
// 16.7 ms frame, then the same pages drawn by poppler alone, with the image filters it asks for, onto a
// surface made and filled beforehand:
//   kv_bench_pdf_pages [rounds]
#include "Core/KalvoriaIdentity.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/PdfContext.h"
#include "Platform/Media/PDFDocumentAccess.h"
#include "Platform/Media/PagedPDFContentView.h"

#include <cairo.h>
#include <poppler.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

constexpr int kPages = 8;
constexpr double kFrameMs = 1000.0 / 60;

// Needs at least one time, since an empty vector has no element to return. Callers pass rounds * 8
// times with rounds at least 1. The count is even, so the upper of the two middle values is taken:
// for 5 rounds, index 20 of 40.
double median(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// poppler_page_render alone: the pages opened once, the surface made and painted white once.
double bareRenderMedian(const std::filesystem::path& file, gfx::Size size, double scale, int rounds)
{
    // GLib builds a file URI from an absolute path only, hence absolute(). The string belongs to
    // the caller and is freed once poppler has opened the document.
    gchar* uri = g_filename_to_uri(std::filesystem::absolute(file).c_str(), nullptr, nullptr);
    PopplerDocument* document = poppler_document_new_from_file(uri, nullptr, nullptr);
    g_free(uri);
    if (!document)
        return 0;
    // Poppler counts pages from 0, while the page view's renderer in main counts from 1. Each page
    // is a reference held here until the end, released before the document.
    std::vector<PopplerPage*> pages;
    for (int p = 0; p < kPages; ++p)
        pages.push_back(poppler_document_get_page(document, p));
    // Rounded up to whole pixels, so that a fractional size would not lose its last row or column.
    // The device scale set next lets the drawing below stay in points: at scale 2 a width of 587
    // points covers 1,174 pixels.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(std::ceil(size.width * scale)),
                                                          int(std::ceil(size.height * scale)));
    cairo_surface_set_device_scale(surface, scale, scale);
    std::vector<double> times;
    for (int round = 0; round < rounds; ++round) {
        for (PopplerPage* page : pages) {
            double width = 0, height = 0;
            poppler_page_get_size(page, &width, &height);
            // A new context for each page, because cairo_scale multiplies into the current matrix
            // and would otherwise build up from page to page. The white paint covers the previous
            // page and comes before the scaling and the clock, so neither is timed.
            cairo_t* cr = cairo_create(surface);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            cairo_scale(cr, size.width / width, size.height / height);
            auto start = std::chrono::steady_clock::now();
            poppler_page_render(page, cr);
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
            cairo_destroy(cr);
        }
    }
    cairo_surface_destroy(surface);
    for (PopplerPage* page : pages)
        g_object_unref(page);
    g_object_unref(document);
    return median(std::move(times));
}

std::shared_ptr<gfx::Image> photo()
{
    auto image = gfx::Image::create({400, 300}, 2);
    auto context = image->beginDrawing();
    // Fills the picture with 100 x 75 blocks of 4 x 4. Red and green grow with x and y, reaching
    // 252 and 251; blue wraps at 255, so the last block, at (396, 296), gets 692 % 255 = 182.
    for (int y = 0; y < 300; y += 4) {
        for (int x = 0; x < 400; x += 4) {
            context->setFillColor(gfx::Color::rgb255((x * 255) / 400, (y * 255) / 300, (x + y) % 255));
            context->fillRect({double(x), double(y), 4, 4});
        }
    }
    return image;
}

void writeDocument(const std::filesystem::path& file)
{
    gfx::PdfContext pdf;
    // Made once and drawn on every page; the page number changes the heading, the phase of the
    // curve and the bar heights.
    auto picture = photo();
    for (int page = 1; page <= kPages; ++page) {
        gfx::Context* c = pdf.beginPage({612, 792});
        c->setFillColor(gfx::Color::black());
        c->drawText("Quarterly catalogue, page " + std::to_string(page), gfx::Font::boldSystemFont(24), {40, 30, 532, 34});
        std::string paragraph;
        for (int i = 0; i < 12; ++i)
            paragraph += "Solid oak frames, brushed steel fittings and hand-finished surfaces in every size. ";
        c->drawText(paragraph, gfx::Font::systemFont(11), {40, 80, 532, 200});
        c->drawImage(*picture, {40, 300, 300, 225});
        gfx::Path curve;
        curve.moveTo({360, 520});
        // The 41 points run from x 360 to 580, with y between 340 and 500. The first segment goes
        // straight from the start at y 520 to the curve.
        for (int i = 0; i <= 40; ++i)
            curve.lineTo({360 + i * 5.5, 420 - 80 * std::sin(i / 4.0 + page)});
        c->setStrokeColor(gfx::Color::rgb255(47, 106, 163));
        c->setLineWidth(3);
        c->strokePath(curve);
        for (int bar = 0; bar < 12; ++bar) {
            c->setFillColor(gfx::Color::rgb255(40 + bar * 15, 120, 200 - bar * 10));
            // The top is 740 less the height, so all bars end at 740; the height expression stands
            // twice and must stay the same in both places. On page 1, bar 7 gives (161 + 7) % 160
            // = 8, so it is 38 high and starts at 702.
            c->fillRect({40 + bar * 44.0, 740 - (30 + (bar * 23 + page * 7) % 160), 36, 30.0 + (bar * 23 + page * 7) % 160});
        }
    }
    auto bytes = pdf.finish();
    // The stream is a temporary, closed at the end of this statement, so the file is complete when
    // main opens it.
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

}

int main(int argc, char** argv)
{
    KalvoriaIdentity::install();
    // atoi gives 0 for text that is not a number, which becomes one round; without an argument
    // there are five.
    int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    auto file = std::filesystem::temp_directory_path() / "kalvoria-bench-pages.pdf";
    writeDocument(file);
    auto document = media::PDFDocumentAccess::open(file);
    if (!document) {
        std::fprintf(stderr, "the generated PDF does not open\n");
        return 1;
    }
    // The page fitted into the 1024 x 768 screen less the page view's margins.
    gfx::Size page = document->pageSize(1);
    // The smaller ratio keeps both sides inside. For a 612 x 792 page these are 1016 / 612 = 1.66
    // and 760 / 792 = 0.96, so the height decides and the width becomes 587 after rounding down.
    // Page 1 can stand for all, as they share one size.
    double fit = std::min((1024 - 8) / page.width, (768 - 8) / page.height);
    gfx::Size size{std::floor(page.width * fit), std::floor(page.height * fit)};
    std::printf("%d pages of text, vector drawing and an image at %.0f x %.0f points, %d rounds\n", kPages, size.width,
                size.height, rounds);
    for (double scale : {1.0, 2.0}) {
        std::vector<double> times;
        for (int round = 0; round < rounds; ++round) {
            for (int p = 1; p <= kPages; ++p) {
                auto start = std::chrono::steady_clock::now();
                auto rendering = media::PagedPDFContentView::renderPage(*document, p, size, scale);
                // Taken before the check and before the rendering is destroyed, so neither counts.
                // A page that was not drawn ends the run, which keeps its time out of the median.
                times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
                if (!rendering.drawn())
                    return 1;
            }
        }
        double ms = median(std::move(times));
        std::printf("scale %.0f: median %.2f ms per page, ratio to a 16.7 ms frame %.3f (goal at most 1)\n", scale, ms,
                    ms / kFrameMs);
    }
    for (double scale : {1.0, 2.0}) {
        double ms = bareRenderMedian(file, size, scale, rounds);
        std::printf("  poppler alone onto a ready surface, scale %.0f: median %.2f ms, ratio %.3f\n", scale, ms, ms / kFrameMs);
    }
    std::filesystem::remove(file);
    return 0;
}

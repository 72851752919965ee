#include "Platform/Media/PDFDocumentAccess.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"

#include <cairo.h>
#include <dlfcn.h>
#include <poppler.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace media {

namespace {

constexpr size_t kKeptPages = 8;

std::mutex g_openMutex;
// Keyed by path, password, size and modification time, so a file replaced by a new version is
// opened again.
std::map<std::string, std::weak_ptr<PDFDocumentAccess>> g_open;

// The page a destination leads to, named destinations looked up in the document.
int pageOfDestination(PopplerDocument* document, PopplerDest* dest)
{
    if (!dest)
        return 0;
    if (dest->type == POPPLER_DEST_NAMED && dest->named_dest) {
        PopplerDest* found = poppler_document_find_dest(document, dest->named_dest);
        int page = found ? found->page_num : 0;
        if (found)
            poppler_dest_free(found);
        return page;
    }
    return dest->page_num;
}

// Set while this thread draws a page; see cairo_pattern_set_filter below.
thread_local bool t_drawingPage = false;

}

}

// poppler asks cairo for its "good" filter on every image of a page. For a picture shrunk below
// three quarters (most photos at screen size) cairo then runs a separable convolution over it,
// which took most of a page's time; while a page is drawn here, images take the bilinear filter
// that cairo itself uses for milder shrinks. Everything else keeps the filter it asks for.
extern "C" void cairo_pattern_set_filter(cairo_pattern_t* pattern, cairo_filter_t filter)
{
    using SetFilter = void (*)(cairo_pattern_t*, cairo_filter_t);
    static const auto next = reinterpret_cast<SetFilter>(dlsym(RTLD_NEXT, "cairo_pattern_set_filter"));
    if (media::t_drawingPage && (filter == CAIRO_FILTER_GOOD || filter == CAIRO_FILTER_BEST))
        filter = CAIRO_FILTER_BILINEAR;
    next(pattern, filter);
}

namespace media {

bool PDFDocumentAccess::isPDFFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char head[1024];
    in.read(head, sizeof head);
    std::streamsize length = in.gcount();
    for (std::streamsize i = 0; i + 4 <= length; ++i) {
        if (std::memcmp(head + i, "%PDF", 4) == 0)
            return true;
    }
    return false;
}

std::shared_ptr<PDFDocumentAccess> PDFDocumentAccess::open(const std::filesystem::path& file, const std::string& password)
{
    std::error_code statError;
    auto size = std::filesystem::file_size(file, statError);
    auto time = std::filesystem::last_write_time(file, statError).time_since_epoch().count();
    std::string key = file.string() + '\n' + password + '\n' + std::to_string(size) + '\n' + std::to_string(time);
    std::lock_guard lock(g_openMutex);
    std::erase_if(g_open, [](const auto& entry) { return entry.second.expired(); });
    if (auto existing = g_open[key].lock())
        return existing;
    if (!isPDFFile(file))
        return nullptr;
    GError* error = nullptr;
    gchar* uri = g_filename_to_uri(std::filesystem::absolute(file).c_str(), nullptr, &error);
    if (!uri) {
        g_clear_error(&error);
        return nullptr;
    }
    PopplerDocument* document = poppler_document_new_from_file(uri, password.empty() ? nullptr : password.c_str(), &error);
    g_free(uri);
    g_clear_error(&error);
    if (!document)
        return nullptr;
    if (poppler_document_get_n_pages(document) < 1) {
        g_object_unref(document);
        return nullptr;
    }
    auto access = std::make_shared<PDFDocumentAccess>(document);
    g_open[key] = access;
    return access;
}

PDFDocumentAccess::~PDFDocumentAccess()
{
    for (auto& kept : m_pages)
        g_object_unref(kept.second);
    g_object_unref(m_document);
}

PopplerPage* PDFDocumentAccess::pageHandle(int page) const
{
    auto kept = std::find_if(m_pages.begin(), m_pages.end(), [page](const auto& entry) { return entry.first == page; });
    if (kept != m_pages.end()) {
        std::rotate(m_pages.begin(), kept, kept + 1);
        return m_pages.front().second;
    }
    if (page < 1 || page > poppler_document_get_n_pages(m_document))
        return nullptr;
    PopplerPage* handle = poppler_document_get_page(m_document, page - 1);
    if (!handle)
        return nullptr;
    if (m_pages.size() == kKeptPages) {
        g_object_unref(m_pages.back().second);
        m_pages.pop_back();
    }
    m_pages.insert(m_pages.begin(), {page, handle});
    return handle;
}

int PDFDocumentAccess::pageCount() const
{
    std::lock_guard lock(m_mutex);
    return poppler_document_get_n_pages(m_document);
}

gfx::Size PDFDocumentAccess::pageSize(int page) const
{
    std::lock_guard lock(m_mutex);
    PopplerPage* handle = pageHandle(page);
    if (!handle)
        return {};
    double width = 0, height = 0;
    poppler_page_get_size(handle, &width, &height);
    return {width, height};
}

std::shared_ptr<gfx::Image> PDFDocumentAccess::render(int page, gfx::Size size, double scale) const
{
    auto image = gfx::Image::createOpaque(size, scale, gfx::Color::white());
    if (!image)
        return nullptr;
    auto context = image->beginDrawing();
    std::lock_guard lock(m_mutex);
    PopplerPage* handle = pageHandle(page);
    if (!handle)
        return nullptr;
    double width = 0, height = 0;
    poppler_page_get_size(handle, &width, &height);
    if (width > 0 && height > 0) {
        context->scale(size.width / width, size.height / height);
        t_drawingPage = true;
        poppler_page_render(handle, context->cairo());
        t_drawingPage = false;
    }
    return image;
}

PDFLinkTarget PDFDocumentAccess::linkAt(int page, gfx::Point point) const
{
    std::lock_guard lock(m_mutex);
    PopplerPage* handle = pageHandle(page);
    if (!handle)
        return {};
    double width = 0, height = 0;
    poppler_page_get_size(handle, &width, &height);
    // Link areas are in PDF space, origin bottom-left.
    double x = point.x, y = height - point.y;
    PDFLinkTarget target;
    GList* links = poppler_page_get_link_mapping(handle);
    for (GList* item = links; item && target.kind == PDFLinkTarget::Kind::None; item = item->next) {
        auto* mapping = static_cast<PopplerLinkMapping*>(item->data);
        const PopplerRectangle& area = mapping->area;
        if (x < area.x1 || x > area.x2 || y < area.y1 || y > area.y2 || !mapping->action)
            continue;
        PopplerAction* action = mapping->action;
        if (action->type == POPPLER_ACTION_URI && action->uri.uri) {
            target.kind = PDFLinkTarget::Kind::Url;
            target.url = action->uri.uri;
        } else if (action->type == POPPLER_ACTION_GOTO_DEST) {
            int destination = pageOfDestination(m_document, action->goto_dest.dest);
            if (destination > 0) {
                target.kind = PDFLinkTarget::Kind::Page;
                target.page = destination;
            }
        }
    }
    poppler_page_free_link_mapping(links);
    return target;
}

}

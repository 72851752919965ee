/*
 * Opens PDF files with poppler and answers questions about page sizes and links from a cache
 * filled page by page. open() shares one document among its holders through a table of weak
 * pointers, guarded by g_openMutex; each document's own mutex guards its poppler handle and its
 * page cache. render() takes neither lock and hands the file and password on to PageRenderer.
 * Pages count from 1 here and from 0 in poppler's page lookup.
 */
#include "Platform/Media/PDFDocumentAccess.h"

#include <poppler.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

namespace media {

namespace {

// Held through the whole of open(), so two threads asking for the same file cannot both open it.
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
        // The looked-up destination is ours to free, so its page number is copied out first. 0
        // stands for a name the document does not know.
        int page = found ? found->page_num : 0;
        if (found)
            poppler_dest_free(found);
        return page;
    }
    return dest->page_num;
}

}

bool PDFDocumentAccess::isPDFFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char head[1024];
    in.read(head, sizeof head);
    std::streamsize length = in.gcount();
    // The bound keeps the comparison inside the bytes really read. A file that cannot be opened
    // reads 0 bytes and gives false; in a full buffer the last start tried is 1020.
    for (std::streamsize i = 0; i + 4 <= length; ++i) {
        if (std::memcmp(head + i, "%PDF", 4) == 0)
            return true;
    }
    return false;
}

std::shared_ptr<PDFDocumentAccess> PDFDocumentAccess::open(const std::filesystem::path& file, const std::string& password)
{
    // With an error code a missing file does not throw here; it goes on to fail the isPDFFile()
    // check below.
    std::error_code statError;
    auto size = std::filesystem::file_size(file, statError);
    auto time = std::filesystem::last_write_time(file, statError).time_since_epoch().count();
    std::string key = file.string() + '\n' + password + '\n' + std::to_string(size) + '\n' + std::to_string(time);
    std::lock_guard lock(g_openMutex);
    std::erase_if(g_open, [](const auto& entry) { return entry.second.expired(); });
    // The lookup adds an empty entry for a new key. When opening then fails, that entry stays
    // until the next open(), whose sweep removes it as expired.
    if (auto existing = g_open[key].lock())
        return existing;
    if (!isPDFFile(file))
        return nullptr;
    GError* error = nullptr;
    // Poppler opens by URI, and GLib makes one from absolute paths only.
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
    // From here the object owns the poppler reference and its destructor drops it; the return
    // above has to drop it by hand.
    auto access = std::make_shared<PDFDocumentAccess>(document, file, password);
    g_open[key] = access;
    return access;
}

// The page count is read from the parameter, because m_document is declared after m_pageCount and
// so is not set yet.
PDFDocumentAccess::PDFDocumentAccess(PopplerDocument* document, std::filesystem::path file, std::string password)
    : m_file(std::move(file)), m_password(std::move(password)), m_pageCount(poppler_document_get_n_pages(document)),
      m_document(document)
{
}

PDFDocumentAccess::~PDFDocumentAccess()
{
    g_object_unref(m_document);
}

gfx::Size PDFDocumentAccess::pageSize(int page) const
{
    if (page < 1 || page > pageCount())
        return {};
    std::lock_guard lock(m_mutex);
    return facts(page).size;
}

PageRendering PDFDocumentAccess::render(int page, gfx::Size size, double scale, const core::CancelToken& token) const
{
    if (page < 1 || page > pageCount())
        return {};
    return PageRenderer::render(m_file, m_password, page, size, scale, token);
}

const PDFDocumentAccess::PageFacts& PDFDocumentAccess::facts(int page) const
{
    auto known = m_pages.find(page);
    if (known != m_pages.end())
        return known->second;
    // The entry exists before the page is read, so a page poppler cannot deliver is remembered
    // with an empty size and not tried again. Map entries do not move, so the returned reference
    // outlasts later insertions.
    PageFacts& found = m_pages[page];
    PopplerPage* handle = poppler_document_get_page(m_document, page - 1);
    if (!handle)
        return found;
    poppler_page_get_size(handle, &found.size.width, &found.size.height);
    GList* mappings = poppler_page_get_link_mapping(handle);
    for (GList* item = mappings; item; item = item->next) {
        auto* mapping = static_cast<PopplerLinkMapping*>(item->data);
        PopplerAction* action = mapping->action;
        if (!action)
            continue;
        PDFLinkTarget target;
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
        // Other kinds of action, and destinations that lead to no page, have left the kind at None
        // and are dropped.
        if (target.kind != PDFLinkTarget::Kind::None)
            found.links.push_back({mapping->area.x1, mapping->area.y1, mapping->area.x2, mapping->area.y2, std::move(target)});
    }
    poppler_page_free_link_mapping(mappings);
    g_object_unref(handle);
    return found;
}

PDFLinkTarget PDFDocumentAccess::linkAt(int page, gfx::Point point) const
{
    if (page < 1 || page > pageCount())
        return {};
    std::lock_guard lock(m_mutex);
    const PageFacts& read = facts(page);
    if (read.size.width <= 0)
        return {};
    // Link areas are in PDF space, origin bottom-left.
    double x = point.x, y = read.size.height - point.y;
    // On a page 792 high, a point 72 below the top is tested at y = 720. The edges belong to the
    // area, and where areas overlap the first one listed wins.
    for (const Link& link : read.links) {
        if (x >= link.x1 && x <= link.x2 && y >= link.y1 && y <= link.y2)
            return link.target;
    }
    return {};
}

}

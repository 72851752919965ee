// The page-drawing helper: draws PDF pages for the application in a process of its own, so that a
// page that takes too long or too much memory can be stopped by ending the process (poppler
// cannot stop a page once it has begun drawing it).
//
//   kalvoria-pdf-page --memory BYTES [--fonts FONTCONFIG-FILE]
//
// It reads requests on its standard input and writes the pages on its standard output (see
// PageRenderProtocol.h) until its input ends. Its address space is limited to BYTES, and fonts
// that a page does not embed come from the application's fontconfig file; each request
// carries a time after which the helper ends itself, should the application not have ended it.
// It links nothing of the application beyond that header, so that checked builds can leave it
// unchecked: a sanitizer cannot run under an address-space limit.
#include "Platform/Media/PageRenderProtocol.h"

#include <cairo.h>
#include <dlfcn.h>
#include <glib.h>
#include <poppler.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace media::page_render;

constexpr size_t kKeptPages = 8;

bool readAll(int fd, void* data, size_t length)
{
    auto* bytes = static_cast<char*>(data);
    while (length > 0) {
        ssize_t got = ::read(fd, bytes, length);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        bytes += got;
        length -= size_t(got);
    }
    return true;
}

bool reply(Status status, const void* pixels = nullptr, std::uint64_t bytes = 0)
{
    ReplyHead head;
    head.status = status;
    head.bytes = bytes;
    return sendAll(STDOUT_FILENO, &head, sizeof head) && (bytes == 0 || sendAll(STDOUT_FILENO, pixels, bytes));
}

// The last document asked for, and the handles of its last few pages: poppler lays out a page's
// text on its first drawing and keeps that with the handle, so a page drawn again (thumbnail,
// screen, zoom) is not laid out again.
class OpenDocument {
public:
    ~OpenDocument() { close(); }

    PopplerPage* page(const std::string& path, const std::string& password, int number)
    {
        struct stat info {};
        if (::stat(path.c_str(), &info) != 0)
            return nullptr;
        std::string key = path + '\n' + password + '\n' + std::to_string(info.st_size) + '\n'
            + std::to_string(info.st_mtim.tv_sec) + '.' + std::to_string(info.st_mtim.tv_nsec);
        if (key != m_key || !m_document) {
            close();
            gchar* uri = g_filename_to_uri(path.c_str(), nullptr, nullptr);
            if (!uri)
                return nullptr;
            m_document = poppler_document_new_from_file(uri, password.empty() ? nullptr : password.c_str(), nullptr);
            g_free(uri);
            if (!m_document)
                return nullptr;
            m_key = key;
        }
        auto kept = std::find_if(m_pages.begin(), m_pages.end(), [number](const auto& entry) { return entry.first == number; });
        if (kept != m_pages.end()) {
            std::rotate(m_pages.begin(), kept, kept + 1);
            return m_pages.front().second;
        }
        if (number < 1 || number > poppler_document_get_n_pages(m_document))
            return nullptr;
        PopplerPage* handle = poppler_document_get_page(m_document, number - 1);
        if (!handle)
            return nullptr;
        if (m_pages.size() == kKeptPages) {
            g_object_unref(m_pages.back().second);
            m_pages.pop_back();
        }
        m_pages.insert(m_pages.begin(), {number, handle});
        return handle;
    }

    bool isOpen() const { return m_document != nullptr; }

private:
    void close()
    {
        for (auto& kept : m_pages)
            g_object_unref(kept.second);
        m_pages.clear();
        if (m_document)
            g_object_unref(m_document);
        m_document = nullptr;
        m_key.clear();
    }

    std::string m_key;
    PopplerDocument* m_document = nullptr;
    std::vector<std::pair<int, PopplerPage*>> m_pages;
};

bool serve(OpenDocument& documents)
{
    RequestHead request;
    if (!readAll(STDIN_FILENO, &request, sizeof request))
        return false;
    if (request.magic != kRequestMagic || request.pathLength == 0 || request.pathLength > kMaxTextLength
        || request.passwordLength > kMaxTextLength)
        return false;
    std::string path(request.pathLength, '\0');
    std::string password(request.passwordLength, '\0');
    if (!readAll(STDIN_FILENO, path.data(), path.size()) || !readAll(STDIN_FILENO, password.data(), password.size()))
        return false;
    if (request.pixelWidth <= 0 || request.pixelHeight <= 0 || request.stride < request.pixelWidth * 4
        || !(request.scale > 0) || !(request.width > 0) || !(request.height > 0))
        return reply(Status::BadRequest);
    ::alarm(request.backstopSeconds);

    PopplerPage* page = documents.page(path, password, request.page);
    if (!page)
        return reply(documents.isOpen() ? Status::NoPage : Status::NoDocument);
    size_t bytes = size_t(request.stride) * size_t(request.pixelHeight);
    auto* pixels = static_cast<std::uint32_t*>(std::malloc(bytes));
    if (!pixels)
        return reply(Status::OutOfMemory);
    std::fill_n(pixels, bytes / 4, 0xFFFFFFFFu);
    cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels), CAIRO_FORMAT_ARGB32,
                                                                   request.pixelWidth, request.pixelHeight, request.stride);
    cairo_surface_set_device_scale(surface, request.scale, request.scale);
    cairo_t* cr = cairo_create(surface);
    double width = 0, height = 0;
    poppler_page_get_size(page, &width, &height);
    if (width > 0 && height > 0) {
        cairo_scale(cr, request.width / width, request.height / height);
        poppler_page_render(page, cr);
    }
    bool outOfMemory = cairo_status(cr) == CAIRO_STATUS_NO_MEMORY;
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    bool sent = outOfMemory ? reply(Status::OutOfMemory) : reply(Status::Drawn, pixels, bytes);
    std::free(pixels);
    ::alarm(0);
    return sent && !outOfMemory;
}

}

// poppler asks cairo for its "good" filter on every image of a page. For a picture shrunk below
// three quarters (most photos at screen size) cairo then runs a separable convolution over it,
// which took most of a page's time; here images take the bilinear filter that cairo itself uses
// for milder shrinks. This process draws nothing but pages.
extern "C" void cairo_pattern_set_filter(cairo_pattern_t* pattern, cairo_filter_t filter)
{
    using SetFilter = void (*)(cairo_pattern_t*, cairo_filter_t);
    static const auto next = reinterpret_cast<SetFilter>(dlsym(RTLD_NEXT, "cairo_pattern_set_filter"));
    if (filter == CAIRO_FILTER_GOOD || filter == CAIRO_FILTER_BEST)
        filter = CAIRO_FILTER_BILINEAR;
    next(pattern, filter);
}

int main(int argc, char** argv)
{
    rlimit none {0, 0};
    ::setrlimit(RLIMIT_CORE, &none);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--fonts") == 0)
            ::setenv("FONTCONFIG_FILE", argv[i + 1], 1);
        if (std::strcmp(argv[i], "--memory") == 0) {
            char* end = nullptr;
            unsigned long long bytes = std::strtoull(argv[i + 1], &end, 10);
            if (end && *end == '\0' && bytes > 0) {
                rlimit limit {rlim_t(bytes), rlim_t(bytes)};
                if (::setrlimit(RLIMIT_AS, &limit) != 0)
                    return 1;
            }
        }
    }
    // An allocation refused under the limit ends the helper with a status that says so; poppler's
    // own allocator aborts instead.
    std::set_new_handler([] { ::_exit(kExitOutOfMemory); });
    OpenDocument documents;
    while (serve(documents)) {
    }
    return 0;
}

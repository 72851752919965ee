/*
 * Opens PDF bytes with poppler and answers questions about single pages for the tests. The
 * constructor leaves either a document or a message. Each query fetches its page anew and releases
 * it before returning, and gives an empty result when the document or the page is not there.
 */
#pragma once

#include "Platform/Graphics/Rect.h"

#include <poppler.h>

#include <cstdint>
#include <string>
#include <vector>

namespace graphics_test {

// A PDF read back through poppler: page count, sizes, text and where a text stands.
struct PdfReader {
    explicit PdfReader(const std::vector<std::uint8_t>& bytes)
    {
        GBytes* data = g_bytes_new(bytes.data(), bytes.size());
        GError* error = nullptr;
        // g_bytes_new copies the vector and the document keeps its own reference, so neither the
        // caller's bytes nor this one need to live on.
        document = poppler_document_new_from_bytes(data, nullptr, &error);
        g_bytes_unref(data);
        // On failure the document stays null and only the text of the error is kept, since the
        // GError has to be freed here.
        if (error) {
            message = error->message;
            g_error_free(error);
        }
    }
    // A copy would hold the same document and release it a second time.
    PdfReader(const PdfReader&) = delete;
    PdfReader& operator=(const PdfReader&) = delete;
    ~PdfReader()
    {
        if (document)
            g_object_unref(document);
    }
    std::string text(int index) const
    {
        PopplerPage* page = document ? poppler_document_get_page(document, index) : nullptr;
        if (!page)
            return {};
        gchar* t = poppler_page_get_text(page);
        std::string s = t ? t : "";
        g_free(t);
        g_object_unref(page);
        return s;
    }
    int pageCount() const { return document ? poppler_document_get_n_pages(document) : 0; }
    gfx::Size pageSize(int index) const
    {
        PopplerPage* page = document ? poppler_document_get_page(document, index) : nullptr;
        if (!page)
            return {};
        double w = 0, h = 0;
        poppler_page_get_size(page, &w, &h);
        g_object_unref(page);
        return {w, h};
    }
    // Where poppler finds the text, in points from the page's top-left.
    gfx::Rect boxOf(int index, const char* text) const
    {
        PopplerPage* page = document ? poppler_document_get_page(document, index) : nullptr;
        if (!page)
            return {};
        GList* matches = poppler_page_find_text(page, text);
        gfx::Rect box;
        double height = 0;
        poppler_page_get_size(page, nullptr, &height);
        if (matches) {
            auto* r = static_cast<PopplerRectangle*>(matches->data);
            // Poppler counts y upwards from the bottom edge, so the upper edge y2 becomes the top:
            // on a page 1135 high, y2 = 1075 gives y = 60.
            box = {r->x1, height - r->y2, r->x2 - r->x1, r->y2 - r->y1};
        }
        // The box holds plain numbers by now, so the matches can go; without a match the list is
        // null and the box stays empty.
        g_list_free_full(matches, reinterpret_cast<GDestroyNotify>(poppler_rectangle_free));
        g_object_unref(page);
        return box;
    }

    ::PopplerDocument* document = nullptr;
    std::string message;
};

}

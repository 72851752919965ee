#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/PdfContext.h"
#include "Platform/Graphics/TextLayout.h"

#include <gtest/gtest.h>
#include <poppler.h>

#include <memory>
#include <string>

using namespace gfx;

namespace {

struct PdfReader {
    explicit PdfReader(const std::vector<std::uint8_t>& bytes)
    {
        GBytes* data = g_bytes_new(bytes.data(), bytes.size());
        GError* error = nullptr;
        document = poppler_document_new_from_bytes(data, nullptr, &error);
        g_bytes_unref(data);
        if (error) {
            message = error->message;
            g_error_free(error);
        }
    }
    ~PdfReader()
    {
        if (document)
            g_object_unref(document);
    }
    std::string text(int index) const
    {
        PopplerPage* page = poppler_document_get_page(document, index);
        gchar* t = poppler_page_get_text(page);
        std::string s = t ? t : "";
        g_free(t);
        g_object_unref(page);
        return s;
    }
    Size pageSize(int index) const
    {
        PopplerPage* page = poppler_document_get_page(document, index);
        double w = 0, h = 0;
        poppler_page_get_size(page, &w, &h);
        g_object_unref(page);
        return {w, h};
    }
    // Where poppler finds the text, in points from the page's top-left.
    Rect boxOf(int index, const char* text) const
    {
        PopplerPage* page = poppler_document_get_page(document, index);
        GList* matches = poppler_page_find_text(page, text);
        Rect box;
        double height = 0;
        poppler_page_get_size(page, nullptr, &height);
        if (matches) {
            auto* r = static_cast<PopplerRectangle*>(matches->data);
            box = {r->x1, height - r->y2, r->x2 - r->x1, r->y2 - r->y1};
        }
        g_list_free_full(matches, reinterpret_cast<GDestroyNotify>(poppler_rectangle_free));
        g_object_unref(page);
        return box;
    }

    ::PopplerDocument* document = nullptr;
    std::string message;
};

}

TEST(PdfContext, PagesKeepTheirSizeAndText)
{
    PdfContext pdf;
    Context* first = pdf.beginPage({768, 1135});
    ASSERT_TRUE(first);
    first->setFillColor(Color::black());
    first->strokeLine({20, 100}, {748, 100});
    TextLayout title("ORDER FORM 42", Font::boldSystemFont(16));
    first->drawText(title, {20, 60, 728, 30});
    auto logo = Image::create({20, 10});
    {
        auto c = logo->beginDrawing();
        c->fillRect({0, 0, 20, 10});
    }
    first->drawImage(*logo, {20, 20, 40, 20});

    Context* second = pdf.beginPage({612, 792});
    ASSERT_TRUE(second);
    second->drawText("\u7B7E\u540D second page", Font("Helvetica", 12), {50, 50, 300, 20});
    auto bytes = pdf.finish();
    EXPECT_EQ(pdf.pageCount(), 2);
    EXPECT_FALSE(pdf.beginPage({100, 100})) << "finished";

    ASSERT_GT(bytes.size(), 100u);
    PdfReader doc(bytes);
    ASSERT_TRUE(doc.document) << doc.message;
    ASSERT_EQ(poppler_document_get_n_pages(doc.document), 2);
    EXPECT_EQ(doc.pageSize(0), Size(768, 1135));
    EXPECT_EQ(doc.pageSize(1), Size(612, 792));
    EXPECT_NE(doc.text(0).find("ORDER FORM 42"), std::string::npos) << doc.text(0);
    EXPECT_NE(doc.text(1).find("second page"), std::string::npos) << doc.text(1);
    EXPECT_NE(doc.text(1).find("\u7B7E\u540D"), std::string::npos) << doc.text(1);

    Rect box = doc.boxOf(0, "ORDER");
    EXPECT_NEAR(box.x(), 20, 1.5);
    EXPECT_NEAR(box.y(), 60, 4);
}

TEST(PdfContext, RefusesAnEmptyPage)
{
    PdfContext pdf;
    EXPECT_FALSE(pdf.beginPage({0, 100}));
    EXPECT_TRUE(pdf.finish().empty());
}

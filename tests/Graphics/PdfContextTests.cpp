/*
 * Draws PDFs into memory with the same drawing calls used for images and reads the bytes back
 * through poppler, so the checks rest on what a separate reader finds. Pages are begun one after
 * another, and finish() hands over the bytes and ends the document. One case compares sizes, text
 * and position over two pages, the other a page without width.
 */
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/PdfContext.h"
#include "Platform/Graphics/TextLayout.h"

#include "tests/Graphics/PdfReader.h"

#include <gtest/gtest.h>

using graphics_test::PdfReader;

using namespace gfx;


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
        // The drawing context lives in its own block so that it is gone before the image is placed
        // on the page.
        auto c = logo->beginDrawing();
        c->fillRect({0, 0, 20, 10});
    }
    first->drawImage(*logo, {20, 20, 40, 20});
    first->drawWithShadow({{0, 2}, 3, Color(0, 0, 0, 0.5)}, [&] { first->fillRoundedRect({600, 20, 100, 30}, 6); });

    Context* second = pdf.beginPage({612, 792});
    ASSERT_TRUE(second);
    second->drawText("\u7B7E\u540D second page", Font("Helvetica", 12), {50, 50, 300, 20});
    auto bytes = pdf.finish();
    EXPECT_EQ(pdf.pageCount(), 2);
    EXPECT_FALSE(pdf.beginPage({100, 100})) << "finished";

    ASSERT_GT(bytes.size(), 100u);
    PdfReader doc(bytes);
    ASSERT_TRUE(doc.document) << doc.message;
    ASSERT_EQ(doc.pageCount(), 2);
    EXPECT_EQ(doc.pageSize(0), Size(768, 1135));
    EXPECT_EQ(doc.pageSize(1), Size(612, 792));
    EXPECT_NE(doc.text(0).find("ORDER FORM 42"), std::string::npos) << doc.text(0);
    EXPECT_NE(doc.text(1).find("second page"), std::string::npos) << doc.text(1);
    EXPECT_NE(doc.text(1).find("\u7B7E\u540D"), std::string::npos) << doc.text(1);

    Rect box = doc.boxOf(0, "ORDER");
    EXPECT_NEAR(box.x(), 20, 1.5);
    // The measured box need not start exactly where the layout's rectangle does, so y may be 4
    // points off and x 1.5.
    EXPECT_NEAR(box.y(), 60, 4);
}

TEST(PdfContext, RefusesAnEmptyPage)
{
    PdfContext pdf;
    // A width of zero is enough to be refused, and with no page begun finish() gives no bytes.
    EXPECT_FALSE(pdf.beginPage({0, 100}));
    EXPECT_TRUE(pdf.finish().empty());
}

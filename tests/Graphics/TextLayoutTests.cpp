/*
 * Checks that text is measured, wrapped, truncated and drawn alike, against the fonts that the
 * library's own configuration supplies. Measurements are compared with font advances or with other
 * layouts, while drawing is judged by reading back pixels whose alpha shows ink. The font
 * configuration is shared by the whole process, and the last test replaces it and then sets it up
 * again. The expected families and widths hold only while that configuration is in use.
 */
#include "Platform/Foundation/Locations.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/FontLibrary.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/TextLayout.h"

#include <gtest/gtest.h>
#include <pango/pango.h>

#include <cmath>

using namespace gfx;

namespace {

// Has no line break of its own, so every further line in these tests comes from a width limit.
const std::string kLong = "The quick brown fox jumps over the lazy dog and keeps running far away";

// Counts pixel columns with ink. The inner loop stops at the first pixel above 0.3 alpha, so a
// column counts once however tall the glyph is, and faint edges do not count.
int inkColumns(const Image& image)
{
    int columns = 0;
    for (int x = 0; x < image.pixelWidth(); ++x) {
        for (int y = 0; y < image.pixelHeight(); ++y) {
            if (image.pixel(x, y).alpha > 0.3) {
                ++columns;
                break;
            }
        }
    }
    return columns;
}

}

TEST(Fonts, OurSetUpMapsEveryNameTheScreensUse)
{
    // The families below come from our own configuration; with the system's fonts the table would
    // fail row by row for no useful reason, so the test stops here.
    ASSERT_TRUE(FontLibrary::isUsingOwnConfiguration());
    struct Case {
        Font font;
        const char* family;
        bool bold;
        bool italic;
    } cases[] = {
        {Font("Helvetica", 14), "Liberation Sans", false, false},
        {Font("Helvetica-Bold", 20), "Liberation Sans", true, false},
        {Font("Arial", 14), "Liberation Sans", false, false},
        {Font("Arial-BoldMT", 12), "Liberation Sans", true, false},
        {Font("Verdana-Italic", 18), "DejaVu Sans", false, true},
        {Font("Zapfino", 25), "Z003", false, false},
        {Font("Copperplate", 15), "URW Gothic", false, false},
        {Font::systemFont(17), "Liberation Sans", false, false},
        {Font::boldSystemFont(14), "Liberation Sans", true, false},
        {Font("NoSuchFace-Bold", 14), "Liberation Sans", true, false},
    };
    for (const auto& c : cases) {
        // The family may be substituted while the style still follows the requested name: the
        // unknown NoSuchFace-Bold ends up in Liberation Sans and stays bold.
        EXPECT_EQ(c.font.resolvedFamily(), c.family) << c.font.name();
        EXPECT_EQ(c.font.isBold(), c.bold) << c.font.name();
        EXPECT_EQ(c.font.isItalic(), c.italic) << c.font.name();
    }
}

TEST(TextLayout, MeasurementIsStableWithTheInstalledFonts)
{
    // Liberation Sans advances of "Hello": 1479 + 1139 + 455 + 455 + 1139 units of 2048 per em.
    TextLayout hello("Hello", Font("Helvetica", 20));
    Size size = hello.measure();
    // The advances add up to 4667 units, which at 20 points makes 4667 / 2048 * 20 = 45.58.
    EXPECT_NEAR(size.width, 4667.0 / 2048 * 20, 0.02);
    EXPECT_NEAR(size.height, Font("Helvetica", 20).lineHeight(), 0.5);
    EXPECT_GT(size.height, 20);
    EXPECT_LT(size.height, 25);
    EXPECT_EQ(TextLayout("Hello", Font("Arial", 20)).measure(), size) << "Arial and Helvetica share metrics";
    EXPECT_NEAR(TextLayout("Hello", Font("Helvetica", 40)).measure().width, 2 * size.width, 0.02) << "no hinted metrics";
    // Empty text has no height either, not even that of one line.
    EXPECT_EQ(TextLayout("", Font("Helvetica", 20)).measure(), Size());
}

TEST(TextLayout, ChineseFallsBackToACjkFace)
{
    // CJK ideographs are one em wide in Noto Sans CJK.
    TextLayout chinese("\u4E2D\u6587", Font("Helvetica-Bold", 20));
    EXPECT_NEAR(chinese.measure().width, 40, 0.05);
    auto image = Image::create({60, 30});
    {
        auto c = image->beginDrawing();
        c->drawText(chinese, {0, 0, 60, 30});
    }
    // One ideograph is 20 points wide, so more than 25 inked columns needs both of them to be
    // drawn.
    EXPECT_GT(inkColumns(*image), 25);
}

TEST(TextLayout, WrapsWithinWidthAndLimitsLines)
{
    Font font("Helvetica", 16);
    double lineHeight = TextLayout("X", font).measure().height;

    TextLayout wrapped(kLong, font);
    // A height of 0 sets no limit, so the text wraps at 120 points into as many lines as it needs
    // and nothing is cut.
    wrapped.setMaximumSize({120, 0});
    Size all = wrapped.measure();
    int lines = wrapped.lineCount();
    EXPECT_GE(lines, 4);
    EXPECT_LE(all.width, 120);
    EXPECT_NEAR(all.height, lines * lineHeight, 0.5);
    EXPECT_FALSE(wrapped.isTruncated());

    // A line count or a height of 0 means no limit, and where both are given the tighter one wins:
    // 2 lines against room for 3 shows 2. A height of half a line still shows one line, so a
    // layout with text is never limited down to nothing.
    struct Case {
        int numberOfLines;
        double maxHeight;
        int shown;
    } cases[] = {
        {2, 0, 2},
        {0, lineHeight * 3 + 1, 3},
        {2, lineHeight * 3 + 1, 2},
        {0, lineHeight / 2, 1},
    };
    for (LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::TruncateTail, LineBreakMode::Clip}) {
        for (const auto& c : cases) {
            TextLayout limited(kLong, font);
            limited.setLineBreakMode(mode);
            limited.setNumberOfLines(c.numberOfLines);
            limited.setMaximumSize({120, c.maxHeight});
            EXPECT_EQ(limited.lineCount(), c.shown) << int(mode) << " " << c.numberOfLines;
            EXPECT_NEAR(limited.measure().height, c.shown * lineHeight, 0.5) << int(mode) << " " << c.numberOfLines;
            EXPECT_TRUE(limited.isTruncated());
        }
    }

    TextLayout unbounded(kLong, font);
    // With no maximum size, lines come only from breaks in the text itself.
    EXPECT_EQ(unbounded.lineCount(), 1);
    TextLayout paragraphs("one\ntwo", font);
    EXPECT_EQ(paragraphs.lineCount(), 2);
}

TEST(TextLayout, SingleLineTruncationHeadMiddleTail)
{
    Font font("Helvetica", 16);
    // Measured without limits, this is the width that each truncated line has to stay below.
    double full = TextLayout(kLong, font).measure().width;
    for (LineBreakMode mode : {LineBreakMode::TruncateHead, LineBreakMode::TruncateMiddle, LineBreakMode::TruncateTail}) {
        TextLayout line(kLong, font);
        line.setLineBreakMode(mode);
        line.setNumberOfLines(1);
        line.setMaximumSize({150, 0});
        Size size = line.measure();
        EXPECT_LE(size.width, 150) << int(mode);
        EXPECT_GT(size.width, 100) << int(mode) << ": the line is filled up to the ellipsis";
        EXPECT_LT(size.width, full);
        EXPECT_EQ(line.lineCount(), 1);
        EXPECT_TRUE(line.isTruncated()) << int(mode);
    }
    TextLayout fits("Short", font);
    fits.setLineBreakMode(LineBreakMode::TruncateTail);
    fits.setNumberOfLines(1);
    fits.setMaximumSize({150, 0});
    EXPECT_FALSE(fits.isTruncated());

    // "First" alone would fit into 150 points, so the truncation reported here comes from the
    // dropped second line and not from the width.
    TextLayout broken("First\nsecond line", font);
    broken.setLineBreakMode(LineBreakMode::TruncateTail);
    broken.setNumberOfLines(1);
    broken.setMaximumSize({150, 0});
    EXPECT_EQ(broken.lineCount(), 1) << "a line break in a single-line text still gives one line";
    EXPECT_TRUE(broken.isTruncated());
    EXPECT_LE(broken.measure().height, font.lineHeight() + 1);
}

// Asks one layout for results between changes of its settings. A result kept from before a change
// would show up as an old line count or height.
TEST(TextLayout, KeptLayoutFollowsEveryChangeOfStyleAndSize)
{
    Font font("Helvetica", 16);
    TextLayout layout(kLong, font);
    layout.setLineBreakMode(LineBreakMode::TruncateTail);
    layout.setNumberOfLines(1);
    layout.setMaximumSize({150, 0});
    EXPECT_EQ(layout.lineCount(), 1);
    layout.setNumberOfLines(0);
    EXPECT_GT(layout.lineCount(), 1);
    double narrow = layout.measure().height;
    layout.setMaximumSize({400, 0});
    EXPECT_LT(layout.measure().height, narrow);
    layout.setLineBreakMode(LineBreakMode::Clip);
    layout.setNumberOfLines(1);
    // A line still laid out for the earlier 150 points would be both truncated and narrower than
    // 150; either one alone is acceptable at the new width of 400.
    EXPECT_FALSE(layout.isTruncated() && layout.measure().width < 150);
}

TEST(Fonts, DrawingContextIsSharedPerScaleWhereverTheTextIsDrawn)
{
    auto first = Image::create({100, 30}, 1), second = Image::create({100, 30}, 1), sharp = Image::create({100, 30}, 2);
    auto a = first->beginDrawing(), b = second->beginDrawing(), c = sharp->beginDrawing();
    PangoContext* context = FontLibrary::drawingContext(a->cairo());
    // Pango raises this serial whenever the context changes, which makes layouts built on it lay
    // themselves out again. An unchanged serial therefore shows that the second lookup altered
    // nothing.
    guint serial = pango_context_get_serial(context);
    // Moving the origin changes the cairo matrix but not its scale, so it must not lead to another
    // context.
    b->translate(17.5, 3);
    EXPECT_EQ(FontLibrary::drawingContext(b->cairo()), context) << "another image, moved, at the same scale";
    EXPECT_EQ(pango_context_get_serial(context), serial) << "layouts made with it stay valid";
    EXPECT_NE(FontLibrary::drawingContext(c->cairo()), context) << "@2x";
}

TEST(TextLayout, AlignmentPlacesInkInTheRect)
{
    // Gives the leftmost pixel column with ink, scanning column by column, or -1 when nothing was
    // drawn. The -1 is why the left case also checks for at least 0.
    auto inkStart = [](TextAlignment alignment) {
        auto image = Image::create({200, 30});
        {
            auto c = image->beginDrawing();
            TextLayout layout("Hi", Font("Helvetica-Bold", 20));
            layout.setAlignment(alignment);
            c->drawText(layout, {0, 0, 200, 30});
        }
        for (int x = 0; x < image->pixelWidth(); ++x)
            for (int y = 0; y < image->pixelHeight(); ++y)
                if (image->pixel(x, y).alpha > 0.3)
                    return x;
        return -1;
    };
    int left = inkStart(TextAlignment::Left);
    int centre = inkStart(TextAlignment::Center);
    int right = inkStart(TextAlignment::Right);
    EXPECT_GE(left, 0);
    EXPECT_LT(left, 5);
    // Centred text starts half its width before the middle at 100; the tolerance accepts a start
    // from 82 to 94.
    EXPECT_NEAR(centre, 100 - 12, 6);
    EXPECT_GT(right, 170);
}

TEST(TextLayout, DrawingMatchesMeasurementAtEveryScale)
{
    TextLayout layout("Measured text", Font("Helvetica", 18));
    double width = layout.measure().width;
    for (double scale : {1.0, 2.0}) {
        auto image = Image::create({200, 30}, scale);
        {
            auto c = image->beginDrawing();
            c->drawText(layout, {0, 0, 200, 30});
        }
        int last = 0;
        for (int x = 0; x < image->pixelWidth(); ++x)
            for (int y = 0; y < image->pixelHeight(); ++y)
                if (image->pixel(x, y).alpha > 0.3)
                    last = x;
        // The columns are scanned from left to right, so last ends at the rightmost ink. It counts
        // pixels and is divided by the scale to compare with points: column 200 at scale 2 stands
        // at 100. The rest of the tolerance allows for the space after the last glyph.
        EXPECT_NEAR(last / scale, width, 2.5) << scale;
    }
}

TEST(TextLayout, AttributedRunsKeepTheirFontsAndColours)
{
    // The line break belongs to the first run, so the body starts a line of its own. The body is
    // given no colour and has to take the context's fill colour when drawn.
    AttributedText text("DESCRIPTION:\n", Font::italicSystemFont(16), Color(0.5, 0.5, 0.5));
    text.append("Body", Font::systemFont(14));
    TextLayout layout(text);
    EXPECT_EQ(layout.lineCount(), 2);
    Size size = layout.measure();
    double header = TextLayout("DESCRIPTION:", Font::italicSystemFont(16)).measure().height;
    double body = TextLayout("Body", Font::systemFont(14)).measure().height;
    // Each line is as high as its own font asks, so the total is the sum of the two and not twice
    // the larger one.
    EXPECT_NEAR(size.height, header + body, 0.5);
    EXPECT_TRUE(Font::italicSystemFont(16).isItalic());

    auto image = Image::create({200, 60});
    {
        auto c = image->beginDrawing();
        c->setFillColor(Color(0, 0, 1));
        c->drawText(layout, {0, 0, 200, 60});
    }
    // The header's ink is grey, the body's the drawing colour.
    bool grey = false, blue = false;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 200; ++x) {
            Color p = image->pixel(x, y);
            // Partly covered edge pixels are skipped, as their colours are less exact after
            // rounding.
            if (p.alpha < 0.9)
                continue;
            if (y < header && std::abs(p.red - 0.5) < 0.05 && std::abs(p.blue - 0.5) < 0.05)
                grey = true;
            if (y > header && p.blue > 0.9 && p.red < 0.1)
                blue = true;
        }
    }
    EXPECT_TRUE(grey);
    EXPECT_TRUE(blue);
}

TEST(Fonts, MissingSetUpFallsBackToTheSystemAndCanBeRedone)
{
    std::string error;
    // A failed set-up also ends the use of our own configuration, which was in force until now;
    // text must still get a width from the system's fonts.
    EXPECT_FALSE(FontLibrary::setUp("/nonexistent/fonts", &error));
    EXPECT_NE(error.find("/nonexistent/fonts"), std::string::npos) << error;
    EXPECT_FALSE(FontLibrary::isUsingOwnConfiguration());
    EXPECT_GT(TextLayout("still laid out", Font("Helvetica", 12)).measure().width, 0);

    // Besides showing that a second set-up works, this restores the shared configuration for
    // whatever test runs next in the same process.
    ASSERT_TRUE(FontLibrary::setUp(core::Locations::bundleFolder() / "fonts", &error)) << error;
    EXPECT_EQ(Font("Zapfino", 20).resolvedFamily(), "Z003");
}

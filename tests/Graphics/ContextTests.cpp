/*
 * Paints into images through a drawing context and checks single pixels, or compares whole
 * surfaces byte for byte. A typical test makes an image, draws inside a block so that the context
 * is gone before pixels are read, and probes points just inside and just outside the expected
 * edge. Drawing is given in points and pixels are read in device units, so tests at two scales
 * multiply their probes by the scale. The shadow tests paint the same scene twice, through the
 * rounded-rectangle routine and through the general one, and demand identical bytes.
 */
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "tests/Graphics/PixelAssert.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <numbers>
#include <optional>

using namespace gfx;
using graphics_test::pixelIs;

namespace {

const Color kRed{1, 0, 0};
const Color kBlue{0, 0, 1};

}

TEST(Context, DrawsInPointsAtEveryScale)
{
    for (double scale : {1.0, 2.0}) {
        auto image = Image::create({40, 30}, scale);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), 40 * scale);
        EXPECT_EQ(image->size(), Size(40, 30));
        {
            auto c = image->beginDrawing();
            c->setFillColor(kRed);
            c->fillRect({10, 10, 10, 10});
        }
        int s = static_cast<int>(scale);
        // At scale 2 the square from 10 to 20 points covers pixels 20 to 39. The probes take its
        // first and last pixel, then pixel 40 just past the end and pixel 19 just before the
        // start.
        EXPECT_TRUE(pixelIs(*image, 10 * s, 10 * s, kRed)) << scale;
        EXPECT_TRUE(pixelIs(*image, 20 * s - 1, 20 * s - 1, kRed)) << scale;
        EXPECT_TRUE(pixelIs(*image, 20 * s, 20 * s, Color::clear())) << scale;
        EXPECT_TRUE(pixelIs(*image, 10 * s - 1, 15 * s, Color::clear())) << scale;
    }
}

TEST(Context, SaveRestoreKeepsTransformClipColourAndAlpha)
{
    auto image = Image::create({100, 100});
    {
        auto c = image->beginDrawing();
        c->setFillColor(kBlue);
        // Saved after blue is set, so restore() has a colour to bring back that differs from the
        // default and from red.
        c->save();
        c->translate(50, 0);
        // Given in the moved coordinates, so the clip covers x 50 to 60 of the image.
        c->clip(Rect{0, 0, 10, 10});
        c->setAlpha(0.5);
        c->setFillColor(kRed);
        // Far larger than the clip, so whatever shows outside x 50 to 60 and y 0 to 10 has leaked
        // through it.
        c->fillRect({0, 0, 100, 100});
        c->restore();
        EXPECT_EQ(c->fillColor(), kBlue);
        EXPECT_EQ(c->alpha(), 1);
        // Lands at the image's left edge only if the translation is undone, and shows at all only
        // if the clip is.
        c->fillRect({0, 90, 10, 10});
    }
    EXPECT_TRUE(pixelIs(*image, 55, 5, kRed.withAlpha(0.5)));
    EXPECT_TRUE(pixelIs(*image, 65, 5, Color::clear())) << "clipped";
    EXPECT_TRUE(pixelIs(*image, 5, 95, kBlue)) << "transform and clip restored";
}

TEST(Context, RoundedRectClipsItsCorners)
{
    auto image = Image::create({50, 50});
    {
        auto c = image->beginDrawing();
        c->clipRoundedRect({0, 0, 50, 50}, 10);
        c->setFillColor(kRed);
        c->fillRect({0, 0, 50, 50});
    }
    // The corner pixel's centre is about 13.4 points from the centre of the corner's arc at (10,
    // 10), well beyond the radius of 10.
    EXPECT_TRUE(pixelIs(*image, 0, 0, Color::clear()));
    EXPECT_TRUE(pixelIs(*image, 49, 49, Color::clear()));
    // The middles of the edges are straight, so there the clip reaches the very first row and
    // column.
    EXPECT_TRUE(pixelIs(*image, 25, 0, kRed));
    EXPECT_TRUE(pixelIs(*image, 0, 25, kRed));
}

TEST(Context, LineCapsAndWidths)
{
    auto image = Image::create({60, 40});
    {
        auto c = image->beginDrawing();
        c->setStrokeColor(kRed);
        // A width of 10 puts 5 points on each side of the line: the one at y 10 covers 5 to 15,
        // hence the probe at y 6.
        c->setLineWidth(10);
        c->setLineCap(LineCap::Butt);
        c->strokeLine({10, 10}, {30, 10});
        c->setLineCap(LineCap::Round);
        c->strokeLine({10, 30}, {30, 30});
        // A stroke of one point is a dot with round caps, as a tap on a signature pad draws.
        c->strokeLines({{50, 30}});
    }
    EXPECT_TRUE(pixelIs(*image, 20, 6, kRed));
    // Both lines start at x 10, and x 7 lies 3 points before that. A round cap reaches 5 points
    // back and covers it, a butt cap reaches none.
    EXPECT_TRUE(pixelIs(*image, 7, 10, Color::clear())) << "butt cap ends at the end point";
    EXPECT_TRUE(pixelIs(*image, 7, 30, kRed)) << "round cap reaches past it";
    EXPECT_TRUE(pixelIs(*image, 50, 30, kRed));
}

TEST(Context, LinearGradientRunsBetweenItsPoints)
{
    auto image = Image::create({100, 10});
    {
        auto c = image->beginDrawing();
        // The gradient's points lie 10 points inside the rectangle at either end, so the strips
        // outside them show how the end colours extend.
        c->fillRectWithLinearGradient({0, 0, 100, 10}, {{0, Color::white(1)}, {1, Color::white(0)}}, {10, 0}, {90, 0});
    }
    EXPECT_TRUE(pixelIs(*image, 2, 5, Color::white(1))) << "extended before the start";
    EXPECT_TRUE(pixelIs(*image, 97, 5, Color::white(0))) << "extended after the end";
    // The pixel's centre is x 50.5, which gives 1 - 40.5 / 80 = 0.494. The tolerance takes in that
    // offset and the rounding to 8 bits.
    EXPECT_TRUE(pixelIs(*image, 50, 5, Color::white(0.5), 4.0 / 255));
}

TEST(Context, RotationAndConcatMoveDrawing)
{
    auto image = Image::create({40, 40});
    {
        auto c = image->beginDrawing();
        c->setFillColor(kRed);
        // Moves the origin to the centre first, so the rotation turns about the centre and not
        // about the image's corner.
        c->translate(20, 20);
        c->rotate(std::numbers::pi / 2);
        c->fillRect({0, 0, 10, 4});
        c->concat(AffineTransform::makeScale(1, 1));
    }
    // (0..10, 0..4) rotated a quarter turn lies at x -4..0, y 0..10 around the centre.
    EXPECT_TRUE(pixelIs(*image, 18, 25, kRed));
    // Without the rotation the rectangle would cover x 20 to 30 and y 20 to 24, this pixel
    // included.
    EXPECT_TRUE(pixelIs(*image, 25, 22, Color::clear()));
}

TEST(Context, NineSliceKeepsCornersAndStretchesMiddle)
{
    // A 10 x 10 image: blue 3-point frame around a red middle.
    auto source = Image::create({10, 10}, 2);
    {
        auto c = source->beginDrawing();
        c->setFillColor(kBlue);
        c->fillRect({0, 0, 10, 10});
        c->setFillColor(kRed);
        c->fillRect({3, 3, 4, 4});
    }
    // The insets match the 3-point frame, so the frame goes to the fixed caps and the red square
    // to the stretching middle. They are in points: at this source's scale of 2, a cap is 6 pixels
    // wide.
    auto stretchable = source->withCapInsets({3, 3, 3, 3});
    auto image = Image::create({100, 40});
    {
        auto c = image->beginDrawing();
        c->drawImage(*stretchable, {0, 0, 100, 40});
    }
    EXPECT_TRUE(pixelIs(*image, 1, 1, kBlue));
    EXPECT_TRUE(pixelIs(*image, 98, 38, kBlue));
    EXPECT_TRUE(pixelIs(*image, 50, 1, kBlue)) << "top edge stays 3 points thick";
    // One point inside the frame. Had the source simply been stretched to four times its height,
    // the frame would be 12 points thick and this pixel blue.
    EXPECT_TRUE(pixelIs(*image, 50, 4, kRed));
    EXPECT_TRUE(pixelIs(*image, 4, 20, kRed));
    EXPECT_TRUE(pixelIs(*image, 96, 20, kRed));

    auto plain = Image::create({100, 40});
    {
        auto c = plain->beginDrawing();
        // Leaves the cap insets out of account: the width grows tenfold, the left frame becomes 30
        // points wide, and x 20 falls inside it.
        c->drawImageStretched(*stretchable, {0, 0, 100, 40});
    }
    EXPECT_TRUE(pixelIs(*plain, 20, 20, kBlue)) << "a plain stretch widens the frame";
}

TEST(Context, AlphaAppliesToImages)
{
    auto source = Image::create({4, 4});
    {
        auto c = source->beginDrawing();
        c->setFillColor(kRed);
        c->fillRect({0, 0, 4, 4});
    }
    auto image = Image::create({4, 4});
    {
        auto c = image->beginDrawing();
        c->setAlpha(0.25);
        c->drawImage(*source, {0, 0, 4, 4});
    }
    // The source is opaque, so the alpha of the result comes from the context alone.
    EXPECT_TRUE(pixelIs(*image, 2, 2, kRed.withAlpha(0.25)));
}

TEST(Context, StretchableCapsKeepTheirEnds)
{
    // 10 x 4: a blue left end of 3 points, red after it, a green right end of 3 points.
    auto source = Image::create({10, 4});
    {
        auto c = source->beginDrawing();
        c->setFillColor(kRed);
        c->fillRect({0, 0, 10, 4});
        c->setFillColor(kBlue);
        c->fillRect({0, 0, 3, 4});
        c->setFillColor(Color(0, 1, 0));
        c->fillRect({7, 0, 3, 4});
    }
    auto stretchable = source->stretchable(3, 0);
    // A left cap of 3 leaves one column to stretch, and the right cap takes the rest: 10 - 3 - 1 =
    // 6. A top cap of 0 means no vertical caps, so the full height stretches.
    EXPECT_EQ(stretchable->capInsets(), EdgeInsets(0, 3, 0, 6));
    auto image = Image::create({100, 30});
    {
        auto c = image->beginDrawing();
        c->drawImage(*stretchable, {0, 0, 100, 30});
    }
    EXPECT_TRUE(pixelIs(*image, 1, 15, kBlue));
    EXPECT_TRUE(pixelIs(*image, 50, 29, kRed)) << "the one column after the cap fills the middle";
    EXPECT_TRUE(pixelIs(*image, 98, 1, Color(0, 1, 0)));
    // The right cap fills x 94 to 100 unstretched: its red part to 97, its green part after that.
    // So x 93 is still the stretched column and x 98 is green.
    EXPECT_TRUE(pixelIs(*image, 93, 15, kRed));
}

namespace {

// Paints the scene on a blue upper half and a clear lower half, so a comparison covers shadows
// blended over colour as well as over nothing. The callback starts with blue as the fill colour.
std::shared_ptr<Image> drawn(Size size, double scale, const std::function<void(Context&)>& paint)
{
    auto image = Image::create(size, scale);
    {
        auto c = image->beginDrawing();
        c->setFillColor(kBlue);
        c->fillRect({0, 0, size.width, size.height / 2});
        paint(*c);
    }
    // Cairo requires a flush before a surface's bytes are read directly, as samePixels() does.
    cairo_surface_flush(image->surface());
    return image;
}

// Exact, with no tolerance. The strides and heights are compared before the bytes, so memcmp never
// runs past the smaller surface; each row's padding is compared too.
bool samePixels(const Image& a, const Image& b)
{
    cairo_surface_t* sa = a.surface();
    cairo_surface_t* sb = b.surface();
    size_t bytes = static_cast<size_t>(cairo_image_surface_get_stride(sa)) * cairo_image_surface_get_height(sa);
    return cairo_image_surface_get_stride(sa) == cairo_image_surface_get_stride(sb)
        && cairo_image_surface_get_height(sa) == cairo_image_surface_get_height(sb)
        && std::memcmp(cairo_image_surface_get_data(sa), cairo_image_surface_get_data(sb), bytes) == 0;
}

}

// The kept mask paints exactly what blurring the filled shape paints, at the shape's place, in the
// shadow's colour; it is blurred again only for a new size, corner, radius, scale or sub-point place.
TEST(Context, RoundedRectShadowKeepsItsMaskWhileTheShapeStays)
{
    // A size of its own on every run, so a repeat in one process starts with nothing kept.
    static int run = 0;
    // The first run gives 70.125, the second 70.25. Steps of an eighth are exact in binary, so
    // each run's width is distinct.
    double width = 70 + 0.125 * ++run;
    for (double scale : {1.0, 2.0}) {
        Rect shape{40.5, 35, width, 40};
        // The reference: the general routine blurs whatever the callback fills, here the same
        // rounded rectangle in black.
        auto generic = [&](Shadow shadow, Rect rect, double corner, Point move) {
            return drawn({200, 150}, scale, [&](Context& c) {
                c.translate(move.x, move.y);
                c.drawShadow(shadow, [&] {
                    c.setFillColor(Color::black());
                    c.fillRoundedRect(rect, corner);
                }, rect);
            });
        };
        // The same scene through the routine that keeps its mask.
        auto kept = [&](Shadow shadow, Rect rect, double corner, Point move) {
            return drawn({200, 150}, scale, [&](Context& c) {
                c.translate(move.x, move.y);
                c.drawRoundedRectShadow(shadow, rect, corner);
            });
        };
        Shadow dark{{0, 4}, 12, Color(0, 0, 0, 0.45)};
        // Shares offset and radius with dark and differs in colour alone, so the same mask must
        // serve both.
        Shadow faint{{0, 4}, 12, Color(0.2, 0, 0, 0.1)};
        // The counter covers the whole process, so it is compared with its value from just before
        // and not with a fixed number.
        std::uint64_t built = shadowMasksBuilt();
        EXPECT_TRUE(samePixels(*kept(dark, shape, 8, {}), *generic(dark, shape, 8, {}))) << scale;
        EXPECT_EQ(shadowMasksBuilt(), built + 1) << scale;
        // Fading and moving by whole points reuse it, and still paint what a fresh blur paints.
        EXPECT_TRUE(samePixels(*kept(faint, shape, 8, {3, -2}), *generic(faint, shape, 8, {3, -2}))) << scale;
        // Moves x from 40.5 to 36.5: the place changes but its fraction stays one half, so the
        // mask still fits.
        EXPECT_TRUE(samePixels(*kept(dark, shape.offsetBy(-4, 5), 8, {}), *generic(dark, shape.offsetBy(-4, 5), 8, {})));
        EXPECT_EQ(shadowMasksBuilt(), built + 1) << scale;

        struct Change {
            const char* what;
            Shadow shadow;
            Rect rect;
            double corner;
        };
        // Each entry changes one property of the base shape and must cost exactly one new mask.
        // The last moves x from 40.5 to 41; at scale 2 that is a whole pixel, yet it counts as a
        // new place because the fraction is taken in points.
        for (const Change& change : {Change{"width", dark, {40.5, 35, width + 1, 40}, 8},
                                     Change{"height", dark, {40.5, 35, width, 41}, 8},
                                     Change{"corner", dark, shape, 6},
                                     Change{"radius", Shadow{{0, 4}, 10, dark.color}, shape, 8},
                                     Change{"half-point place", dark, shape.offsetBy(0.5, 0), 8}}) {
            built = shadowMasksBuilt();
            EXPECT_TRUE(samePixels(*kept(change.shadow, change.rect, change.corner, {}),
                                   *generic(change.shadow, change.rect, change.corner, {})))
                << change.what << " " << scale;
            EXPECT_EQ(shadowMasksBuilt(), built + 1) << change.what << " " << scale;
        }
    }
}

// A shadow cut by the clip is blurred from what the clip leaves, as before, and kept apart from
// the whole one.
TEST(Context, RoundedRectShadowUnderAClipMatchesAFreshBlur)
{
    Rect shape{30, 20, 80, 50};
    Shadow shadow{{0, 4}, 12, Color(0, 0, 0, 0.45)};
    // The shape spans x 30 to 110 and y 20 to 70. The first clip cuts off its right side at 70,
    // the second its left side at 50 and its top at 40.
    for (Rect clip : {Rect{0, 0, 70, 110}, Rect{50, 40, 110, 70}}) {
        auto generic = drawn({160, 110}, 2, [&](Context& c) {
            c.clip(clip);
            c.drawShadow(shadow, [&] {
                c.setFillColor(Color::black());
                c.fillRoundedRect(shape, 10);
            }, shape);
        });
        auto kept = drawn({160, 110}, 2, [&](Context& c) {
            c.clip(clip);
            c.drawRoundedRectShadow(shadow, shape, 10);
        });
        EXPECT_TRUE(samePixels(*kept, *generic)) << clip.x();
    }
}

// A large shape's mask is blurred with its straight middles cut short and filled back by copies:
// it paints exactly what blurring the whole shape paints, at either scale, at sub-point places,
// for square and pill-like corners, under a clip that cuts it, and scaled by the transform.
TEST(Context, ALargeRoundedRectShadowMatchesAFreshBlur)
{
    // The clip is in unzoomed coordinates, because it is set before the zoom is applied.
    struct Case {
        const char* what;
        Rect shape;
        double corner;
        std::optional<Rect> clip;
        double zoom;
    };
    // In the pill the corner of 45 is half the height of 90. The next case asks for 80, more than
    // fits, and both routines must limit it alike. The zoomed shape covers 320 by 400 points after
    // doubling, the popover's size but with corners of 20.
    const Case cases[] = {
        {"popover", {20, 30, 320, 400}, 10, std::nullopt, 1},
        {"sub-point place", {20.25, 30.5, 300.75, 390.5}, 8, std::nullopt, 1},
        {"square corners", {40, 40, 260, 300}, 0, std::nullopt, 1},
        {"pill", {30, 60, 330, 90}, 45, std::nullopt, 1},
        {"corner past half", {30, 60, 330, 90}, 80, std::nullopt, 1},
        {"wide, flat", {10, 200, 360, 30}, 6, std::nullopt, 1},
        {"clipped", {20, 30, 320, 400}, 10, Rect{0, 100, 250, 200}, 1},
        {"zoomed", {10, 15, 160, 200}, 10, std::nullopt, 2},
    };
    Shadow shadow{{0, 4}, 12, Color(0, 0, 0, 0.45)};
    for (double scale : {1.0, 2.0}) {
        for (const Case& test : cases) {
            // One closure paints both versions, so clip, zoom and backdrop cannot differ between
            // them.
            auto paint = [&](bool kept) {
                return drawn({380, 460}, scale, [&](Context& c) {
                    if (test.clip)
                        c.clip(*test.clip);
                    c.scale(test.zoom, test.zoom);
                    if (kept) {
                        c.drawRoundedRectShadow(shadow, test.shape, test.corner);
                        return;
                    }
                    c.drawShadow(shadow, [&] {
                        c.setFillColor(Color::black());
                        c.fillRoundedRect(test.shape, test.corner);
                    }, test.shape);
                });
            };
            // The message names the case and the scale, since the comparison itself yields just
            // true or false.
            EXPECT_TRUE(samePixels(*paint(true), *paint(false))) << test.what << " at " << scale << "x";
        }
    }
}

TEST(Context, ShadowFallsBehindWhatIsDrawn)
{
    for (double scale : {1.0, 2.0}) {
        auto image = Image::create({60, 60}, scale);
        int s = static_cast<int>(scale);
        {
            auto c = image->beginDrawing();
            c->setFillColor(kRed);
            // With no blur the shadow is the square moved by 5, from 15 to 35. Pixel (32, 32) is
            // in the shadow but outside the square, and (33, 12) is right of the square and above
            // the shadow.
            c->drawWithShadow({{5, 5}, 0, Color(0, 0, 0, 0.5)}, [&] { c->fillRect({10, 10, 20, 20}); });
            // With no offset, what shows around the square comes from the blur alone.
            c->drawWithShadow({{0, 0}, 4, Color(0, 0, 0, 1)}, [&] { c->fillRect({40, 40, 10, 10}); });
        }
        EXPECT_TRUE(pixelIs(*image, 15 * s, 15 * s, kRed)) << scale;
        EXPECT_TRUE(pixelIs(*image, 32 * s, 32 * s, Color(0, 0, 0, 0.5))) << scale;
        EXPECT_TRUE(pixelIs(*image, 33 * s, 12 * s, Color::clear())) << scale;
        // Two points past the square's right edge at 50. The bounds are loose: they ask for a
        // partial shadow there, not for one exact blur curve.
        double blurred = image->pixel(52 * s, 45 * s).alpha;
        EXPECT_GT(blurred, 0.05) << scale;
        EXPECT_LT(blurred, 0.6) << scale;
        // The square is opaque, so red here shows that the shadow lies beneath it.
        EXPECT_TRUE(pixelIs(*image, 45 * s, 45 * s, kRed)) << scale;
    }
}

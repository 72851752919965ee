#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "tests/Graphics/PixelAssert.h"

#include <gtest/gtest.h>

#include <numbers>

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
        c->save();
        c->translate(50, 0);
        c->clip(Rect{0, 0, 10, 10});
        c->setAlpha(0.5);
        c->setFillColor(kRed);
        c->fillRect({0, 0, 100, 100});
        c->restore();
        EXPECT_EQ(c->fillColor(), kBlue);
        EXPECT_EQ(c->alpha(), 1);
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
    EXPECT_TRUE(pixelIs(*image, 0, 0, Color::clear()));
    EXPECT_TRUE(pixelIs(*image, 49, 49, Color::clear()));
    EXPECT_TRUE(pixelIs(*image, 25, 0, kRed));
    EXPECT_TRUE(pixelIs(*image, 0, 25, kRed));
}

TEST(Context, LineCapsAndWidths)
{
    auto image = Image::create({60, 40});
    {
        auto c = image->beginDrawing();
        c->setStrokeColor(kRed);
        c->setLineWidth(10);
        c->setLineCap(LineCap::Butt);
        c->strokeLine({10, 10}, {30, 10});
        c->setLineCap(LineCap::Round);
        c->strokeLine({10, 30}, {30, 30});
        // A stroke of one point is a dot with round caps, as a tap on a signature pad draws.
        c->strokeLines({{50, 30}});
    }
    EXPECT_TRUE(pixelIs(*image, 20, 6, kRed));
    EXPECT_TRUE(pixelIs(*image, 7, 10, Color::clear())) << "butt cap ends at the end point";
    EXPECT_TRUE(pixelIs(*image, 7, 30, kRed)) << "round cap reaches past it";
    EXPECT_TRUE(pixelIs(*image, 50, 30, kRed));
}

TEST(Context, LinearGradientRunsBetweenItsPoints)
{
    auto image = Image::create({100, 10});
    {
        auto c = image->beginDrawing();
        c->fillRectWithLinearGradient({0, 0, 100, 10}, {{0, Color::white(1)}, {1, Color::white(0)}}, {10, 0}, {90, 0});
    }
    EXPECT_TRUE(pixelIs(*image, 2, 5, Color::white(1))) << "extended before the start";
    EXPECT_TRUE(pixelIs(*image, 97, 5, Color::white(0))) << "extended after the end";
    EXPECT_TRUE(pixelIs(*image, 50, 5, Color::white(0.5), 4.0 / 255));
}

TEST(Context, RotationAndConcatMoveDrawing)
{
    auto image = Image::create({40, 40});
    {
        auto c = image->beginDrawing();
        c->setFillColor(kRed);
        c->translate(20, 20);
        c->rotate(std::numbers::pi / 2);
        c->fillRect({0, 0, 10, 4});
        c->concat(AffineTransform::makeScale(1, 1));
    }
    // (0..10, 0..4) rotated a quarter turn lies at x -4..0, y 0..10 around the centre.
    EXPECT_TRUE(pixelIs(*image, 18, 25, kRed));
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
    auto stretchable = source->withCapInsets({3, 3, 3, 3});
    auto image = Image::create({100, 40});
    {
        auto c = image->beginDrawing();
        c->drawImage(*stretchable, {0, 0, 100, 40});
    }
    EXPECT_TRUE(pixelIs(*image, 1, 1, kBlue));
    EXPECT_TRUE(pixelIs(*image, 98, 38, kBlue));
    EXPECT_TRUE(pixelIs(*image, 50, 1, kBlue)) << "top edge stays 3 points thick";
    EXPECT_TRUE(pixelIs(*image, 50, 4, kRed));
    EXPECT_TRUE(pixelIs(*image, 4, 20, kRed));
    EXPECT_TRUE(pixelIs(*image, 96, 20, kRed));

    auto plain = Image::create({100, 40});
    {
        auto c = plain->beginDrawing();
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
    EXPECT_EQ(stretchable->capInsets(), EdgeInsets(0, 3, 0, 6));
    auto image = Image::create({100, 30});
    {
        auto c = image->beginDrawing();
        c->drawImage(*stretchable, {0, 0, 100, 30});
    }
    EXPECT_TRUE(pixelIs(*image, 1, 15, kBlue));
    EXPECT_TRUE(pixelIs(*image, 50, 29, kRed)) << "the one column after the cap fills the middle";
    EXPECT_TRUE(pixelIs(*image, 98, 1, Color(0, 1, 0)));
    EXPECT_TRUE(pixelIs(*image, 93, 15, kRed));
}

TEST(Context, ShadowFallsBehindWhatIsDrawn)
{
    for (double scale : {1.0, 2.0}) {
        auto image = Image::create({60, 60}, scale);
        int s = static_cast<int>(scale);
        {
            auto c = image->beginDrawing();
            c->setFillColor(kRed);
            c->drawWithShadow({{5, 5}, 0, Color(0, 0, 0, 0.5)}, [&] { c->fillRect({10, 10, 20, 20}); });
            c->drawWithShadow({{0, 0}, 4, Color(0, 0, 0, 1)}, [&] { c->fillRect({40, 40, 10, 10}); });
        }
        EXPECT_TRUE(pixelIs(*image, 15 * s, 15 * s, kRed)) << scale;
        EXPECT_TRUE(pixelIs(*image, 32 * s, 32 * s, Color(0, 0, 0, 0.5))) << scale;
        EXPECT_TRUE(pixelIs(*image, 33 * s, 12 * s, Color::clear())) << scale;
        double blurred = image->pixel(52 * s, 45 * s).alpha;
        EXPECT_GT(blurred, 0.05) << scale;
        EXPECT_LT(blurred, 0.6) << scale;
        EXPECT_TRUE(pixelIs(*image, 45 * s, 45 * s, kRed)) << scale;
    }
}

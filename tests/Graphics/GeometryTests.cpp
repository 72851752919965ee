/*
 * Checks rectangles, affine transforms and path bounds as plain arithmetic, without drawing.
 * Results that go through fractions or trigonometry are compared within a small tolerance, while
 * an empty result is compared exactly.
 */
#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/Rect.h"

#include <gtest/gtest.h>

#include <numbers>

using namespace gfx;

namespace {

// Compares the four values one by one, so a failure names the side that is off and prints the
// whole rectangle.
void expectRect(const Rect& actual, const Rect& expected)
{
    EXPECT_NEAR(actual.x(), expected.x(), 1e-9) << actual.description();
    EXPECT_NEAR(actual.y(), expected.y(), 1e-9) << actual.description();
    EXPECT_NEAR(actual.width(), expected.width(), 1e-9) << actual.description();
    EXPECT_NEAR(actual.height(), expected.height(), 1e-9) << actual.description();
}

}

TEST(Geometry, RectContainsIsHalfOpen)
{
    // Spans x 10 to 40 and y 20 to 60. The near edges belong to it and the far ones do not, so
    // (10, 20) is inside and (40, 30) is outside.
    Rect r{10, 20, 30, 40};
    struct Case {
        Point p;
        bool inside;
    } cases[] = {
        {{10, 20}, true}, {{39.999, 59.999}, true}, {{40, 30}, false}, {{20, 60}, false}, {{9.99, 30}, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(r.contains(c.p), c.inside) << c.p.x << "," << c.p.y;
    EXPECT_TRUE(Rect(0, 0, 10, 10).contains(Point{-5, -5}) == false);
    // A negative size counts as the same area measured from the other corner, here 0 to 10 both
    // ways.
    EXPECT_TRUE(Rect(10, 10, -10, -10).contains(Point{5, 5}));
    // A rectangle contains its equal, although its far corner taken as a point would be outside.
    EXPECT_TRUE(r.contains(Rect{10, 20, 30, 40}));
    EXPECT_FALSE(r.contains(Rect{10, 20, 30.5, 40}));
}

TEST(Geometry, IntersectionAndUnion)
{
    Rect a{0, 0, 100, 50};
    EXPECT_TRUE(a.intersects({90, 40, 20, 20}));
    EXPECT_FALSE(a.intersects({100, 0, 10, 10})) << "touching edges share no area";
    EXPECT_FALSE(a.intersects({}));
    expectRect(a.intersection({90, 40, 20, 20}), {90, 40, 10, 10});
    // Without overlap the result is the default rectangle, not one with a negative size.
    EXPECT_EQ(a.intersection({200, 200, 1, 1}), Rect());
    expectRect(a.united({90, 40, 20, 20}), {0, 0, 110, 60});
    // An empty rectangle adds nothing to a union, from either side.
    expectRect(a.united({}), a);
    expectRect(Rect().united(a), a);
    // The argument stands for x -10 to 50 and y -10 to 10. Joined with a, that gives x -10 to 100
    // and y -10 to 50.
    expectRect(a.united({50, 10, -60, -20}), {-10, -10, 110, 60});
}

TEST(Geometry, InsetOffsetIntegral)
{
    Rect r{10, 10, 100, 40};
    expectRect(r.insetBy(5, 10), {15, 20, 90, 20});
    // The insets run top, left, bottom, right: x 10 + 2, y 10 + 1, width 100 - 2 - 4 and height 40
    // - 1 - 3.
    expectRect(r.inset({1, 2, 3, 4}), {12, 11, 94, 36});
    expectRect(r.offsetBy(-10, 5), {0, 15, 100, 40});
    // Grows outwards to whole numbers: x 0.5 to 10.5 becomes 0 to 11, and y 1.2 to 11.2 becomes 1
    // to 12.
    expectRect(Rect(0.5, 1.2, 10, 10).integral(), {0, 1, 11, 11});
    // Takes 120 from a width of 100; a rectangle inset past its middle counts as empty.
    EXPECT_TRUE(r.insetBy(60, 0).isEmpty());
}

TEST(Geometry, TransformsComposeInOrderAndInvert)
{
    // Scales first and moves second: 1 * 2 + 10 = 12 and 1 * 3 + 20 = 23.
    auto t = AffineTransform::makeScale(2, 3).concatenated(AffineTransform::makeTranslation(10, 20));
    Point p = t.apply(Point{1, 1});
    EXPECT_DOUBLE_EQ(p.x, 12);
    EXPECT_DOUBLE_EQ(p.y, 23);
    // translated() prepends, as a context's translate does: the translation happens in scaled space.
    Point q = AffineTransform::makeScale(2, 3).translated(10, 20).apply(Point{1, 1});
    // Moves first and scales second: (1 + 10) * 2 = 22 and (1 + 20) * 3 = 63.
    EXPECT_DOUBLE_EQ(q.x, 22);
    EXPECT_DOUBLE_EQ(q.y, 63);

    auto r = AffineTransform::makeRotation(std::numbers::pi / 2);
    Point rp = r.apply(Point{1, 0});
    EXPECT_NEAR(rp.x, 0, 1e-12);
    EXPECT_NEAR(rp.y, 1, 1e-12);
    // A transformed rectangle comes back as the upright box around its turned corners, which here
    // lie at x -20 to 0 and y 0 to 10.
    expectRect(r.apply(Rect{0, 0, 10, 20}), {-20, 0, 20, 10});

    auto complex = AffineTransform::makeRotation(0.3).scaled(2, 0.5).translated(7, -3);
    auto inverse = complex.inverted();
    ASSERT_TRUE(inverse);
    Point back = inverse->apply(complex.apply(Point{13, -4}));
    EXPECT_NEAR(back.x, 13, 1e-9);
    EXPECT_NEAR(back.y, -4, 1e-9);
    // A scale of zero flattens the plane onto a line, which cannot be undone, so there is no
    // inverse.
    EXPECT_FALSE(AffineTransform::makeScale(0, 1).inverted());
    EXPECT_TRUE(AffineTransform().isIdentity());
}

TEST(Geometry, PathBoundsOfShapes)
{
    expectRect(Path::roundedRect({10, 10, 100, 50}, 8).bounds(), {10, 10, 100, 50});
    expectRect(Path::ellipse({0, 0, 40, 20}).bounds(), {0, 0, 40, 20});
    Path arc;
    arc.addArc({0, 0}, 10, 0, std::numbers::pi, true);
    // A half turn from (10, 0) ends at (-10, 0) whichever way round it goes.
    EXPECT_NEAR(arc.currentPoint().x, -10, 1e-9);
    EXPECT_NEAR(arc.currentPoint().y, 0, 1e-9);
    EXPECT_TRUE(Path().isEmpty());
}

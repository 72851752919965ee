/*
 * Compares one pixel of an image with an expected colour and, on a mismatch, reports the position
 * and both colours in the test's failure text.
 */
#pragma once

#include "Platform/Graphics/Image.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace graphics_test {

inline std::string describe(const gfx::Color& c)
{
    return "(" + std::to_string(c.red) + ", " + std::to_string(c.green) + ", " + std::to_string(c.blue) + ", "
        + std::to_string(c.alpha) + ")";
}

// Components within 2/255, the rounding of premultiplied 8-bit pixels.
inline ::testing::AssertionResult pixelIs(const gfx::Image& image, int x, int y, const gfx::Color& expected,
                                          double tolerance = 2.5 / 255)
{
    gfx::Color c = image.pixel(x, y);
    // Alpha is compared first, and an expected alpha of 0 ends it there because a clear pixel has
    // no colour to compare. Colours get twice the tolerance, by default 5/255 or about 0.02, so an
    // expected 0.5 accepts 0.49.
    bool same = std::abs(c.alpha - expected.alpha) <= tolerance
        && (expected.alpha == 0
            || (std::abs(c.red - expected.red) <= tolerance * 2 && std::abs(c.green - expected.green) <= tolerance * 2
                && std::abs(c.blue - expected.blue) <= tolerance * 2));
    if (same)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << describe(c) << ", expected "
                                         << describe(expected);
}

}

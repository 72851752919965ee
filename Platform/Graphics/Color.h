#pragma once

#include <cstdint>

namespace gfx {

// An RGBA colour with components in 0...1 (device RGB, not premultiplied).
struct Color {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    constexpr Color() = default;
    constexpr Color(double r, double g, double b, double a = 1) : red(r), green(g), blue(b), alpha(a) {}

    static constexpr Color white(double white, double alpha = 1) { return {white, white, white, alpha}; }
    // Components of 0...255, as screens give them.
    static constexpr Color rgb255(int r, int g, int b, double alpha = 1) { return {r / 255.0, g / 255.0, b / 255.0, alpha}; }

    static constexpr Color clear() { return {0, 0, 0, 0}; }
    static constexpr Color black() { return {0, 0, 0, 1}; }
    static constexpr Color white() { return {1, 1, 1, 1}; }
    static constexpr Color gray() { return {0.5, 0.5, 0.5, 1}; }
    static constexpr Color lightGray() { return {2.0 / 3, 2.0 / 3, 2.0 / 3, 1}; }
    static constexpr Color darkGray() { return {1.0 / 3, 1.0 / 3, 1.0 / 3, 1}; }
    static constexpr Color purple() { return {0.5, 0, 0.5, 1}; }

    constexpr Color withAlpha(double a) const { return {red, green, blue, a}; }
    constexpr bool isClear() const { return alpha <= 0; }
    constexpr bool operator==(const Color&) const = default;

    // 0xAARRGGBB, the layout of a cairo ARGB32 pixel once unpremultiplied.
    std::uint32_t argb() const;
};

}

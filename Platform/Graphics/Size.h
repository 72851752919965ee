/*
 * Width and height as plain doubles; a zero or negative side makes the size empty, and equality is
 * exact.
 */
#pragma once

namespace gfx {

struct Size {
    double width = 0;
    double height = 0;

    constexpr Size() = default;
    constexpr Size(double w, double h) : width(w), height(h) {}

    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr Size operator*(double f) const { return {width * f, height * f}; }
    constexpr bool operator==(const Size&) const = default;
};

}

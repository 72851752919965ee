/*
 * A pair of doubles, used as a position or an offset, with arithmetic done on each coordinate.
 * Equality is exact, so computed points that differ only by rounding compare unequal; hypot keeps
 * large distances from overflowing when squared.
 */
#pragma once

#include <cmath>

namespace gfx {

struct Point {
    double x = 0;
    double y = 0;

    constexpr Point() = default;
    constexpr Point(double x_, double y_) : x(x_), y(y_) {}

    constexpr Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    constexpr Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    constexpr Point operator*(double f) const { return {x * f, y * f}; }
    constexpr Point& operator+=(Point o) { x += o.x; y += o.y; return *this; }
    constexpr Point& operator-=(Point o) { x -= o.x; y -= o.y; return *this; }
    constexpr bool operator==(const Point&) const = default;

    double distanceTo(Point o) const { return std::hypot(x - o.x, y - o.y); }
};

}

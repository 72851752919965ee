#pragma once

#include "Platform/Graphics/EdgeInsets.h"
#include "Platform/Graphics/Point.h"
#include "Platform/Graphics/Size.h"

#include <string>

namespace gfx {

// An axis-aligned rectangle in points; origin is the top-left corner, y grows downwards.
// Negative sizes are normalised by standardized(); every other operation uses the rect as given,
// except that union and intersection work on standardized rects.
struct Rect {
    Point origin;
    Size size;

    constexpr Rect() = default;
    constexpr Rect(Point o, Size s) : origin(o), size(s) {}
    constexpr Rect(double x, double y, double w, double h) : origin(x, y), size(w, h) {}

    constexpr double x() const { return origin.x; }
    constexpr double y() const { return origin.y; }
    constexpr double width() const { return size.width; }
    constexpr double height() const { return size.height; }
    constexpr double minX() const { return origin.x; }
    constexpr double minY() const { return origin.y; }
    constexpr double maxX() const { return origin.x + size.width; }
    constexpr double maxY() const { return origin.y + size.height; }
    constexpr double midX() const { return origin.x + size.width / 2; }
    constexpr double midY() const { return origin.y + size.height / 2; }
    constexpr Point center() const { return {midX(), midY()}; }

    constexpr bool isEmpty() const { return size.width <= 0 || size.height <= 0; }
    constexpr bool operator==(const Rect&) const = default;

    Rect standardized() const;
    Rect integral() const;

    // Half-open: a point on the right or bottom edge is outside.
    bool contains(Point p) const;
    bool contains(const Rect& r) const;
    // True when the rects share some area; touching edges do not intersect.
    bool intersects(const Rect& r) const;
    // Empty rect (all zero) when the rects do not intersect.
    Rect intersection(const Rect& r) const;
    // An empty rect adds nothing to the union.
    Rect united(const Rect& r) const;

    Rect offsetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width, size.height}; }
    Rect insetBy(double dx, double dy) const { return {origin.x + dx, origin.y + dy, size.width - 2 * dx, size.height - 2 * dy}; }
    Rect inset(const EdgeInsets& e) const
    {
        return {origin.x + e.left, origin.y + e.top, size.width - e.left - e.right, size.height - e.top - e.bottom};
    }

    std::string description() const;
};

}

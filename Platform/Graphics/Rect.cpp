/*
 * Geometry on rects whose width or height may be negative. The tests and combinations first bring
 * their operands to standardized form, so that min is never above max, and then compare edges;
 * description() prints the rect as given.
 */
#include "Platform/Graphics/Rect.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace gfx {

Rect Rect::standardized() const
{
    Rect r = *this;
    if (r.size.width < 0) {
        // The origin moves to the opposite edge, so the same area is covered: x 10 with width -4
        // becomes x 6 with width 4.
        r.origin.x += r.size.width;
        r.size.width = -r.size.width;
    }
    if (r.size.height < 0) {
        r.origin.y += r.size.height;
        r.size.height = -r.size.height;
    }
    return r;
}

Rect Rect::integral() const
{
    Rect s = standardized();
    // Rounds outwards so that nothing is cut off: x 0.4 with width 1.2 spans 0.4 to 1.6 and
    // becomes 0 to 2.
    double x0 = std::floor(s.minX()), y0 = std::floor(s.minY());
    double x1 = std::ceil(s.maxX()), y1 = std::ceil(s.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

bool Rect::contains(Point p) const
{
    Rect s = standardized();
    return p.x >= s.minX() && p.x < s.maxX() && p.y >= s.minY() && p.y < s.maxY();
}

bool Rect::contains(const Rect& r) const
{
    Rect s = standardized(), o = r.standardized();
    return o.minX() >= s.minX() && o.maxX() <= s.maxX() && o.minY() >= s.minY() && o.maxY() <= s.maxY();
}

bool Rect::intersects(const Rect& r) const
{
    return !intersection(r).isEmpty();
}

Rect Rect::intersection(const Rect& r) const
{
    Rect a = standardized(), b = r.standardized();
    double x0 = std::max(a.minX(), b.minX()), y0 = std::max(a.minY(), b.minY());
    double x1 = std::min(a.maxX(), b.maxX()), y1 = std::min(a.maxY(), b.maxY());
    if (x1 <= x0 || y1 <= y0)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

Rect Rect::united(const Rect& r) const
{
    Rect a = standardized(), b = r.standardized();
    // Without these checks an empty rect at the origin would stretch the union to (0,0).
    if (a.isEmpty())
        return b;
    if (b.isEmpty())
        return a;
    double x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    double x1 = std::max(a.maxX(), b.maxX()), y1 = std::max(a.maxY(), b.maxY());
    return {x0, y0, x1 - x0, y1 - y0};
}

std::string Rect::description() const
{
    char text[128];
    std::snprintf(text, sizeof text, "{{%g, %g}, {%g, %g}}", origin.x, origin.y, size.width, size.height);
    return text;
}

}

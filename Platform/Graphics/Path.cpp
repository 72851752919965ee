/*
 * Builds a list of move, line, curve and close elements and replays it onto a cairo context.
 * Quadratic curves, arcs and ellipses are turned into cubics as they are added, so four kinds of
 * element are enough to store, measure, transform and draw. Lines, curves and arcs go on from the
 * current point the call before left, so the order of calls decides the shape. A non-empty list
 * begins with a Move, because the line and curve calls add one when they find the path empty.
 */
#include "Platform/Graphics/Path.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace gfx {

void Path::moveTo(Point p)
{
    m_elements.push_back({Kind::Move, {p, {}, {}}});
    m_current = m_subpathStart = p;
}

void Path::lineTo(Point p)
{
    if (m_elements.empty())
        return moveTo(p);
    m_elements.push_back({Kind::Line, {p, {}, {}}});
    m_current = p;
}

void Path::curveTo(Point c1, Point c2, Point end)
{
    // With no current point to start from, the curve starts at its own first control point, as
    // cairo_curve_to does.
    if (m_elements.empty())
        moveTo(c1);
    m_elements.push_back({Kind::Curve, {c1, c2, end}});
    m_current = end;
}

void Path::quadCurveTo(Point c, Point end)
{
    Point start = m_elements.empty() ? c : m_current;
    // Raises the curve to a cubic of the same shape: each control point lies two thirds of the way
    // from an end to c. From (0,0) through (3,3) to (6,0) the controls are (2,2) and (4,2).
    curveTo(start + (c - start) * (2.0 / 3), end + (c - end) * (2.0 / 3), end);
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    constexpr double kTwoPi = 2 * std::numbers::pi;
    double sweep = endAngle - startAngle;
    if (clockwise) {
        // Whole turns are added until the sweep runs the way asked for: clockwise from 3π/2 to 0
        // is -3π/2, which becomes π/2. Sweeps beyond a full turn are cut to one.
        while (sweep < 0)
            sweep += kTwoPi;
        sweep = std::min(sweep, kTwoPi);
    } else {
        while (sweep > 0)
            sweep -= kTwoPi;
        sweep = std::max(sweep, -kTwoPi);
    }
    Point start{center.x + radius * std::cos(startAngle), center.y + radius * std::sin(startAngle)};
    if (m_elements.empty())
        moveTo(start);
    else
        lineTo(start);
    // One cubic covers at most a quarter turn, to stay close to the circle. The 1e-9 keeps
    // rounding in an exact quarter from adding a second segment, and a zero sweep still gets one.
    int segments = std::max(1, static_cast<int>(std::ceil(std::abs(sweep) / (std::numbers::pi / 2) - 1e-9)));
    double step = sweep / segments;
    // Length of the control arms as a fraction of the radius. It takes the sign of step, so the
    // same formulas below serve both directions.
    double k = 4.0 / 3 * std::tan(step / 4);
    double a = startAngle;
    for (int i = 0; i < segments; ++i) {
        double b = a + step;
        double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
        curveTo({center.x + radius * (ca - k * sa), center.y + radius * (sa + k * ca)},
                {center.x + radius * (cb + k * sb), center.y + radius * (sb - k * cb)},
                {center.x + radius * cb, center.y + radius * sb});
        a = b;
    }
}

void Path::addRect(const Rect& r)
{
    moveTo({r.minX(), r.minY()});
    lineTo({r.maxX(), r.minY()});
    lineTo({r.maxX(), r.maxY()});
    lineTo({r.minX(), r.maxY()});
    close();
}

void Path::addRoundedRect(const Rect& rect, double radius)
{
    Rect r = rect.standardized();
    // Half the shorter side is the most the corners can take: a 100 by 20 rect asked for radius 15
    // gets 10.
    radius = std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2);
    if (radius <= 0)
        return addRect(r);
    constexpr double kHalfPi = std::numbers::pi / 2;
    moveTo({r.minX() + radius, r.minY()});
    // addArc joins its start to the current point with a line, and those lines are the straight
    // edges between the corners.
    addArc({r.maxX() - radius, r.minY() + radius}, radius, -kHalfPi, 0, true);
    addArc({r.maxX() - radius, r.maxY() - radius}, radius, 0, kHalfPi, true);
    addArc({r.minX() + radius, r.maxY() - radius}, radius, kHalfPi, 2 * kHalfPi, true);
    addArc({r.minX() + radius, r.minY() + radius}, radius, 2 * kHalfPi, 3 * kHalfPi, true);
    close();
}

void Path::addEllipse(const Rect& rect)
{
    Rect r = rect.standardized();
    // The value addArc works out as k for a quarter turn; here it is scaled by each radius
    // separately.
    constexpr double k = 0.5522847498307936;
    double rx = r.width() / 2, ry = r.height() / 2, cx = r.midX(), cy = r.midY();
    moveTo({cx + rx, cy});
    curveTo({cx + rx, cy + k * ry}, {cx + k * rx, cy + ry}, {cx, cy + ry});
    curveTo({cx - k * rx, cy + ry}, {cx - rx, cy + k * ry}, {cx - rx, cy});
    curveTo({cx - rx, cy - k * ry}, {cx - k * rx, cy - ry}, {cx, cy - ry});
    curveTo({cx + k * rx, cy - ry}, {cx + rx, cy - k * ry}, {cx + rx, cy});
    close();
}

void Path::addLines(const std::vector<Point>& points)
{
    for (size_t i = 0; i < points.size(); ++i) {
        if (i == 0)
            moveTo(points[i]);
        else
            lineTo(points[i]);
    }
}

void Path::close()
{
    if (m_elements.empty() || m_elements.back().kind == Kind::Close)
        return;
    m_elements.push_back({Kind::Close, {}});
    // Drawing goes on from where the closed subpath began, as it does in cairo after
    // cairo_close_path.
    m_current = m_subpathStart;
}

Rect Path::bounds() const
{
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    for (const auto& e : m_elements) {
        int n = e.kind == Kind::Curve ? 3 : e.kind == Kind::Close ? 0 : 1;
        for (int i = 0; i < n; ++i) {
            const Point& p = e.points[i];
            // The first point seeds the box, so the origin is not drawn into it; a path without
            // points gives a zero rect.
            if (!any) {
                x0 = x1 = p.x;
                y0 = y1 = p.y;
                any = true;
            }
            x0 = std::min(x0, p.x);
            x1 = std::max(x1, p.x);
            y0 = std::min(y0, p.y);
            y1 = std::max(y1, p.y);
        }
    }
    return {x0, y0, x1 - x0, y1 - y0};
}

Path Path::transformed(const AffineTransform& t) const
{
    Path out = *this;
    // Slots a kind does not use are transformed too, which does no harm because bounds() and
    // apply() read only the slots of that kind.
    for (auto& e : out.m_elements)
        for (auto& p : e.points)
            p = t.apply(p);
    out.m_current = t.apply(m_current);
    out.m_subpathStart = t.apply(m_subpathStart);
    return out;
}

Path Path::rect(const Rect& r)
{
    Path p;
    p.addRect(r);
    return p;
}

Path Path::roundedRect(const Rect& r, double radius)
{
    Path p;
    p.addRoundedRect(r, radius);
    return p;
}

Path Path::ellipse(const Rect& r)
{
    Path p;
    p.addEllipse(r);
    return p;
}

void Path::apply(cairo_t* cr) const
{
    cairo_new_path(cr);
    for (const auto& e : m_elements) {
        switch (e.kind) {
        case Kind::Move:
            cairo_move_to(cr, e.points[0].x, e.points[0].y);
            break;
        case Kind::Line:
            cairo_line_to(cr, e.points[0].x, e.points[0].y);
            break;
        case Kind::Curve:
            cairo_curve_to(cr, e.points[0].x, e.points[0].y, e.points[1].x, e.points[1].y, e.points[2].x, e.points[2].y);
            break;
        case Kind::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

}

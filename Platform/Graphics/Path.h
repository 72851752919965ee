#pragma once

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Point.h"
#include "Platform/Graphics/Rect.h"

#include <vector>

typedef struct _cairo cairo_t;

namespace gfx {

// A vector path in points, built up element by element and replayed onto a context to fill, stroke or
// clip. Arcs and ellipses are kept as cubic curves so that the path can be transformed.
class Path {
public:
    enum class Kind { Move, Line, Curve, Close };
    struct Element {
        Kind kind;
        Point points[3];
    };

    void moveTo(Point p);
    void lineTo(Point p);
    void curveTo(Point control1, Point control2, Point end);
    void quadCurveTo(Point control, Point end);
    // Angles in radians, measured from the positive x axis towards positive y (clockwise on screen).
    void addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise);
    void addRect(const Rect& r);
    void addRoundedRect(const Rect& r, double radius);
    void addEllipse(const Rect& r);
    void addLines(const std::vector<Point>& points);
    void close();

    bool isEmpty() const { return m_elements.empty(); }
    const std::vector<Element>& elements() const { return m_elements; }
    Point currentPoint() const { return m_current; }
    // The box around every point, control points included.
    Rect bounds() const;
    Path transformed(const AffineTransform& t) const;

    static Path rect(const Rect& r);
    static Path roundedRect(const Rect& r, double radius);
    static Path ellipse(const Rect& r);

    // Replaces the cairo context's current path with this one.
    void apply(cairo_t* cr) const;

private:
    std::vector<Element> m_elements;
    Point m_current;
    Point m_subpathStart;
};

}

#pragma once

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Path.h"
#include "Platform/Graphics/Rect.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;
typedef struct _cairo_surface cairo_surface_t;

namespace gfx {

class Font;
class Image;
class TextLayout;

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

struct GradientStop {
    double location;
    Color color;
};

// A drop shadow: the alpha of what is drawn, moved by offset (in points of the target, whatever
// the transform) and blurred by radius points, in colour.
struct Shadow {
    Size offset;
    double radius = 0;
    Color color = Color(0, 0, 0, 1.0 / 3);
};

// A drawing context over one cairo_t: image surfaces, PDF pages and the window all draw through
// it. Coordinates are points, origin top-left, y down; the target's device scale maps them to
// pixels. save()/restore() keep the transform, clip, line style, colours and alpha together and
// must pair up. The alpha set here multiplies every fill, stroke, gradient, image and text. A
// Context is used on one thread at a time.
class Context {
public:
    // Draws onto the surface (an image surface, a PDF surface, ...); takes its own reference.
    explicit Context(cairo_surface_t* surface);
    // Draws through an existing cairo context; takes its own reference.
    explicit Context(cairo_t* cr);
    ~Context();
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    cairo_t* cairo() const { return m_cr; }

    void save();
    void restore();

    void translate(double dx, double dy);
    void scale(double sx, double sy);
    void rotate(double radians);
    void concat(const AffineTransform& t);
    // User space to the target's unscaled space (points on the surface).
    AffineTransform transform() const;
    void setTransform(const AffineTransform& t);

    void clip(const Rect& r);
    void clipRoundedRect(const Rect& r, double radius);
    void clip(const Path& path, bool evenOdd = false);
    // The clip's bounds in user space; the whole plane is a very large rect.
    Rect clipBounds() const;

    void setFillColor(const Color& c) { m_state.fill = c; }
    void setStrokeColor(const Color& c) { m_state.stroke = c; }
    const Color& fillColor() const { return m_state.fill; }
    const Color& strokeColor() const { return m_state.stroke; }
    void setAlpha(double alpha);
    double alpha() const { return m_state.alpha; }
    void setLineWidth(double width);
    void setLineCap(LineCap cap);
    void setLineJoin(LineJoin join);
    void setLineDash(const std::vector<double>& lengths, double phase = 0);
    void setAntialias(bool on);

    void fillRect(const Rect& r);
    void strokeRect(const Rect& r);
    // Makes the rect fully transparent, whatever the alpha.
    void clearRect(const Rect& r);
    void fillRoundedRect(const Rect& r, double radius);
    void strokeRoundedRect(const Rect& r, double radius);
    void fillEllipse(const Rect& r);
    void strokeEllipse(const Rect& r);
    void fillPath(const Path& path, bool evenOdd = false);
    void strokePath(const Path& path);
    void strokeLine(Point from, Point to);
    // One polyline through the points; a single point draws a dot with round or square caps.
    void strokeLines(const std::vector<Point>& points);

    // Fills the current clip with a linear gradient from start to end, extended with its end colours.
    void drawLinearGradient(const std::vector<GradientStop>& stops, Point start, Point end);
    void fillRectWithLinearGradient(const Rect& r, const std::vector<GradientStop>& stops, Point start, Point end);

    // Draws the image into rect, stretched; an image with cap insets is drawn nine-sliced.
    void drawImage(const Image& image, const Rect& rect);
    // Draws the image into rect ignoring its cap insets.
    void drawImageStretched(const Image& image, const Rect& rect);

    // Runs draw twice, and draw must draw through this context: once offscreen for the shadow,
    // which is painted first, then onto the target itself.
    void drawWithShadow(const Shadow& shadow, const std::function<void()>& draw);
    // Paints only the shadow of what draw draws, which lies within bounds (user space): the
    // blur's offscreen covers no more than those bounds and the clip allow.
    void drawShadow(const Shadow& shadow, const std::function<void()>& draw, std::optional<Rect> bounds = std::nullopt);
    // Paints the shadow of rect with rounded corners filled opaque, as drawShadow of that fill
    // with rect as bounds would. The blurred mask is kept while the shape, the transform, the
    // clip's cut of it and the radius stay the same, so a shadow that only fades or moves by
    // whole points is not blurred again.
    void drawRoundedRectShadow(const Shadow& shadow, const Rect& rect, double corner);

    // One line or a wrapped block of text, laid out by TextLayout, in the fill colour.
    void drawText(const TextLayout& layout, const Rect& rect);
    void drawText(const std::string& text, const Font& font, const Rect& rect);

private:
    struct State {
        Color fill = Color::black();
        Color stroke = Color::black();
        double alpha = 1;
    };

    struct ShadowArea;
    bool shadowArea(const Shadow& shadow, std::optional<Rect> bounds, ShadowArea& out) const;
    // The blurred alpha of what draw draws, as an A8 surface the caller owns.
    cairo_surface_t* renderShadowMask(const Shadow& shadow, const ShadowArea& area, const std::function<void()>& draw);
    void paintShadowMask(const Shadow& shadow, const ShadowArea& area, cairo_surface_t* mask);
    void setSource(const Color& c);
    void paintImage(const Image& image, const Rect& source, const Rect& destination);

    cairo_t* m_cr = nullptr;
    State m_state;
    std::vector<State> m_saved;
};

// How many rounded-rect shadow masks were blurred so far, cached ones not counted again.
std::uint64_t shadowMasksBuilt();

}

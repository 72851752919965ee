/*
 * Small inline helpers that draw one shape each in a given colour. Each brackets its work in
 * save() and restore(), so colour, line width and clip changes end with the call and helpers can
 * follow one another in any order. Nothing is kept between calls.
 */
#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Rect.h"

namespace ui::paint {

// One-call drawing in a colour, leaving the context's colours and line width as they were.
inline void fillRect(gfx::Context& c, const gfx::Rect& r, const gfx::Color& colour)
{
    c.save();
    c.setFillColor(colour);
    c.fillRect(r);
    c.restore();
}

inline void fillRoundedRect(gfx::Context& c, const gfx::Rect& r, double radius, const gfx::Color& colour)
{
    c.save();
    c.setFillColor(colour);
    c.fillRoundedRect(r, radius);
    c.restore();
}

inline void strokeRoundedRect(gfx::Context& c, const gfx::Rect& r, double radius, double width, const gfx::Color& colour)
{
    c.save();
    c.setStrokeColor(colour);
    c.setLineWidth(width);
    c.strokeRoundedRect(r, radius);
    c.restore();
}

// Runs straight down from top at r.minY() to bottom at r.maxY(); both end points share one x, so
// the colour doesn't vary sideways.
inline void fillRoundedRectGradient(gfx::Context& c, const gfx::Rect& r, double radius, const gfx::Color& top,
                                    const gfx::Color& bottom)
{
    c.save();
    // The gradient call takes no shape, so the clip gives it the rounded outline. It must be set
    // after save(), or it would go on cutting off whatever the caller draws next.
    c.clipRoundedRect(r, radius);
    c.drawLinearGradient({{0, top}, {1, bottom}}, {r.minX(), r.minY()}, {r.minX(), r.maxY()});
    c.restore();
}

inline void fillEllipse(gfx::Context& c, const gfx::Rect& r, const gfx::Color& colour)
{
    c.save();
    c.setFillColor(colour);
    c.fillEllipse(r);
    c.restore();
}

inline void strokeEllipse(gfx::Context& c, const gfx::Rect& r, double width, const gfx::Color& colour)
{
    c.save();
    c.setStrokeColor(colour);
    c.setLineWidth(width);
    c.strokeEllipse(r);
    c.restore();
}

inline void strokeLine(gfx::Context& c, gfx::Point a, gfx::Point b, double width, const gfx::Color& colour)
{
    c.save();
    c.setStrokeColor(colour);
    c.setLineWidth(width);
    c.strokeLine(a, b);
    c.restore();
}

}

/*
 * Draws a spinner whose current step comes from the run loop's clock at each drawing, so no step
 * counter is stored. Starting, stopping and restyling only change the flags and ask for a redraw.
 */
#include "Platform/UI/ActivityIndicatorView.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Context.h"

#include <cmath>

namespace ui {

namespace {

double sideFor(ActivityIndicatorStyle style)
{
    return style == ActivityIndicatorStyle::WhiteLarge ? 37 : 20;
}

}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorStyle style)
    : ActivityIndicatorView(gfx::Rect{0, 0, sideFor(style), sideFor(style)}, style)
{
}

ActivityIndicatorView::ActivityIndicatorView(gfx::Rect frame, ActivityIndicatorStyle style) : View(frame), m_style(style)
{
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorStyle style)
{
    m_style = style;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating()
{
    m_animating = true;
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating()
{
    m_animating = false;
    if (m_hidesWhenStopped)
        setHidden(true);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // Passing false also brings a stopped indicator back into view, with its spokes standing
    // still.
    setHidden(hides && !m_animating);
}

void ActivityIndicatorView::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect b = bounds();
    gfx::Color colour = m_color.value_or(m_style == ActivityIndicatorStyle::Gray ? gfx::Color::white(0.5)
                                                                                  : gfx::Color{1, 1, 1, 1});
    double side = std::min(b.size.width, b.size.height);
    // For a side of 20 the spokes run from about 4.4 to 10 points off the centre and are 2 points
    // wide.
    double outer = side / 2, inner = side / 4.5, width = side / 10;
    // The bright spoke steps round twelve times a second.
    int phase = m_animating ? int(std::floor(core::RunLoop::main().now() * 12)) % 12 : 0;
    gfx::Point c = b.center();
    context.save();
    context.setLineWidth(width);
    context.setLineCap(gfx::LineCap::Round);
    for (int i = 0; i < 12; ++i) {
        // Steps since spoke i was the brightest: at phase 3, spoke 3 has age 0, spoke 2 age 1 and
        // spoke 4 age 11. Dividing by 14 leaves the oldest about a fifth of the alpha.
        int age = (phase - i + 12) % 12;
        double a = -M_PI / 2 + i * M_PI / 6;
        context.setStrokeColor(colour.withAlpha(colour.alpha * (1.0 - age / 14.0)));
        // The outer end is pulled in by half the line width because the round cap adds that much.
        context.strokeLine({c.x + std::cos(a) * inner, c.y + std::sin(a) * inner},
                           {c.x + std::cos(a) * (outer - width / 2), c.y + std::sin(a) * (outer - width / 2)});
    }
    context.restore();
}

}

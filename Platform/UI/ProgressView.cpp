/*
 * Paints a rounded track, then a gradient fill whose width follows the stored progress; setting a
 * new progress stores it clamped and asks for a redraw.
 */
#include "Platform/UI/ProgressView.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UI/Paint.h"

#include <algorithm>

namespace ui {

ProgressView::ProgressView(ProgressViewStyle style) : View(gfx::Rect{0, 0, 150, 9}), m_style(style)
{
    setUserInteractionEnabled(false);
}

void ProgressView::setProgress(double progress, bool)
{
    m_progress = std::clamp(progress, 0.0, 1.0);
    setNeedsDisplay();
}

void ProgressView::drawRect(gfx::Context& context, gfx::Rect)
{
    // Half a point in, so that the stroke of width 1 stays within the bounds.
    gfx::Rect b = bounds().insetBy(0.5, 0.5);
    double r = b.size.height / 2;
    gfx::Color track = m_style == ProgressViewStyle::Bar ? gfx::Color::white(0.35) : gfx::Color{1, 1, 1, 1};
    paint::fillRoundedRect(context, b, r, track);
    paint::strokeRoundedRect(context, b, r, 1, gfx::Color::white(0.55));
    if (m_progress <= 0)
        return;
    // Never narrower than high, so the ends stay round: 149 by 8 at progress 0.01 gives 8, not
    // 1.49.
    gfx::Rect fill{b.minX(), b.minY(), std::max(b.size.height, b.size.width * m_progress), b.size.height};
    gfx::Color colour = m_tint.value_or(gfx::Color::rgb255(44, 110, 224));
    paint::fillRoundedRectGradient(context, fill, r, colour.withAlpha(0.8), colour);
}

}

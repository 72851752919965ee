/*
 * Paints a vertical gradient from clear at the top edge to black at 0.35 opacity at the bottom,
 * and lets touches pass.
 */
#include "Platform/Media/PagedPDFShadowStrip.h"

#include "Platform/Graphics/Context.h"

namespace media {

PagedPDFShadowStrip::PagedPDFShadowStrip(gfx::Rect frame) : ui::View(frame)
{
    setUserInteractionEnabled(false);
    setAutoresizingMask(ui::FlexibleWidth);
    // A new size draws the gradient afresh instead of stretching it.
    setContentMode(ui::ContentMode::Redraw);
}

void PagedPDFShadowStrip::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect area = bounds();
    context.fillRectWithLinearGradient(area, {{0, gfx::Color(0, 0, 0, 0)}, {1, gfx::Color(0, 0, 0, 0.35)}},
                                       {0, area.y()}, {0, area.maxY()});
}

}

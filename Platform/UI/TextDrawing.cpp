/*
 * Measures and draws text by building a fresh gfx::TextLayout from a TextStyle in each call, so
 * nothing is kept between calls. Measuring and drawing set the layout up alike, and a size
 * measured at some width therefore fits what is drawn at that width.
 */
#include "Platform/UI/TextDrawing.h"

#include "Platform/Graphics/Context.h"

namespace ui {

gfx::Size measureText(const std::string& text, const TextStyle& style, double maxWidth, double maxHeight)
{
    // Empty text takes no room, not even the height of a line.
    if (text.empty())
        return {0, 0};
    gfx::TextLayout layout(text, style.font);
    layout.setAlignment(style.alignment);
    layout.setLineBreakMode(style.lineBreak);
    layout.setNumberOfLines(style.lines);
    // A limit of 1e8 or more counts as none and goes to the layout as 0; the default maxHeight of
    // 1e9 takes this path.
    layout.setMaximumSize({maxWidth >= 1e8 ? 0 : maxWidth, maxHeight >= 1e8 ? 0 : maxHeight});
    return layout.measure();
}

void drawText(gfx::Context& context, const std::string& text, const TextStyle& style, gfx::Rect rect, gfx::Color color)
{
    if (text.empty() || rect.size.width <= 0)
        return;
    gfx::TextLayout layout(text, style.font);
    layout.setAlignment(style.alignment);
    layout.setLineBreakMode(style.lineBreak);
    layout.setNumberOfLines(style.lines);
    // A negative height is passed on as 0.
    layout.setMaximumSize({rect.size.width, rect.size.height > 0 ? rect.size.height : 0});
    layout.draw(context, rect, color);
}

double lineHeight(const gfx::Font& font)
{
    return font.lineHeight();
}

}

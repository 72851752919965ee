/*
 * Stores a suffix with its offset and paints it over the field's own drawing, on each redraw.
 */
#include "Classes/Login/AutoInputTextField.h"

#include "Platform/UI/TextDrawing.h"

#include <algorithm>

void AutoInputTextField::showAutoText(const std::string& suffix, double x)
{
    m_autoTextStr = suffix;
    m_x = x;
    setNeedsDisplay();
}

void AutoInputTextField::drawRect(gfx::Context& context, gfx::Rect rect)
{
    ui::TextField::drawRect(context, rect);
    if (m_autoTextStr.empty())
        return;
    gfx::Rect area = textRectForBounds(bounds());
    double left = area.origin.x + m_x;
    // Clamped at zero: with the text area ending at 200 and the suffix starting at 210, the width
    // is 0, not -10.
    double width = std::max(0.0, area.maxX() - left);
    ui::drawText(context, m_autoTextStr, {font(), gfx::TextAlignment::Left, 1, gfx::LineBreakMode::Clip},
                 {left, 8, width, ui::lineHeight(font())}, gfx::Color(128 / 255.0, 128 / 255.0, 128 / 255.0, 1));
}

#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Rect.h"
#include "Platform/Graphics/TextLayout.h"

#include <string>

namespace gfx {
class Context;
}

namespace ui {

// The one place where views lay out and draw text; lines 0 means no limit.
struct TextStyle {
    gfx::Font font;
    gfx::TextAlignment alignment = gfx::TextAlignment::Left;
    int lines = 1;
    gfx::LineBreakMode lineBreak = gfx::LineBreakMode::TruncateTail;
};

gfx::Size measureText(const std::string& text, const TextStyle& style, double maxWidth, double maxHeight = 1e9);
// Draws the text in the rect, starting at its top.
void drawText(gfx::Context& context, const std::string& text, const TextStyle& style, gfx::Rect rect, gfx::Color color);
// Height of one line of the font.
double lineHeight(const gfx::Font& font);

}

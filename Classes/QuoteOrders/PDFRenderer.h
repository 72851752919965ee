#pragma once

#include "Platform/Graphics/Rect.h"
#include "Platform/Graphics/TextLayout.h"

#include <string>

namespace gfx {
class Context;
class Image;
}
namespace ui {
class Label;
}

// Draws the order form's views onto a PDF page (class operations only).
class PDFRenderer {
public:
    PDFRenderer() = delete;

    // The label's text as plain text, from the top of its frame, wrapped within the frame in its
    // font, alignment and line break mode, in black.
    static void drawLabel(gfx::Context& context, const ui::Label& label);
    static void drawImage(gfx::Context& context, const gfx::Image& image, gfx::Rect rect);
    // The part of a text that a box of this size can show in this font, cut before the text is laid
    // out, so that a long text costs what the box holds; laid out in the box it shows what the
    // whole text shows.
    static std::string textForBox(const std::string& text, const gfx::Font& font, gfx::Size box, gfx::LineBreakMode mode);
};

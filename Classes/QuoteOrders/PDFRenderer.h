#pragma once

#include "Platform/Graphics/Rect.h"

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
};

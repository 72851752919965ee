#include "Classes/QuoteOrders/PDFRenderer.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/Label.h"

#include <algorithm>
#include <cmath>
#include <string_view>

namespace {

// The byte offset after the first `count` characters of a UTF-8 text (its size when shorter).
size_t afterCharacters(std::string_view text, size_t count)
{
    size_t at = 0;
    for (; at < text.size(); ++at) {
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80 && count-- == 0)
            break;
    }
    return at;
}

// The byte offset where the last `count` characters begin (0 when the text is shorter).
size_t beforeLastCharacters(std::string_view text, size_t count)
{
    size_t at = text.size();
    while (at > 0 && count > 0) {
        --at;
        if ((static_cast<unsigned char>(text[at]) & 0xC0) != 0x80)
            --count;
    }
    return at;
}

}

std::string PDFRenderer::textForBox(const std::string& text, const gfx::Font& font, gfx::Size box, gfx::LineBreakMode mode)
{
    if (box.width <= 0 || font.size() <= 0)
        return text;
    // No character is narrower than a tenth of the font's size; the box shows at least one line,
    // and two more are kept, so that the cut text still overflows the box exactly as the whole one
    // does and the line break mode truncates (or clips) it the same way.
    double lineHeight = font.lineHeight() > 0 ? font.lineHeight() : font.size();
    size_t lines = size_t(std::max(0.0, std::floor(box.height / lineHeight))) + 3;
    size_t perLine = size_t(std::ceil(box.width / (font.size() / 10))) + 1;
    size_t limit = lines * perLine;
    size_t head = afterCharacters(text, limit);
    if (head == text.size())
        return text;
    // Truncating at the head or in the middle shows the text's end as well.
    if (mode == gfx::LineBreakMode::TruncateHead || mode == gfx::LineBreakMode::TruncateMiddle) {
        size_t tail = beforeLastCharacters(text, limit);
        if (tail <= head)
            return text;
        return text.substr(0, head) + text.substr(tail);
    }
    return text.substr(0, head);
}

void PDFRenderer::drawLabel(gfx::Context& context, const ui::Label& label)
{
    if (label.text().empty())
        return;
    gfx::Rect frame = label.frame();
    gfx::TextLayout layout(textForBox(label.text(), label.font(), frame.size, label.lineBreakMode()), label.font());
    layout.setAlignment(label.textAlignment());
    layout.setLineBreakMode(label.lineBreakMode());
    layout.setMaximumSize(frame.size);
    layout.draw(context, frame, context.fillColor());
}

void PDFRenderer::drawImage(gfx::Context& context, const gfx::Image& image, gfx::Rect rect)
{
    context.drawImage(image, rect);
}

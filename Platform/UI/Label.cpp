/*
 * Draws a block of text centred vertically within the insets, optionally shrunk to fit and with a
 * shadow. The setters store a value and ask for a redraw; most values reach the cached text layout
 * only when layout() is next called. Drawing first measures the text to find its rect, then sets
 * the layout to that size and paints it.
 */
#include "Platform/UI/Label.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UI/TextDrawing.h"

#include <algorithm>
#include <cmath>

namespace ui {

Label::Label(gfx::Rect frame) : View(frame), m_font(gfx::Font::systemFont(17))
{
    setUserInteractionEnabled(false);
    setBackgroundColor(gfx::Color{1, 1, 1, 1});
}

void Label::setText(const std::string& text)
{
    if (m_text == text)
        return;
    m_text = text;
    // layout() compares only the font, so without this reset it would go on using the old text.
    m_layout.reset();
    setNeedsDisplay();
}

void Label::setFont(const gfx::Font& font)
{
    m_font = font;
    m_layout.reset();
    setNeedsDisplay();
}

void Label::setTextColor(gfx::Color color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(std::optional<gfx::Color> color)
{
    m_highlightedTextColor = color;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

// A negative count becomes 0. Like other counts except 1, 0 turns off shrinking in effectiveFont()
// and makes sizeThatFits() respect the given width.
void Label::setNumberOfLines(int lines)
{
    m_numberOfLines = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreak = mode;
    setNeedsDisplay();
}

void Label::setShadowColor(std::optional<gfx::Color> color)
{
    m_shadowColor = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(gfx::Size offset)
{
    m_shadowOffset = offset;
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool on)
{
    m_adjustsFontSize = on;
    setNeedsDisplay();
}

void Label::setMinimumFontSize(double size)
{
    m_minimumFontSize = size;
    setNeedsDisplay();
}

void Label::setInsets(gfx::EdgeInsets insets)
{
    m_insets = insets;
    setNeedsDisplay();
}

// Tries sizes one point apart until the line fits or the minimum is reached, where it may still be
// too wide. With a minimum of 10, a 12.5 font goes to 11.5, 10.5 and then 10. With none set the
// floor is 4, or the font's own size if smaller.
gfx::Font Label::effectiveFont() const
{
    if (!m_adjustsFontSize || m_numberOfLines != 1 || m_text.empty())
        return m_font;
    double available = bounds().size.width - m_insets.left - m_insets.right;
    gfx::Font font = m_font;
    double minimum = m_minimumFontSize > 0 ? m_minimumFontSize : std::min(m_font.size(), 4.0);
    TextStyle style{font, m_alignment, 1, gfx::LineBreakMode::Clip};
    // The huge width keeps the text from wrapping, so its natural width is compared. style.font
    // has to follow font, or the loop would keep measuring the first size.
    while (font.size() > minimum && measureText(m_text, style, 1e9).width > available) {
        font = font.withSize(std::max(minimum, font.size() - 1));
        style.font = font;
    }
    return font;
}

gfx::Color Label::effectiveTextColor() const
{
    gfx::Color colour = m_highlighted && m_highlightedTextColor ? *m_highlightedTextColor : m_textColor;
    if (!m_enabled)
        colour = colour.withAlpha(colour.alpha * 0.45);
    return colour;
}

// Measures with the unshrunk font, so the result is the size at which no shrinking is needed. A
// single line ignores the given width. Rounding up avoids cutting off a fraction: 80.3 of text
// with insets of 10 on both sides gives 101.
gfx::Size Label::sizeThatFits(gfx::Size size) const
{
    TextStyle style{m_font, m_alignment, m_numberOfLines, m_lineBreak};
    double width = m_numberOfLines == 1 ? 1e9 : std::max(1.0, size.width - m_insets.left - m_insets.right);
    gfx::Size measured = measureText(m_text, style, width);
    return {std::ceil(measured.width + m_insets.left + m_insets.right),
            std::ceil(measured.height + m_insets.top + m_insets.bottom)};
}

// The reference is to the one cached layout, which the next call adjusts or replaces, so don't
// hold it across calls.
const gfx::TextLayout& Label::layout(const gfx::Font& font, gfx::Size size) const
{
    // Alignment, lines and line breaks are set on the kept layout, which lays out again only when
    // they or the size change; a new font (a shrunk one included) or text makes a new layout.
    if (!m_layout || !(m_layout->font() == font))
        m_layout = std::make_unique<gfx::TextLayout>(m_text, font);
    m_layout->setAlignment(m_alignment);
    m_layout->setLineBreakMode(m_lineBreak);
    m_layout->setNumberOfLines(m_numberOfLines);
    m_layout->setMaximumSize(size);
    return *m_layout;
}

// Text 20 high in bounds of 44 without insets starts at y = 12. Text taller than the space is
// limited to it, and empty text gives a rect of no height at the middle.
gfx::Rect Label::textRectForBounds(gfx::Rect b) const
{
    gfx::Rect r = b.inset(m_insets);
    if (m_text.empty())
        return {r.origin.x, r.origin.y + r.size.height / 2, r.size.width, 0};
    gfx::Size measured = layout(effectiveFont(), {std::max(1.0, r.size.width), std::max(1.0, r.size.height)}).measure();
    double height = std::min(measured.height, r.size.height);
    return {r.origin.x, r.origin.y + (r.size.height - height) / 2, r.size.width, height};
}

void Label::drawRect(gfx::Context& context, gfx::Rect)
{
    if (m_text.empty())
        return;
    gfx::Rect rect = textRectForBounds(bounds());
    if (rect.size.width <= 0)
        return;
    const gfx::TextLayout& text = layout(effectiveFont(), rect.size);
    // The shadow goes first so that the text covers it.
    if (m_shadowColor && m_shadowColor->alpha > 0)
        text.draw(context, rect.offsetBy(m_shadowOffset.width, m_shadowOffset.height), *m_shadowColor);
    text.draw(context, rect, effectiveTextColor());
}

}

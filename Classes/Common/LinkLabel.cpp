/*
 * Draws the label's text with a thin line under it and turns touches into delegate calls. A touch
 * that begins sets the highlight, which drawRect reads to choose the line's colour; its end or
 * cancellation clears the highlight. underlineRect works out the line afresh from the current
 * text, font, bounds and alignment.
 */
#include "Classes/Common/LinkLabel.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/TextLayout.h"

#include <algorithm>

LinkLabel::LinkLabel(gfx::Rect frame)
    : ui::Label(frame)
{
    setFont(gfx::Font::named("Verdana-Italic", 18));
    setBackgroundColor(gfx::Color::clear());
    setNumberOfLines(0);
    setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    setUserInteractionEnabled(true);
    setHighlightedTextColor(gfx::Color{0, 0, 1, 1});
}

void LinkLabel::setText(const std::string& text)
{
    ui::Label::setText(text);
    setNeedsDisplay();
}

gfx::Rect LinkLabel::underlineRect() const
{
    auto size = bounds().size;
    gfx::TextLayout layout(text(), font());
    layout.setNumberOfLines(1);
    layout.setLineBreakMode(gfx::LineBreakMode::TruncateTail);
    layout.setMaximumSize({size.width, 0});
    double width = std::min(layout.measure().width, size.width);
    // With right alignment, a text 60 wide in a label 200 wide starts its line at 140.
    double x = textAlignment() == gfx::TextAlignment::Right ? size.width - width : 0;
    return {x, size.height - 10, width, 1};
}

void LinkLabel::drawRect(gfx::Context& context, gfx::Rect rect)
{
    ui::Label::drawRect(context, rect);
    auto colour = isHighlighted() && highlightedTextColor() ? *highlightedTextColor() : textColor();
    auto line = underlineRect();
    context.save();
    context.setStrokeColor(colour);
    context.setLineWidth(1);
    context.strokeLine({line.origin.x, line.origin.y}, {line.origin.x + line.size.width, line.origin.y});
    context.restore();
}

void LinkLabel::touchesBegan(const ui::TouchList&, const ui::Event&)
{
    setHighlighted(true);
}

void LinkLabel::touchesEnded(const ui::TouchList&, const ui::Event&)
{
    setHighlighted(false);
    // The lock keeps the delegate alive during the call; if it is already gone, the touch is
    // dropped.
    if (auto delegate = m_delegate.lock())
        delegate->linkLabelTouche(*this, tag());
}

void LinkLabel::touchesCancelled(const ui::TouchList&, const ui::Event&)
{
    setHighlighted(false);
}

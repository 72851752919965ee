/*
 * Keeps one attributed text and, each time it is drawn, lays it out afresh, word-wrapped to the
 * view's current width; an empty text returns early, before any layout object is built for it.
 */
#include "Classes/Catalogue/AttributedStringView.h"

#include "Platform/Graphics/TextLayout.h"

AttributedStringView::AttributedStringView(gfx::Rect frame, gfx::AttributedText text)
    : ui::View(frame)
    , m_attributedString(std::move(text))
{
    setBackgroundColor(gfx::Color::white());
}

void AttributedStringView::drawRect(gfx::Context& context, gfx::Rect)
{
    if (m_attributedString.isEmpty())
        return;
    gfx::TextLayout layout(m_attributedString);
    layout.setLineBreakMode(gfx::LineBreakMode::WordWrap);
    layout.setNumberOfLines(0);
    layout.setMaximumSize({bounds().size.width, 0});
    layout.draw(context, {0, 0, bounds().size.width, bounds().size.height}, gfx::Color::black());
}

/*
 * Draws a column of short titles, one per 16-point line and centred vertically, and turns a
 * touch's height into a title index. Drawing and picking share titleRect, so what is drawn is what
 * is picked. A drag reports a title once as it enters it, using the last index as memory.
 */
#include "Platform/UI/SectionIndexView.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UI/TextDrawing.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kLineHeight = 16;
}

SectionIndexView::SectionIndexView()
{
    setBackgroundColor(std::nullopt);
}

void SectionIndexView::setTitles(std::vector<std::string> titles)
{
    m_titles = std::move(titles);
    setNeedsDisplay();
}

gfx::Rect SectionIndexView::titleRect(size_t index) const
{
    gfx::Rect b = bounds();
    double total = kLineHeight * double(m_titles.size());
    // For example, 26 titles take 416 points, so in a height of 480 the first starts at 32.
    double top = (b.size.height - total) / 2;
    return {0, top + kLineHeight * double(index), b.size.width, kLineHeight};
}

void SectionIndexView::drawRect(gfx::Context& context, gfx::Rect)
{
    TextStyle style{gfx::Font::boldSystemFont(12), gfx::TextAlignment::Center, 1, gfx::LineBreakMode::TruncateTail};
    for (size_t i = 0; i < m_titles.size(); ++i)
        drawText(context, m_titles[i], style, titleRect(i), gfx::Color::rgb255(90, 96, 108));
}

void SectionIndexView::pick(const Touch& touch)
{
    if (m_titles.empty())
        return;
    gfx::Point p = convertPointFrom(touch.locationInWindow(), nullptr);
    double top = titleRect(0).origin.y;
    // With the top at 32, a touch at y 100 gives 68 / 16 = 4.25, so index 4. Touches above or
    // below the column pick the first or last title.
    int index = std::clamp(int((p.y - top) / kLineHeight), 0, int(m_titles.size()) - 1);
    if (index == m_last)
        return;
    m_last = index;
    if (onSelect)
        onSelect(index, m_titles[size_t(index)]);
}

void SectionIndexView::touchesBegan(const TouchList& touches, const Event&)
{
    // Forgets the last pick, so touching the same title again reports it again.
    m_last = -1;
    pick(*touches.front());
}

void SectionIndexView::touchesMoved(const TouchList& touches, const Event&)
{
    pick(*touches.front());
}

void SectionIndexView::touchesEnded(const TouchList&, const Event&)
{
    m_last = -1;
}

}

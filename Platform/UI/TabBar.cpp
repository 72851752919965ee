/*
 * Draws a row of equally wide items and reports which one was tapped. Drawing and hit testing both
 * take their rectangles from itemRect, so an item responds exactly where it is laid out. A tap
 * does not move the highlight by itself: the owner hears of it through onSelect and decides
 * whether to call setSelectedIndex.
 */
#include "Platform/UI/TabBar.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/TextDrawing.h"
#include "Platform/UI/ViewController.h"

namespace ui {

TabBar::TabBar(gfx::Rect frame) : View(frame)
{
    setAutoresizingMask(FlexibleWidth | FlexibleTopMargin);
}

void TabBar::boundsSizeDidChange(gfx::Size oldSize)
{
    View::boundsSizeDidChange(oldSize);
    if (auto parent = superview())
        parent->setNeedsLayout();
}

void TabBar::setItems(std::vector<TabBarItem> items)
{
    m_items = std::move(items);
    setNeedsDisplay();
}

void TabBar::setSelectedIndex(int index)
{
    // An index that matches no item, such as -1, leaves every item unhighlighted.
    m_selected = index;
    setNeedsDisplay();
}

gfx::Rect TabBar::itemRect(int index) const
{
    gfx::Rect b = bounds();
    if (m_items.empty())
        return {};
    // Items share the width up to 110 points each and are centred as a group. On a 320-point bar
    // three items get about 106.7 points each, while two get 110 and start at x 50.
    double width = std::min(110.0, b.size.width / double(m_items.size()));
    double start = (b.size.width - width * double(m_items.size())) / 2;
    return {start + width * index, 2, width, b.size.height - 4};
}

void TabBar::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect b = bounds();
    // The two stops at 0.5 make a hard edge at mid-height, from 0.12 straight to 0.04.
    context.fillRectWithLinearGradient(b, {{0, gfx::Color::white(0.22)}, {0.5, gfx::Color::white(0.12)}, {0.5, gfx::Color::white(0.04)}, {1, gfx::Color::white(0)}},
                                       {0, b.minY()}, {0, b.maxY()});
    for (int i = 0; i < int(m_items.size()); ++i) {
        gfx::Rect r = itemRect(i);
        bool selected = i == m_selected;
        if (selected) {
            context.save();
            context.setFillColor(gfx::Color{1, 1, 1, 0.15});
            context.fillRoundedRect(r.insetBy(3, 1), 4);
            context.restore();
        }
        const auto& item = m_items[size_t(i)];
        if (item.image)
            context.drawImage(*item.image, {r.midX() - 15, r.minY() + 3, 30, 30});
        gfx::Color colour = selected ? gfx::Color{1, 1, 1, 1} : gfx::Color::white(0.6);
        drawText(context, item.title, TextStyle{gfx::Font::boldSystemFont(10), gfx::TextAlignment::Center, 1, gfx::LineBreakMode::TruncateTail},
                 {r.minX(), r.maxY() - 14, r.size.width, 14}, colour);
    }
}

void TabBar::touchesEnded(const TouchList& touches, const Event&)
{
    gfx::Point p = convertPointFrom(touches.front()->locationInWindow(), nullptr);
    for (int i = 0; i < int(m_items.size()); ++i) {
        if (itemRect(i).contains(p)) {
            if (onSelect)
                onSelect(i);
            return;
        }
    }
}

}

/*
 * Draws a row of page dots and lets a tap step one page back or forward. The logical page and the
 * displayed page are kept apart: setting the page from code updates both, while a tap with
 * deferral on changes only the first until updateCurrentPageDisplay is called. Only taps send
 * ValueChanged.
 */
#include "Platform/UI/PageControl.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UI/Paint.h"

#include <algorithm>

namespace ui {

namespace {
constexpr double kDot = 7;
constexpr double kSpacing = 9;
}

PageControl::PageControl(gfx::Rect frame) : Control(frame) {}

void PageControl::setNumberOfPages(int pages)
{
    m_pages = std::max(0, pages);
    // Going from 5 pages to 3 while on page 4 moves to page 2; with no pages the index stays 0.
    m_current = std::clamp(m_current, 0, std::max(0, m_pages - 1));
    m_displayed = m_current;
    updateVisibility();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page)
{
    m_current = std::clamp(page, 0, std::max(0, m_pages - 1));
    m_displayed = m_current;
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool hides)
{
    m_hidesForSinglePage = hides;
    updateVisibility();
}

void PageControl::updateVisibility()
{
    if (m_hidesForSinglePage)
        setHidden(m_pages <= 1);
}

void PageControl::updateCurrentPageDisplay()
{
    m_displayed = m_current;
    setNeedsDisplay();
}

void PageControl::endTracking(Touch& touch, bool inside)
{
    if (!inside || m_pages <= 1)
        return;
    gfx::Point p = convertPointFrom(touch.locationInWindow(), nullptr);
    double total = m_pages * kDot + (m_pages - 1) * kSpacing;
    gfx::Rect b = bounds();
    // Centre of the current dot, using the same layout as drawRect. For 3 pages the row is 39
    // wide; centred at 160, the dot of page 1 sits at 160, and a tap left of that goes to page 0.
    double currentX = b.midX() - total / 2 + m_current * (kDot + kSpacing) + kDot / 2;
    int next = p.x < currentX ? m_current - 1 : m_current + 1;
    next = std::clamp(next, 0, m_pages - 1);
    // A tap past either end changes nothing, so no event is sent.
    if (next == m_current)
        return;
    m_current = next;
    if (!m_defers)
        m_displayed = next;
    setNeedsDisplay();
    sendActionsForControlEvents(ValueChanged);
}

void PageControl::setCurrentPageIndicatorTintColor(gfx::Color color)
{
    m_currentColor = color;
    setNeedsDisplay();
}

void PageControl::setPageIndicatorTintColor(gfx::Color color)
{
    m_otherColor = color;
    setNeedsDisplay();
}

void PageControl::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect b = bounds();
    double total = m_pages * kDot + std::max(0, m_pages - 1) * kSpacing;
    double x = b.midX() - total / 2;
    for (int i = 0; i < m_pages; ++i) {
        gfx::Rect dot{x + i * (kDot + kSpacing), b.midY() - kDot / 2, kDot, kDot};
        paint::fillEllipse(context, dot, i == m_displayed ? m_currentColor : m_otherColor);
    }
}

}

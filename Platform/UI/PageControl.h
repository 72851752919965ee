#pragma once

#include "Platform/UI/Control.h"

namespace ui {

// A row of dots, one per page, the current one bright. A tap right or left of the current dot
// moves one page and sends value-changed.
class PageControl : public Control {
public:
    explicit PageControl(gfx::Rect frame = {});

    int numberOfPages() const { return m_pages; }
    void setNumberOfPages(int pages);
    int currentPage() const { return m_current; }
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return m_hidesForSinglePage; }
    void setHidesForSinglePage(bool hides);
    bool defersCurrentPageDisplay() const { return m_defers; }
    void setDefersCurrentPageDisplay(bool defers) { m_defers = defers; }
    void updateCurrentPageDisplay();
    // The dots' colours; white and faded white by default, for a dark background.
    gfx::Color currentPageIndicatorTintColor() const { return m_currentColor; }
    void setCurrentPageIndicatorTintColor(gfx::Color color);
    gfx::Color pageIndicatorTintColor() const { return m_otherColor; }
    void setPageIndicatorTintColor(gfx::Color color);

    void drawRect(gfx::Context& context, gfx::Rect rect) override;

protected:
    void endTracking(Touch& touch, bool inside) override;

private:
    void updateVisibility();

    int m_pages = 0;
    int m_current = 0;
    int m_displayed = 0;
    bool m_hidesForSinglePage = false;
    bool m_defers = false;
    gfx::Color m_currentColor{1, 1, 1, 1};
    gfx::Color m_otherColor{1, 1, 1, 0.35};
};

}

#pragma once

#include "Platform/UI/View.h"

#include <functional>
#include <string>
#include <vector>

namespace ui {

struct TabBarItem;

// The 49-point bar of a tab-bar controller: one item per controller; a tap selects it.
class TabBar : public View {
public:
    static constexpr double kHeight = 49;

    explicit TabBar(gfx::Rect frame = {});

    void setItems(std::vector<TabBarItem> items);
    const std::vector<TabBarItem>& items() const { return m_items; }
    int selectedIndex() const { return m_selected; }
    void setSelectedIndex(int index);
    std::function<void(int index)> onSelect;

    gfx::Rect itemRect(int index) const;

protected:
    // The controller lays its content out around the bar's size.
    void boundsSizeDidChange(gfx::Size oldSize) override;

public:
    void drawRect(gfx::Context& context, gfx::Rect rect) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

private:
    std::vector<TabBarItem> m_items;
    int m_selected = -1;
};

}

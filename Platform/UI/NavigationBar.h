#pragma once

#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/NavigationItem.h"
#include "Platform/UI/View.h"

#include <functional>
#include <memory>
#include <string>

namespace gfx {
class Image;
}

namespace ui {

class Button;
class Label;

enum class BarStyle { Default, Black, BlackTranslucent };

// The 44-point bar at the top of a navigation controller: the top screen's title (or title view),
// its left and right buttons, and a back button titled after the screen below.
class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;

    explicit NavigationBar(gfx::Rect frame = {});

    BarStyle barStyle() const { return m_barStyle; }
    void setBarStyle(BarStyle style);
    std::optional<gfx::Color> tintColor() const { return m_tint; }
    void setTintColor(std::optional<gfx::Color> color);
    void setBackgroundImage(std::shared_ptr<gfx::Image> image);

    // Shows the item; back is the item of the screen below (null at the root).
    void showItem(NavigationItem* item, NavigationItem* back, const std::string& backTitle);
    std::function<void()> onBack;

    std::shared_ptr<Label> titleLabel() const { return m_titleLabel; }
    std::shared_ptr<Button> backButton() const { return m_backButton; }
    std::shared_ptr<View> leftView() const { return m_leftView; }
    std::shared_ptr<View> rightView() const { return m_rightView; }

    // A bar button for an item: its custom view, or a button in the item's style.
    static std::shared_ptr<View> makeButton(const std::shared_ptr<BarButtonItem>& item, std::optional<gfx::Color> tint);

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;

private:
    BarStyle m_barStyle = BarStyle::Default;
    std::optional<gfx::Color> m_tint;
    std::shared_ptr<gfx::Image> m_background;
    std::shared_ptr<Label> m_titleLabel;
    std::shared_ptr<View> m_titleView;
    std::shared_ptr<Button> m_backButton;
    std::shared_ptr<View> m_leftView;
    std::shared_ptr<View> m_rightView;
};

}

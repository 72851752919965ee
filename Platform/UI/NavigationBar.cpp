/*
 * Draws a navigation bar and rebuilds its contents for one navigation item at a time. showItem
 * drops the previous item's views, adds the new ones and lays them out at once; layoutSubviews
 * then places the side views first, because the title gets only the room they leave. The title
 * label lives as long as the bar and is hidden while a title view replaces it. Style, tint and
 * background changes only ask for a redraw.
 */
#include "Platform/UI/NavigationBar.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/BarButton.h"
#include "Platform/UI/Label.h"

#include <algorithm>

namespace ui {

namespace {

// Clamping matters for factors above 1: a channel of 0.8 times 1.35 would be 1.08 and becomes 1.
// Alpha is left alone.
gfx::Color shade(gfx::Color c, double f)
{
    return {std::clamp(c.red * f, 0.0, 1.0), std::clamp(c.green * f, 0.0, 1.0), std::clamp(c.blue * f, 0.0, 1.0), c.alpha};
}

}

NavigationBar::NavigationBar(gfx::Rect frame) : View(frame)
{
    setAutoresizingMask(FlexibleWidth);
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setBackgroundColor(std::nullopt);
    m_titleLabel->setFont(gfx::Font::boldSystemFont(20));
    m_titleLabel->setTextColor(gfx::Color{1, 1, 1, 1});
    m_titleLabel->setShadowColor(gfx::Color{0, 0, 0, 0.5});
    m_titleLabel->setShadowOffset({0, -1});
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    addSubview(m_titleLabel);
}

void NavigationBar::setBarStyle(BarStyle style)
{
    m_barStyle = style;
    setNeedsDisplay();
}

void NavigationBar::setTintColor(std::optional<gfx::Color> color)
{
    m_tint = color;
    setNeedsDisplay();
}

void NavigationBar::setBackgroundImage(std::shared_ptr<gfx::Image> image)
{
    m_background = std::move(image);
    setNeedsDisplay();
}

// A custom view is returned as it is, so the tint reaches only buttons made here. No item gives
// null, which callers take as an empty side.
std::shared_ptr<View> NavigationBar::makeButton(const std::shared_ptr<BarButtonItem>& item, std::optional<gfx::Color> tint)
{
    if (!item)
        return nullptr;
    if (auto custom = item->customView())
        return custom;
    return BarButton::make(item, tint);
}

void NavigationBar::showItem(NavigationItem* item, NavigationItem* back, const std::string& backTitle)
{
    for (auto* view : {&m_leftView, &m_rightView}) {
        if (*view)
            (*view)->removeFromSuperview();
        view->reset();
    }
    if (m_backButton)
        m_backButton->removeFromSuperview();
    m_backButton.reset();
    if (m_titleView)
        m_titleView->removeFromSuperview();
    m_titleView.reset();
    m_titleLabel->setText(item ? item->title() : "");
    if (!item) {
        setNeedsLayout();
        return;
    }
    if (auto titleView = item->titleView()) {
        m_titleView = titleView;
        addSubview(titleView);
    }
    m_leftView = makeButton(item->leftBarButtonItem(), m_tint);
    if (m_leftView) {
        // A left item takes the place of the back button, so at most one of the two is shown.
        addSubview(m_leftView);
    } else if (back && !item->hidesBackButton()) {
        auto button = std::make_shared<BarButton>(BarButton::Shape::Back, m_tint);
        button->setTitle(backTitle, StateNormal);
        button->sizeToTitle();
        // onBack is looked up at tap time, so it can be set or replaced after the button was made.
        button->addAction(TouchUpInside, [this](Control&) {
            if (onBack)
                onBack();
        });
        m_backButton = button;
        addSubview(button);
    }
    m_rightView = makeButton(item->rightBarButtonItem(), m_tint);
    if (m_rightView)
        addSubview(m_rightView);
    setNeedsLayout();
    layoutIfNeeded();
}

void NavigationBar::layoutSubviews()
{
    gfx::Rect b = bounds();
    double left = 5, right = b.size.width - 5;
    auto place = [&](const std::shared_ptr<View>& view, bool atLeft) {
        if (!view)
            return;
        gfx::Size s = view->frame().size;
        double y = (b.size.height - s.height) / 2;
        if (atLeft) {
            view->setFrame({left, y, s.width, s.height});
            left += s.width + 5;
        } else {
            view->setFrame({right - s.width, y, s.width, s.height});
            right -= s.width + 5;
        }
    };
    place(m_backButton, true);
    place(m_leftView, true);
    place(m_rightView, false);
    // The wider side sets the margin on both sides, which keeps the title centred on the bar. In a
    // 320-point bar with a 60-point back button and nothing on the right, left is 70 and the right
    // side takes 5, so the title area runs from 70 to 250.
    double margin = std::max(left, b.size.width - right);
    gfx::Rect titleArea{margin, 0, std::max(0.0, b.size.width - 2 * margin), b.size.height};
    if (m_titleView) {
        gfx::Size s = m_titleView->frame().size;
        // A title view keeps its own height but is narrowed to the free width.
        s.width = std::min(s.width, titleArea.size.width);
        m_titleView->setFrame({(b.size.width - s.width) / 2, (b.size.height - s.height) / 2, s.width, s.height});
        m_titleLabel->setHidden(true);
    } else {
        m_titleLabel->setHidden(false);
        m_titleLabel->setFrame(titleArea);
    }
}

void NavigationBar::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect b = bounds();
    if (m_background) {
        context.drawImage(*m_background, b);
        return;
    }
    gfx::Color top = gfx::Color::rgb255(176, 188, 205), bottom = gfx::Color::rgb255(109, 132, 162);
    // A tint takes precedence over the bar style, and a background image over both.
    if (m_tint) {
        top = shade(*m_tint, 1.35);
        bottom = *m_tint;
    } else if (m_barStyle != BarStyle::Default) {
        top = gfx::Color::white(0.35);
        bottom = gfx::Color::white(0.08);
    }
    context.fillRectWithLinearGradient(b, {{0, top}, {1, bottom}}, {0, b.minY()}, {0, b.maxY()});
    context.save();
    context.setStrokeColor(shade(bottom, 0.55));
    context.setLineWidth(1);
    // A 1-point line is centred on its path, so the half-point inset keeps it wholly inside the
    // bar.
    context.strokeLine({b.minX(), b.maxY() - 0.5}, {b.maxX(), b.maxY() - 0.5});
    context.setStrokeColor(shade(top, 1.1).withAlpha(0.6));
    context.strokeLine({b.minX(), b.minY() + 0.5}, {b.maxX(), b.minY() + 0.5});
    context.restore();
}

}

/*
 * Sizes a box for a text, places it on the key window and runs it through a chain of animations
 * until it removes itself. show() builds the views and starts animationStep(), which picks the
 * next change by the counter m_animation. Each change goes through beginAnimationWithDuration(),
 * whose completion calls animationStep() again, so the chain drives itself without a timer.
 */
#include "Classes/Common/UIToast.h"

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace {

constexpr double kMaxTextWidth = 260;
constexpr double kMaxTextHeight = 300;
constexpr double kPaddingX = 15;
constexpr double kPaddingY = 10;

gfx::Font toastFont()
{
    return gfx::Font::named("Arial", 18);
}

// An empty text measures zero, so its box is the bare padding of 30 by 20. The result is clamped
// because the measured size may exceed the maximum given to the layout.
gfx::Size measure(const std::string& text)
{
    if (text.empty())
        return {};
    gfx::TextLayout layout(text, toastFont());
    layout.setLineBreakMode(gfx::LineBreakMode::WordWrap);
    layout.setMaximumSize({kMaxTextWidth, kMaxTextHeight});
    auto size = layout.measure();
    return {std::min(size.width, kMaxTextWidth), std::min(size.height, kMaxTextHeight)};
}

}

UIToast::UIToast()
    : ui::View(gfx::Rect{})
{
}

gfx::Size UIToast::boxSize(const std::string& text)
{
    auto size = measure(text);
    return {size.width + 2 * kPaddingX, size.height + 2 * kPaddingY};
}

// Gravity 2 and 1 select 0.75 and 0.5, any other value 0.25. For a box of 130 x 42 with gravity 2
// on a window of 1024 x 768, x is 0.75 * 768 - (130 - 42) / 2 = 532 and y is 384.
gfx::Point UIToast::boxCenter(gfx::Size box, int gravity, gfx::Size window)
{
    double factor = gravity == 2 ? 0.75 : gravity == 1 ? 0.5 : 0.25;
    // In the portrait space the top edge is factor * short side - box width / 2 (widths on purpose);
    // turned to landscape that puts the centre here.
    double shortSide = std::min(window.width, window.height);
    return {factor * shortSide - (box.width - box.height) / 2, window.height / 2};
}

void UIToast::show(const std::string& text)
{
    show(text, 2, Short);
}

void UIToast::show(const std::string& text, int gravity, int length)
{
    m_gravity = gravity;
    m_length = length;
    m_animation = 0;
    auto window = ui::Window::keyWindow();
    if (!window)
        return;
    auto box = boxSize(text);
    setBounds({0, 0, box.width, box.height});
    setCenter(boxCenter(box, gravity, window->bounds().size));
    // Starts at a hundredth of its size, so that the first step can make it pop in.
    setTransform(transformForOrientation().scaled(0.01, 0.01));
    // Above alerts, popovers and the keyboard: a toast raised anywhere is seen whole.
    setWindowLevel(ui::Window::kToastLevel);
    window->addSubview(sharedFromThis());

    m_animationView = std::make_shared<ui::View>(gfx::Rect{0, 0, box.width, box.height});
    m_animationView->setBackgroundColor(gfx::Color{90 / 255.0, 90 / 255.0, 90 / 255.0, 0.85});
    m_animationView->layer()->setCornerRadius(8);
    m_animationView->setClipsToBounds(true);
    // Inset by the padding, the label is as large as the measured text. Font and line breaking
    // must match measure(), or the lines could wrap differently and be cut off.
    auto label = std::make_shared<ui::Label>(gfx::Rect{kPaddingX, kPaddingY, box.width - 2 * kPaddingX, box.height - 2 * kPaddingY});
    label->setFont(toastFont());
    label->setTextColor(gfx::Color::white());
    label->setTextAlignment(gfx::TextAlignment::Center);
    label->setNumberOfLines(0);
    label->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    label->setBackgroundColor(gfx::Color::clear());
    label->setText(text);
    m_animationView->addSubview(label);
    addSubview(m_animationView);
    animationStep();
}

// The completion ignores whether the animation finished or was interrupted: the next step runs
// either way, so the toast still gets removed. Needs a toast owned by a shared_ptr.
void UIToast::beginAnimationWithDuration(double seconds, const std::function<void()>& changes)
{
    std::weak_ptr<UIToast> weak = std::static_pointer_cast<UIToast>(sharedFromThis());
    ui::Animation::animate(seconds, 0, ui::AnimationCurve::EaseInOut, changes, [weak](bool) {
        if (auto toast = weak.lock())
            toast->animationStep();
    });
}

void UIToast::animationStep()
{
    auto rotation = transformForOrientation();
    // The counter moves on before the step's work, so the completion enters the following case.
    switch (m_animation++) {
    case 0: {
        // An empty cover over the text takes the touches that fall on the box.
        auto cover = std::make_shared<ui::View>(bounds());
        cover->setBackgroundColor(gfx::Color::clear());
        addSubview(cover);
        beginAnimationWithDuration(0.2, [this, rotation] { setTransform(rotation.scaled(1.15, 1.15)); });
        break;
    }
    case 1:
        beginAnimationWithDuration(0.1, [this, rotation] { setTransform(rotation.scaled(0.999, 0.999)); });
        break;
    case 2:
        // Growing from 0.999 to full size is hardly visible. What matters is the duration, which
        // keeps the text up until the fade.
        beginAnimationWithDuration(holdDuration(m_length), [this, rotation] { setTransform(rotation); });
        break;
    case 3:
        beginAnimationWithDuration(1.0, [this, rotation] {
            setTransform(rotation.translated(0, -70));
            setAlpha(0);
        });
        break;
    case 4: {
        // A copy of the list, because each removal changes the view's own.
        auto children = subviews();
        for (auto child = children.rbegin(); child != children.rend(); ++child)
            (*child)->removeFromSuperview();
        removeFromSuperview();
        break;
    }
    default:
        break;
    }
}

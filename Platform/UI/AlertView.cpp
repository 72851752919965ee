/*
 * Builds a modal alert box, sizes it to its content and runs it from show to dismissal. show()
 * puts the box into a dimmed overlay, hands that to the key window and fades it in. A button
 * press, Escape or Return ends in buttonPressed(), which tells the delegate and then goes through
 * dismissWithClickedButtonIndex(), the same way out that code uses. m_visible guards both ends: it
 * is set when the box goes up and cleared before the fade out begins, so a second answer finds
 * nothing left to dismiss.
 */
#include "Platform/UI/AlertView.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Paint.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace ui {

namespace {

constexpr double kPadding = 16;
constexpr double kButtonHeight = 43;
constexpr double kButtonGap = 8;
constexpr double kDuration = 0.2;

// Weak entries in the order of the show() calls. Dismissing does not take an entry out, so a
// reader has to check m_visible as well as whether the alert still exists.
std::vector<std::weak_ptr<AlertView>>& shown()
{
    static std::vector<std::weak_ptr<AlertView>> alerts;
    return alerts;
}

// The dimmed layer under a shown alert; Escape and Return go to the alert, and no key beneath it.
class AlertOverlay : public View {
public:
    AlertOverlay(gfx::Rect frame, std::weak_ptr<AlertView> alert) : View(frame), m_alert(std::move(alert)) {}
    bool dismissByEscape() override
    {
        // During the fade out the overlay is still there but the alert no longer counts as
        // visible, so the key is swallowed without answering a second time.
        if (auto alert = m_alert.lock(); alert && alert->isVisible())
            alert->escapePressed();
        return true;
    }
    bool acceptByReturn() override
    {
        if (auto alert = m_alert.lock(); alert && alert->isVisible())
            alert->returnPressed();
        return true;
    }

private:
    std::weak_ptr<AlertView> m_alert;
};

// The button look of an alert: a glassy bordered pill, darker for cancel.
class AlertButton : public Button {
public:
    AlertButton(bool cancel) : m_cancel(cancel)
    {
        titleLabel()->setFont(gfx::Font::boldSystemFont(18));
        titleLabel()->setShadowColor(gfx::Color{0, 0, 0, 0.5});
        titleLabel()->setShadowOffset({0, -1});
        setTitleColor(gfx::Color{1, 1, 1, 1}, StateNormal);
    }
    void drawRect(gfx::Context& context, gfx::Rect) override
    {
        gfx::Rect b = bounds().insetBy(0.5, 0.5);
        gfx::Color top = m_cancel ? gfx::Color{1, 1, 1, 0.18} : gfx::Color{1, 1, 1, 0.35};
        gfx::Color bottom = m_cancel ? gfx::Color{1, 1, 1, 0.05} : gfx::Color{1, 1, 1, 0.12};
        // The pressed look replaces both the cancel and the normal colours.
        if (isHighlighted()) {
            top = gfx::Color{1, 1, 1, 0.55};
            bottom = gfx::Color{1, 1, 1, 0.3};
        }
        paint::fillRoundedRectGradient(context, b, 6, top, bottom);
        paint::strokeRoundedRect(context, b, 6, 1, gfx::Color{0, 0, 0, 0.45});
    }

private:
    bool m_cancel;
};

}

// The height of 120 is only a starting value; layoutSubviews() replaces it with the height of the
// content.
AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::string cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : View(gfx::Rect{0, 0, kWidth, 120}), m_title(std::move(title)), m_message(std::move(message)),
      m_delegate(std::move(delegate))
{
    // A soft shadow under the rounded box, as the platform's alerts have.
    layer()->setCornerRadius(10);
    layer()->setShadowColor(gfx::Color{0, 0, 0, 1});
    layer()->setShadowOpacity(0.6);
    layer()->setShadowRadius(14);
    layer()->setShadowOffset({0, 6});
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setBackgroundColor(std::nullopt);
    m_titleLabel->setFont(gfx::Font::boldSystemFont(18));
    m_titleLabel->setTextColor(gfx::Color{1, 1, 1, 1});
    m_titleLabel->setShadowColor(gfx::Color{0, 0, 0, 0.6});
    m_titleLabel->setShadowOffset({0, -1});
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setNumberOfLines(0);
    m_titleLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_titleLabel->setText(m_title);
    addSubview(m_titleLabel);
    m_messageLabel = std::make_shared<Label>();
    m_messageLabel->setBackgroundColor(std::nullopt);
    m_messageLabel->setFont(gfx::Font::systemFont(16));
    m_messageLabel->setTextColor(gfx::Color{1, 1, 1, 1});
    m_messageLabel->setTextAlignment(TextAlignment::Center);
    m_messageLabel->setNumberOfLines(0);
    m_messageLabel->setLineBreakMode(LineBreakMode::WordWrap);
    m_messageLabel->setText(m_message);
    addSubview(m_messageLabel);
    // The cancel title has to go in first, since its index is fixed at 0. With an empty title
    // m_cancelIndex stays -1 and the other buttons count from 0.
    if (!cancelButtonTitle.empty()) {
        m_buttonTitles.push_back(cancelButtonTitle);
        m_cancelIndex = 0;
    }
    for (auto& other : otherButtonTitles)
        m_buttonTitles.push_back(other);
    rebuildButtons();
}

void AlertView::setTitle(const std::string& title)
{
    m_title = title;
    m_titleLabel->setText(title);
    setNeedsLayout();
}

void AlertView::setMessage(const std::string& message)
{
    m_message = message;
    m_messageLabel->setText(message);
    setNeedsLayout();
}

int AlertView::addButtonWithTitle(const std::string& title)
{
    // Appending leaves the existing indexes as they are, so the cancel index and those a delegate
    // already knows stay valid.
    m_buttonTitles.push_back(title);
    rebuildButtons();
    return numberOfButtons() - 1;
}

std::string AlertView::buttonTitleAtIndex(int index) const
{
    return index >= 0 && index < numberOfButtons() ? m_buttonTitles[size_t(index)] : std::string();
}

std::shared_ptr<Button> AlertView::buttonAtIndex(int index) const
{
    return index >= 0 && index < int(m_buttons.size()) ? m_buttons[size_t(index)] : nullptr;
}

void AlertView::rebuildButtons()
{
    // All buttons are made anew from the titles, so pointers got earlier from buttonAtIndex() no
    // longer belong to the alert. Each new button's action carries its own index.
    for (auto& button : m_buttons)
        button->removeFromSuperview();
    m_buttons.clear();
    for (int i = 0; i < numberOfButtons(); ++i) {
        auto button = std::make_shared<AlertButton>(i == m_cancelIndex);
        button->setTitle(m_buttonTitles[size_t(i)], StateNormal);
        button->addAction(TouchUpInside, [this, i](Control&) { buttonPressed(i); });
        addSubview(button);
        m_buttons.push_back(button);
    }
    setNeedsLayout();
}

// Adds up the same heights and gaps that layoutSubviews() places, so a change in one needs the
// same change in the other. With a title 22 high, a message 40 high and two buttons this gives 16
// + 22 + 8 + 40 + 16 + 43 + 16 = 161; with three buttons the last two terms become 3 * 51 - 8 +
// 16, which makes 263.
double AlertView::contentHeight()
{
    double inner = kWidth - 2 * kPadding;
    double y = kPadding;
    double titleHeight = m_title.empty() ? 0 : m_titleLabel->sizeThatFits({inner, 1000}).height;
    y += titleHeight;
    if (!m_message.empty())
        y += 8 + m_messageLabel->sizeThatFits({inner, 1000}).height;
    y += kPadding;
    int count = numberOfButtons();
    if (count == 1 || count == 2)
        y += kButtonHeight + kPadding;
    else if (count > 2)
        y += count * (kButtonHeight + kButtonGap) - kButtonGap + kPadding;
    // Custom content (the wait box's spinner and text) extends the box.
    for (auto& child : subviews()) {
        if (child == m_titleLabel || child == m_messageLabel)
            continue;
        if (std::find(m_buttons.begin(), m_buttons.end(), child) != m_buttons.end())
            continue;
        // Custom children can only make the box taller. Their frames are read as they stand, so
        // they have to be set before the layout.
        y = std::max(y, child->frame().maxY() + kPadding);
    }
    return y;
}

void AlertView::layoutSubviews()
{
    double inner = kWidth - 2 * kPadding;
    double y = kPadding;
    double titleHeight = m_title.empty() ? 0 : m_titleLabel->sizeThatFits({inner, 1000}).height;
    m_titleLabel->setFrame({kPadding, y, inner, titleHeight});
    y += titleHeight;
    double messageHeight = m_message.empty() ? 0 : m_messageLabel->sizeThatFits({inner, 1000}).height;
    m_messageLabel->setFrame({kPadding, y + (m_message.empty() ? 0 : 8), inner, messageHeight});
    y += m_message.empty() ? 0 : 8 + messageHeight;
    y += kPadding;
    int count = numberOfButtons();
    // Two buttons share a row in index order, which puts cancel on the left. The inner width is
    // 252, so each gets (252 - 8) / 2 = 122 points.
    if (count == 2) {
        double w = (inner - kButtonGap) / 2;
        m_buttons[0]->setFrame({kPadding, y, w, kButtonHeight});
        m_buttons[1]->setFrame({kPadding + w + kButtonGap, y, w, kButtonHeight});
    } else {
        // Stacked: the others first, cancel at the bottom.
        double by = y;
        for (int i = 0; i < count; ++i) {
            // Cancel is held back only when there are others: Cancel, A, B are stacked as A, B,
            // Cancel, while a lone cancel button is placed by this loop.
            if (i == m_cancelIndex && count > 1)
                continue;
            m_buttons[size_t(i)]->setFrame({kPadding, by, inner, kButtonHeight});
            by += kButtonHeight + kButtonGap;
        }
        if (m_cancelIndex >= 0 && count > 1)
            m_buttons[size_t(m_cancelIndex)]->setFrame({kPadding, by, inner, kButtonHeight});
    }
    double height = contentHeight();
    // The box is resized only when the height is off by more than half a point, so a layout that
    // already fits changes nothing. Setting the old centre again makes the box grow evenly upwards
    // and downwards.
    if (std::abs(bounds().size.height - height) > 0.5) {
        gfx::Point c = center();
        setBounds({0, 0, kWidth, height});
        setCenter(c);
    }
}

void AlertView::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect b = bounds().insetBy(1.5, 1.5);
    paint::fillRoundedRectGradient(context, b, 10, gfx::Color::rgb255(62, 82, 130, 0.94), gfx::Color::rgb255(10, 26, 68, 0.94));
    context.save();
    context.clipRoundedRect(b, 10);
    context.setFillColor(gfx::Color{1, 1, 1, 0.1});
    // The gloss: an ellipse 60 points wider than the box on both sides, ending 30 points below its
    // top edge. The clip keeps it inside the rounded corners.
    context.fillEllipse({b.minX() - 60, b.minY() - 40, b.size.width + 120, 70});
    context.restore();
    paint::strokeRoundedRect(context, b, 10, 2, gfx::Color{1, 1, 1, 0.9});
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts()
{
    std::vector<std::shared_ptr<AlertView>> result;
    auto& all = shown();
    // Entries of destroyed alerts are cleared out here, which keeps the list from growing with
    // each alert shown.
    std::erase_if(all, [](const std::weak_ptr<AlertView>& w) { return w.expired(); });
    for (auto& weak : all) {
        if (auto alert = weak.lock(); alert && alert->m_visible)
            result.push_back(alert);
    }
    return result;
}

void AlertView::show()
{
    if (m_visible)
        return;
    // Without a key window nothing has changed yet, so a later call can still show the alert.
    Window* window = Window::keyWindow();
    if (!window)
        return;
    auto self = std::static_pointer_cast<AlertView>(sharedFromThis());
    m_visible = true;
    shown().push_back(self);
    auto overlay = std::make_shared<AlertOverlay>(window->bounds(), self);
    overlay->setBackgroundColor(gfx::Color{0, 0, 0, 0.4});
    overlay->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    overlay->addSubview(self);
    m_overlay = overlay;
    // The height is settled before the box is centred and scaled, so the animation starts from the
    // final size.
    setNeedsLayout();
    layoutIfNeeded();
    gfx::Rect screen = window->bounds();
    setCenter({screen.midX(), screen.midY() - 10});
    window->addOverlay(overlay, Window::kAlertLevel);
    // The small, transparent start is set before the block opens; the block then holds only the
    // change to full size and opacity.
    setTransform(gfx::AffineTransform::makeScale(0.85, 0.85));
    overlay->setAlpha(0);
    // Capturing by reference works because animate() runs this block before it returns.
    Animation::animate(kDuration, 0, AnimationCurve::EaseOut, [&] {
        setTransform({});
        overlay->setAlpha(1);
    });
}

void AlertView::escapePressed()
{
    if (m_cancelIndex >= 0)
        buttonPressed(m_cancelIndex);
    else if (numberOfButtons() == 1)
        buttonPressed(0);
}

// Cancel with OK gives 1, a lone Cancel 0, and Yes with No but no cancel button -1.
int AlertView::defaultButtonIndex() const
{
    if (m_cancelIndex >= 0)
        return numberOfButtons() > 1 ? firstOtherButtonIndex() : m_cancelIndex;
    return numberOfButtons() == 1 ? 0 : -1;
}

void AlertView::returnPressed()
{
    if (int index = defaultButtonIndex(); index >= 0)
        buttonPressed(index);
}

void AlertView::buttonPressed(int index)
{
    // Keeps the alert alive while the delegate runs, which may drop its own pointer. If the
    // delegate dismisses the alert itself, the call below finds it no longer visible and does
    // nothing.
    auto self = sharedFromThis();
    if (auto d = m_delegate.lock())
        d->clickedButtonAtIndex(*this, index);
    dismissWithClickedButtonIndex(index, true);
}

void AlertView::dismissWithClickedButtonIndex(int buttonIndex, bool animated)
{
    if (!m_visible)
        return;
    auto self = std::static_pointer_cast<AlertView>(sharedFromThis());
    // Cleared before the delegate hears of it, so a dismissal from inside that call returns at
    // once and visibleAlerts() already leaves this alert out.
    m_visible = false;
    if (auto d = m_delegate.lock())
        d->willDismissWithButtonIndex(*this, buttonIndex);
    auto overlay = m_overlay.lock();
    if (!overlay)
        return;
    // Stops a further press on the buttons while the overlay fades.
    overlay->setUserInteractionEnabled(false);
    std::weak_ptr<AlertView> weak = self;
    // The running animation holds this completion, and the overlay holds the animation: a
    // strong overlay here would keep both alive for good when the animation never ends.
    std::weak_ptr<View> weakOverlay = overlay;
    auto finish = [weak, weakOverlay, buttonIndex](bool) {
        // Held to the end: the overlay owns the alert, which still tells its delegate.
        auto shown = weakOverlay.lock();
        if (shown)
            shown->removeFromSuperview();
        auto alert = weak.lock();
        if (!alert)
            return;
        // The alert leaves the overlay and forgets it before the delegate is told, so a delegate
        // that shows the same alert again starts with a detached box.
        alert->removeFromSuperview();
        alert->m_overlay.reset();
        if (auto d = alert->m_delegate.lock())
            d->didDismissWithButtonIndex(*alert, buttonIndex);
    };
    // Animated, the did-dismiss call comes after this method has returned; otherwise it comes
    // before.
    if (animated)
        Animation::animate(kDuration, [&] { overlay->setAlpha(0); }, finish);
    else
        finish(true);
}

}

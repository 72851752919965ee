/*
 * Builds a search bar from a borderless text field with a magnifier at its left and a Cancel
 * button that starts hidden. The delegate is reached by two paths: questions, focus changes and
 * the search key go through a bridge object set as the field's delegate, while text changes and
 * Cancel taps arrive as control actions. The text and the focus live in the field, and the bar
 * only forwards to it. Layout places the field, and drawing reads that frame to paint the white
 * pill behind it.
 */
#include "Platform/UI/SearchBar.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/BarButton.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TextField.h"

#include <algorithm>

namespace ui {

namespace {

// The magnifier drawn at the field's left.
class Magnifier : public View {
public:
    // Takes no touches of its own, as it is only a picture inside the field.
    Magnifier() : View(gfx::Rect{0, 0, 26, 20}) { setUserInteractionEnabled(false); }
    void drawRect(gfx::Context& context, gfx::Rect) override
    {
        context.save();
        context.setStrokeColor(gfx::Color::white(0.5));
        context.setLineWidth(2);
        context.strokeEllipse({9, 4, 10, 10});
        context.setLineCap(gfx::LineCap::Round);
        // The handle starts on the lens's rim at 45 degrees: the centre is (14, 9) and the radius
        // 5, so the point is about (14 + 3.5, 9 + 3.5).
        context.strokeLine({17.5, 12.5}, {21, 16});
        context.restore();
    }
};

// Scales the colour channels and keeps alpha. The clamp matters for factors above 1: a channel of
// 0.95 times 1.12 is 1.064 and becomes 1.
gfx::Color shade(gfx::Color c, double f)
{
    return {std::clamp(c.red * f, 0.0, 1.0), std::clamp(c.green * f, 0.0, 1.0), std::clamp(c.blue * f, 0.0, 1.0), c.alpha};
}

}

// Hands the field's editing events to the search bar's delegate.
struct SearchBar::Bridge : TextFieldDelegate {
    // Must be set before the field gets the bridge, since the methods here use it without a test.
    SearchBar* bar = nullptr;

    bool textFieldShouldBeginEditing(TextField&) override
    {
        auto d = bar->m_delegate.lock();
        // Without a live delegate the answer is yes. The lock also keeps the delegate alive until
        // it has answered.
        return !d || d->searchBarShouldBeginEditing(*bar);
    }
    void textFieldDidBeginEditing(TextField&) override
    {
        if (auto d = bar->m_delegate.lock())
            d->searchBarTextDidBeginEditing(*bar);
    }
    void textFieldDidEndEditing(TextField&) override
    {
        if (auto d = bar->m_delegate.lock())
            d->searchBarTextDidEndEditing(*bar);
    }
    bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& text) override
    {
        auto d = bar->m_delegate.lock();
        return !d || d->shouldChangeTextInRange(*bar, range, text);
    }
    bool textFieldShouldReturn(TextField&) override
    {
        if (auto d = bar->m_delegate.lock())
            d->searchButtonClicked(*bar);
        // False with or without a delegate: the key is only reported, and nothing here ends
        // editing. A delegate that wants the field to lose focus calls resignFirstResponder.
        return false;
    }
};

// A frame without a positive height gets 44, so {0, 0, 320, 0} becomes 320 by 44; origin and width
// stay as given.
SearchBar::SearchBar(gfx::Rect frame) : View(frame.size.height > 0 ? frame : gfx::Rect{frame.origin.x, frame.origin.y, frame.size.width, 44})
{
    m_bridge = std::make_shared<Bridge>();
    m_bridge->bar = this;
    m_field = std::make_shared<TextField>();
    // No border from the field itself, because drawRect paints the rounded outline around it.
    m_field->setBorderStyle(TextBorderStyle::None);
    m_field->setFont(gfx::Font::systemFont(15));
    m_field->setReturnKeyType(ReturnKeyType::Search);
    m_field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    m_field->setLeftView(std::make_shared<Magnifier>());
    m_field->setDelegate(m_bridge);
    m_field->addAction(EditingChanged, [this](Control&) {
        if (auto d = m_delegate.lock())
            d->textDidChange(*this, m_field->text());
    });
    addSubview(m_field);
    auto cancel = std::make_shared<BarButton>(BarButton::Shape::Bordered, std::nullopt);
    cancel->setTitle("Cancel", StateNormal);
    cancel->addAction(TouchUpInside, [this](Control&) {
        if (auto d = m_delegate.lock())
            d->cancelButtonClicked(*this);
    });
    m_cancel = cancel;
    m_cancel->setHidden(true);
    addSubview(m_cancel);
}

SearchBar::~SearchBar() = default;

std::string SearchBar::text() const
{
    return m_field->text();
}

void SearchBar::setText(const std::string& text)
{
    m_field->setText(text);
}

std::string SearchBar::placeholder() const
{
    return m_field->placeholder();
}

void SearchBar::setPlaceholder(const std::string& placeholder)
{
    m_field->setPlaceholder(placeholder);
}

void SearchBar::setShowsCancelButton(bool shows, bool)
{
    m_showsCancel = shows;
    m_cancel->setHidden(!shows);
    // The field's width depends on the button: showing it takes 68 points (62 and a gap of 6) from
    // the field, hiding it gives them back.
    setNeedsLayout();
}

void SearchBar::setTintColor(std::optional<gfx::Color> color)
{
    m_tint = color;
    setNeedsDisplay();
}

void SearchBar::setBackgroundImage(std::shared_ptr<gfx::Image> image)
{
    m_background = std::move(image);
    setNeedsDisplay();
}

bool SearchBar::becomeFirstResponder()
{
    return m_field->becomeFirstResponder();
}

bool SearchBar::resignFirstResponder()
{
    return m_field->resignFirstResponder();
}

bool SearchBar::isFirstResponder() const
{
    return m_field->isFirstResponder();
}

// In a bar of 320 by 44 the field spans x 7 to 313. With the cancel button, the button starts at
// 251 and the field ends at 245, 238 wide. Both are 30 high and start at y 7.
void SearchBar::layoutSubviews()
{
    gfx::Rect b = bounds();
    double right = b.size.width - 7;
    if (m_showsCancel) {
        m_cancel->setFrame({b.size.width - 7 - 62, (b.size.height - 30) / 2, 62, 30});
        right = b.size.width - 7 - 62 - 6;
    }
    // A bar too narrow for the margins and the button gives the field width 0, not a negative one.
    m_field->setFrame({7, (b.size.height - 30) / 2, std::max(0.0, right - 7), 30});
}

void SearchBar::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect b = bounds();
    if (m_background) {
        context.drawImage(*m_background, b);
    } else {
        // The tint counts only when there is no background image; it runs from 12% lighter at the
        // top to 12% darker at the bottom.
        gfx::Color base = m_tint.value_or(gfx::Color::rgb255(176, 188, 205));
        context.fillRectWithLinearGradient(b, {{0, shade(base, 1.12)}, {1, shade(base, 0.88)}}, {0, b.minY()},
                                           {0, b.maxY()});
    }
    gfx::Rect field = m_field->frame();
    context.save();
    context.setFillColor(gfx::Color{1, 1, 1, 1});
    context.fillRoundedRect(field, field.size.height / 2);
    context.setStrokeColor(gfx::Color::white(0.55));
    context.setLineWidth(1);
    // Inset by half the line width, so the one-point stroke stays inside the field's frame.
    context.strokeRoundedRect(field.insetBy(0.5, 0.5), field.size.height / 2);
    context.restore();
}

}

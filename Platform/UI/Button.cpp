/*
 * Keeps titles, colours and images in maps keyed by control state and shows the entries that fit
 * the current state. Setters and state changes end in a refresh, which copies the chosen title and
 * image into the label and image view and asks for layout and drawing. Layout then places those
 * two subviews, while drawing paints only what lies in the button itself: a background image or
 * the look of its type, and the touch glow. Image, title and background are looked up afresh for
 * each of these steps, so they follow the state without a cached copy.
 */
#include "Platform/UI/Button.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Paint.h"

#include <cairo.h>

#include <algorithm>

namespace ui {

namespace {

const gfx::Color kRoundedTitle = gfx::Color::rgb255(50, 79, 133);
const gfx::Color kHighlightTop = gfx::Color::rgb255(5, 140, 245);
// Also the flat fill of a pressed disclosure button.
const gfx::Color kHighlightBottom = gfx::Color::rgb255(1, 93, 230);

}

Button::Button(gfx::Rect frame, ButtonType type) : Control(frame), m_type(type)
{
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setFont(gfx::Font::boldSystemFont(type == ButtonType::RoundedRect ? 15 : 15));
    // Without a background of its own the label lets the button's drawing show through.
    m_titleLabel->setBackgroundColor(std::nullopt);
    m_titleLabel->setTextAlignment(TextAlignment::Center);
    m_titleLabel->setLineBreakMode(LineBreakMode::TruncateMiddle);
    m_imageView = std::make_shared<ImageView>();
    m_imageView->setContentMode(ContentMode::Center);
    addSubview(m_imageView);
    addSubview(m_titleLabel);
    if (type == ButtonType::RoundedRect) {
        m_titleColors[StateNormal] = kRoundedTitle;
        // The pressed fill turns blue, so the title changes to white to stay readable.
        m_titleColors[StateHighlighted] = gfx::Color{1, 1, 1, 1};
    } else {
        m_titleColors[StateNormal] = gfx::Color{1, 1, 1, 1};
    }
    if (type == ButtonType::DetailDisclosure || type == ButtonType::InfoLight || type == ButtonType::InfoDark ||
        type == ButtonType::ContactAdd) {
        gfx::Rect f = frame;
        // Only a zero width asks for the default size; a frame with a width is kept even if its
        // height is zero.
        if (f.size.width == 0)
            setFrame({f.origin.x, f.origin.y, 29, 31});
    }
    // Needed even before a title is set, as it gives the label its first text colour.
    refresh();
}

std::shared_ptr<Button> Button::make(ButtonType type, gfx::Rect frame)
{
    return std::make_shared<Button>(frame, type);
}

// Finds the value for a state that may combine several bits. For disabled and selected (2 | 4 = 6)
// it tries key 6, then 4, then 2, then 0.
template<class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state)
{
    auto exact = values.find(state);
    // An entry counts by being there, not by its content: a null image or empty title stored for a
    // state hides the normal one in that state.
    if (exact != values.end())
        return exact->second;
    // Highlighted wins over selected, selected over normal; disabled falls back to normal.
    for (unsigned candidate : {StateHighlighted, StateSelected, StateDisabled}) {
        if (state & candidate) {
            auto it = values.find(candidate);
            if (it != values.end())
                return it->second;
        }
    }
    auto normal = values.find(StateNormal);
    if (normal != values.end())
        return normal->second;
    return std::nullopt;
}

void Button::setTitle(const std::string& title, unsigned state)
{
    m_titles[state] = title;
    refresh();
}

std::string Button::titleForState(unsigned state) const
{
    return lookup(m_titles, state).value_or(std::string());
}

void Button::setTitleColor(gfx::Color color, unsigned state)
{
    m_titleColors[state] = color;
    refresh();
}

gfx::Color Button::titleColorForState(unsigned state) const
{
    // The constructor fills in a normal colour and nothing here erases it, so a lookup finds one
    // in every state.
    return lookup(m_titleColors, state).value_or(gfx::Color{1, 1, 1, 1});
}

void Button::setTitleShadowColor(gfx::Color color, unsigned state)
{
    m_shadowColors[state] = color;
    refresh();
}

void Button::setImage(std::shared_ptr<gfx::Image> image, unsigned state)
{
    m_images[state] = std::move(image);
    refresh();
}

std::shared_ptr<gfx::Image> Button::imageForState(unsigned state) const
{
    return lookup(m_images, state).value_or(nullptr);
}

void Button::setBackgroundImage(std::shared_ptr<gfx::Image> image, unsigned state)
{
    m_backgrounds[state] = std::move(image);
    refresh();
}

std::shared_ptr<gfx::Image> Button::backgroundImageForState(unsigned state) const
{
    // Null makes drawRect fall back to the look of the button's type.
    return lookup(m_backgrounds, state).value_or(nullptr);
}

std::shared_ptr<Label> Button::titleLabel()
{
    return m_titleLabel;
}

std::shared_ptr<ImageView> Button::imageView()
{
    return m_imageView;
}

// Brings label and image view in line with the current state. Whatever changes a map or the state
// must call it afterwards, or the subviews keep the old look.
void Button::refresh()
{
    unsigned s = state();
    m_titleLabel->setText(titleForState(s));
    m_titleLabel->setTextColor(titleColorForState(s));
    // With no shadow colour found, the label's own is left alone, so one set directly on
    // titleLabel, as BarButton does, survives a refresh.
    if (auto shadow = lookup(m_shadowColors, s))
        m_titleLabel->setShadowColor(*shadow);
    auto image = imageForState(s);
    m_imageView->setImage(image);
    bool dimmed = !isEnabled() && m_adjustsImageWhenDisabled;
    double imageAlpha = 1.0;
    // Fading stands in for a missing highlighted image, so it is skipped when one was set.
    if (isHighlighted() && m_adjustsImageWhenHighlighted && !m_images.count(StateHighlighted) && image)
        imageAlpha = 0.65;
    // Comes after the highlight test so that the disabled alpha wins when both apply.
    if (dimmed && !m_images.count(StateDisabled))
        imageAlpha = kDisabledAlpha;
    m_imageView->setAlpha(imageAlpha);
    // A disabled colour of its own already marks the title as disabled, so only a borrowed colour
    // is faded.
    m_titleLabel->setAlpha(dimmed && !m_titleColors.count(StateDisabled) ? kDisabledAlpha : 1.0);
    // A new title or image may have another size, so the subviews have to be placed again.
    setNeedsLayout();
    setNeedsDisplay();
}

void Button::setHighlighted(bool highlighted)
{
    // The base class must store the flag first, because refresh reads it through state().
    // Control's touch handlers call this override, which is how a press changes the look.
    Control::setHighlighted(highlighted);
    refresh();
}

void Button::setSelected(bool selected)
{
    Control::setSelected(selected);
    refresh();
}

void Button::setEnabled(bool enabled)
{
    // Disabling also clears the highlight inside Control without calling setHighlighted; the
    // refresh below covers both changes.
    Control::setEnabled(enabled);
    refresh();
}

// Ignores the offered size and returns the natural one. A 60 x 18 title, a 20 x 20 image and
// content insets of 5 on each side give 90 x 30; a 100 x 40 background raises that to 100 x 40.
// Title and image insets are not counted.
gfx::Size Button::sizeThatFits(gfx::Size) const
{
    // The large limit keeps the title from being shortened while it is measured; an empty title
    // takes no room.
    gfx::Size title = m_titleLabel->text().empty() ? gfx::Size{0, 0} : m_titleLabel->sizeThatFits({10000, 10000});
    auto image = imageForState(state());
    gfx::Size imageSize = image ? image->size() : gfx::Size{0, 0};
    double w = title.width + imageSize.width + m_contentInsets.left + m_contentInsets.right;
    double h = std::max(title.height, imageSize.height) + m_contentInsets.top + m_contentInsets.bottom;
    if (auto background = backgroundImageForState(state())) {
        w = std::max(w, background->size().width);
        h = std::max(h, background->size().height);
    }
    return {w, h};
}

void Button::layoutSubviews()
{
    gfx::Rect content = bounds().inset(m_contentInsets);
    auto image = imageForState(state());
    gfx::Size imageSize = image ? image->size() : gfx::Size{0, 0};
    gfx::Size titleSize = m_titleLabel->text().empty() ? gfx::Size{0, 0} : m_titleLabel->sizeThatFits({10000, 10000});

    gfx::Rect titleArea = content.inset(m_titleInsets);
    gfx::Rect imageArea = content.inset(m_imageInsets);
    // As on the tablet platform: without insets the image and the title sit side by side, aligned
    // together; once either has insets, each is aligned alone inside its own inset area, which is
    // how an image is put at one end and its title at the other.
    bool sideBySide = m_titleInsets.isZero() && m_imageInsets.isZero();
    // Room for the image is taken from the title's area only when they share a row.
    double reserved = sideBySide ? imageSize.width : 0;
    // The title gives way, not the image: in an area 100 wide with an image of 30, a title of 90
    // is cut to 70. The inner max keeps the width from going negative when the image alone is
    // wider than the area.
    titleSize.width = std::min(titleSize.width, std::max(0.0, titleArea.size.width - reserved));
    titleSize.height = std::min(titleSize.height, std::max(0.0, titleArea.size.height));

    double total = 0;
    // Reads total by reference, so total must be set before each call. Fill is treated like Left:
    // nothing is stretched.
    auto startX = [&](const gfx::Rect& area) {
        switch (contentHorizontalAlignment()) {
        case ContentHorizontalAlignment::Left:
        case ContentHorizontalAlignment::Fill:
            return area.origin.x;
        case ContentHorizontalAlignment::Right:
            return area.origin.x + area.size.width - total;
        case ContentHorizontalAlignment::Center:
            break;
        }
        return area.origin.x + (area.size.width - total) / 2;
    };
    auto y = [&](const gfx::Rect& area, double height) {
        switch (contentVerticalAlignment()) {
        case ContentVerticalAlignment::Top:
        case ContentVerticalAlignment::Fill:
            return area.origin.y;
        case ContentVerticalAlignment::Bottom:
            return area.origin.y + area.size.height - height;
        case ContentVerticalAlignment::Center:
            break;
        }
        return area.origin.y + (area.size.height - height) / 2;
    };
    // Side by side, both are aligned as one block. With a width of 100, an image of 20 and a title
    // of 40, the centred block starts at 20, so the image sits at 20 and the title at 40.
    total = sideBySide ? imageSize.width + titleSize.width : imageSize.width;
    m_imageView->setFrame({startX(imageArea), y(imageArea, imageSize.height), imageSize.width, imageSize.height});
    // Set again because, when aligned separately, the title is centred by its own width rather
    // than the image's.
    total = sideBySide ? imageSize.width + titleSize.width : titleSize.width;
    m_titleLabel->setFrame({startX(titleArea) + reserved, y(titleArea, titleSize.height), titleSize.width,
                            titleSize.height});
}

void Button::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect b = bounds();
    // A background image replaces the look of the button type altogether.
    if (auto background = backgroundImageForState(state())) {
        auto image = m_capInsets.isZero() ? background : background->withCapInsets(m_capInsets);
        // As in refresh, the effect is used only if the state has no entry of its own.
        bool darken = isHighlighted() && m_adjustsImageWhenHighlighted && !m_backgrounds.count(StateHighlighted);
        bool dim = !isEnabled() && m_adjustsImageWhenDisabled && !m_backgrounds.count(StateDisabled);
        if (dim) {
            // Disabled without an image of its own: the normal image, faded.
            cairo_t* cr = context.cairo();
            // Drawing into a group first lets the alpha apply to the finished image as a whole.
            cairo_push_group(cr);
            context.drawImage(*image, b);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, kDisabledAlpha);
        } else if (darken) {
            // Pressed without an image of its own: the normal image, darkened where it has pixels.
            cairo_t* cr = context.cairo();
            // The group holds only the image. Without it, the black below would also darken
            // whatever was painted beneath the button.
            cairo_push_group(cr);
            context.drawImage(*image, b);
            // ATOP paints only where the group already has pixels, so transparent corners stay
            // transparent. Popping the group restores the previous operator.
            cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
            cairo_set_source_rgba(cr, 0, 0, 0, 0.3);
            cairo_paint(cr);
            cairo_pop_group_to_source(cr);
            cairo_paint(cr);
        } else {
            context.drawImage(*image, b);
        }
    } else if (m_type == ButtonType::RoundedRect) {
        gfx::Rect r = b.insetBy(0.5, 0.5);
        if (isHighlighted())
            paint::fillRoundedRectGradient(context, r, 8, kHighlightTop, kHighlightBottom);
        else
            paint::fillRoundedRect(context, r, 8, gfx::Color{1, 1, 1, 1});
        // Stroked after the fill so that the border lies on top of it.
        paint::strokeRoundedRect(context, r, 8, 1, gfx::Color::rgb255(160, 166, 176));
    } else if (m_type == ButtonType::DetailDisclosure) {
        // Centred in the bounds: at the default 29 x 31 the circle starts at (3.5, 4.5).
        gfx::Rect circle{(b.size.width - 22) / 2, (b.size.height - 22) / 2, 22, 22};
        paint::fillEllipse(context, circle, isHighlighted() ? kHighlightBottom : gfx::Color::rgb255(36, 112, 216));
        // A stroke of 2 on a circle inset by 1 covers radius 9 to 11, so the white ring ends
        // exactly at the edge of the fill.
        paint::strokeEllipse(context, circle.insetBy(1, 1), 2, gfx::Color{1, 1, 1, 1});
        gfx::Point c = circle.center();
        // The two strokes meet at c.x + 3 and form an arrow pointing right.
        paint::strokeLine(context, {c.x - 2, c.y - 5}, {c.x + 3, c.y}, 2.5, gfx::Color{1, 1, 1, 1});
        paint::strokeLine(context, {c.x + 3, c.y}, {c.x - 2, c.y + 5}, 2.5, gfx::Color{1, 1, 1, 1});
    }
    // Painted last, so the glow lies over the background, whichever branch drew it.
    if (m_showsTouch && isHighlighted()) {
        gfx::Point c = b.center();
        paint::fillEllipse(context, {c.x - 20, c.y - 20, 40, 40}, gfx::Color{1, 1, 1, 0.5});
    }
}

}

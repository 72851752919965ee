/*
 * Builds and paints the buttons of a bar from their items. The factory picks a shape from the
 * item's style, copies the item's content into a Button and wires a press back to the item through
 * a weak reference. The button is then sized from its content, so title and image must be set
 * before that. Painting derives the gradient and border from one base colour by scaling it.
 */
#include "Platform/UI/BarButton.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Label.h"

#include <algorithm>

namespace ui {

namespace {

// Factors above 1 lighten, so clamping is needed: a blue of 214/255 (0.84) times 1.25 gives 1.05,
// which is held at 1. Alpha is passed through unscaled.
gfx::Color shade(gfx::Color c, double f)
{
    return {std::clamp(c.red * f, 0.0, 1.0), std::clamp(c.green * f, 0.0, 1.0), std::clamp(c.blue * f, 0.0, 1.0), c.alpha};
}

}

BarButton::BarButton(Shape shape, std::optional<gfx::Color> tint) : Button({0, 0, 60, 30}), m_shape(shape), m_tint(tint)
{
    titleLabel()->setFont(gfx::Font::boldSystemFont(12));
    titleLabel()->setShadowColor(gfx::Color{0, 0, 0, 0.45});
    titleLabel()->setShadowOffset({0, -1});
    setTitleColor(gfx::Color{1, 1, 1, 1}, StateNormal);
    // With a disabled colour of its own, the title is not faded a second time by Button::refresh.
    setTitleColor(gfx::Color{1, 1, 1, 0.5}, StateDisabled);
    if (shape == Shape::Back)
        setTitleEdgeInsets({0, 6, 0, 0});
}

std::shared_ptr<BarButton> BarButton::make(const std::shared_ptr<BarButtonItem>& item, std::optional<gfx::Color> tint)
{
    // Bordered is the fallback for the item's style. Back is not derived from a style; it has to
    // be passed to the constructor.
    Shape shape = Shape::Bordered;
    if (item->style() == BarButtonItemStyle::Done)
        shape = Shape::Done;
    else if (item->style() == BarButtonItemStyle::Plain)
        shape = Shape::Plain;
    auto button = std::make_shared<BarButton>(shape, tint);
    button->m_item = item;
    if (item->image())
        button->setImage(item->image(), StateNormal);
    button->setTitle(item->title(), StateNormal);
    // The item's state is copied once here, so a later change to the item does not reach this
    // button.
    button->setEnabled(item->isEnabled());
    button->setTag(item->tag());
    // The action must not keep the item alive; once the item is gone, a press does nothing.
    std::weak_ptr<BarButtonItem> weak = item;
    button->addAction(TouchUpInside, [weak](Control&) {
        if (auto strong = weak.lock())
            strong->trigger();
    });
    button->sizeToTitle();
    // A positive item width replaces the measured one, even below the 44 minimum.
    if (item->width() > 0) {
        gfx::Rect f = button->frame();
        button->setFrame({f.origin.x, f.origin.y, item->width(), f.size.height});
    }
    return button;
}

// The wider of title plus 20 and image plus 16 counts, not their sum. A title 50 wide gives 70, or
// 78 for Back; one 10 wide gives 30 and is raised to 44.
void BarButton::sizeToTitle()
{
    gfx::Size title = titleLabel()->sizeThatFits({1000, 30});
    double w = title.width + 20;
    if (auto image = currentImage())
        w = std::max(w, image->size().width + 16);
    if (m_shape == Shape::Back)
        w += 8;
    gfx::Rect f = frame();
    setFrame({f.origin.x, f.origin.y, std::max(w, 44.0), 30});
}

void BarButton::drawRect(gfx::Context& context, gfx::Rect)
{
    if (m_shape == Shape::Plain)
        return;
    // The half-unit inset centres the border line of width 1 inside the bounds' edge.
    gfx::Rect b = bounds().insetBy(0.5, 0.5);
    gfx::Color base = m_shape == Shape::Done ? gfx::Color::rgb255(44, 102, 214)
                                             : m_tint.value_or(gfx::Color::rgb255(96, 124, 162));
    if (isHighlighted())
        base = shade(base, 0.75);
    gfx::Path path;
    double r = 5;
    if (m_shape == Shape::Back) {
        double tip = 10;
        path.moveTo({b.minX(), b.midY()});
        path.lineTo({b.minX() + tip, b.minY()});
        path.lineTo({b.maxX() - r, b.minY()});
        path.addArc({b.maxX() - r, b.minY() + r}, r, -M_PI / 2, 0, true);
        path.lineTo({b.maxX(), b.maxY() - r});
        path.addArc({b.maxX() - r, b.maxY() - r}, r, 0, M_PI / 2, true);
        path.lineTo({b.minX() + tip, b.maxY()});
        path.close();
    } else {
        path.addRoundedRect(b, r);
    }
    context.save();
    // The clip is undone before stroking; otherwise the outer half of the border would be cut off.
    context.clip(path);
    context.drawLinearGradient({{0, shade(base, 1.25)}, {0.5, base}, {1, shade(base, 0.9)}}, {0, b.minY()}, {0, b.maxY()});
    context.restore();
    context.save();
    context.setStrokeColor(shade(base, 0.5));
    context.setLineWidth(1);
    context.strokePath(path);
    context.restore();
}

}

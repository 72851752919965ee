/*
 * Draws a two-state switch from gradients, text and a round knob, and flips it when a touch is
 * released inside. Both ways of changing the state ask for a redraw, and drawRect derives the
 * whole picture from the current state.
 */
#include "Platform/UI/Switch.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UI/Paint.h"
#include "Platform/UI/TextDrawing.h"

#include <algorithm>

namespace ui {

// Only the origin of the given frame is used.
Switch::Switch(gfx::Rect frame) : Control({frame.origin.x, frame.origin.y, kWidth, kHeight}) {}

void Switch::setOn(bool on, bool)
{
    m_on = on;
    setNeedsDisplay();
}

void Switch::endTracking(Touch&, bool inside)
{
    if (!inside)
        return;
    // The state changes before the action is sent, so a handler that calls isOn gets the new
    // value.
    m_on = !m_on;
    setNeedsDisplay();
    sendActionsForControlEvents(ValueChanged);
}

void Switch::drawRect(gfx::Context& context, gfx::Rect)
{
    // At 79 by 27 points the inset leaves a 78 by 26 track, which gives a radius of 13, a 26-point
    // knob and 52 points for the text.
    gfx::Rect b = bounds().insetBy(0.5, 0.5);
    double r = b.size.height / 2;
    gfx::Color onColour = m_onTint.value_or(gfx::Color::rgb255(0, 127, 234));
    // The clip keeps the gradient and the text inside the rounded track and is undone before the
    // outline is stroked.
    context.save();
    context.clipRoundedRect(b, r);
    if (m_on)
        context.drawLinearGradient({{0, onColour}, {1, onColour.withAlpha(0.85)}}, {0, b.minY()}, {0, b.maxY()});
    else
        context.drawLinearGradient({{0, gfx::Color::white(0.86)}, {1, gfx::Color::white(0.98)}}, {0, b.minY()}, {0, b.maxY()});
    TextStyle style{gfx::Font::boldSystemFont(16), gfx::TextAlignment::Center, 1, gfx::LineBreakMode::Clip};
    double knob = b.size.height;
    // Centred on the track's height, whatever face (a CJK one is taller) the text is set in.
    const std::string& text = m_on ? m_onText : m_offText;
    double top = b.minY() + std::max(0.0, (b.size.height - measureText(text, style, b.size.width - knob).height) / 2);
    if (m_on)
        drawText(context, text, style, {b.minX(), top, b.size.width - knob, b.size.height}, gfx::Color{1, 1, 1, 1});
    else
        drawText(context, text, style, {b.minX() + knob, top, b.size.width - knob, b.size.height}, gfx::Color::white(0.45));
    context.restore();
    paint::strokeRoundedRect(context, b, r, 1, gfx::Color::white(0.55));
    gfx::Rect knobRect{m_on ? b.maxX() - knob : b.minX(), b.minY(), knob, knob};
    context.save();
    context.clip(gfx::Path::ellipse(knobRect));
    context.drawLinearGradient({{0, gfx::Color::white(0.8)}, {1, gfx::Color{1, 1, 1, 1}}}, {0, knobRect.minY()},
                               {0, knobRect.maxY()});
    context.restore();
    paint::strokeEllipse(context, knobRect, 1, gfx::Color::white(isHighlighted() ? 0.4 : 0.6));
}

}

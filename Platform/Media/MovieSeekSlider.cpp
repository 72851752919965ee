/*
 * Turns a touch into a value from 0 to 1, stores it and then sends value-changed; drawing and
 * touch share one geometry, in which the knob's centre stays half a knob inside either end.
 */
#include "Platform/Media/MovieSeekSlider.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UI/Touch.h"

#include <algorithm>

namespace media {

namespace {

constexpr double kKnob = 18;

}

MovieSeekSlider::MovieSeekSlider(gfx::Rect frame) : ui::Control(frame)
{
    setBackgroundColor(gfx::Color::clear());
    setContentMode(ui::ContentMode::Redraw);
}

void MovieSeekSlider::setValue(double value)
{
    value = std::clamp(value, 0.0, 1.0);
    // No action is sent from here, so a value set by code does not come back as a drag.
    if (value != m_value) {
        m_value = value;
        setNeedsDisplay();
    }
}

void MovieSeekSlider::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect area = bounds();
    double track = area.width() - kKnob;
    double y = area.height() / 2;
    context.setFillColor(gfx::Color::white(1, 0.35));
    context.fillRoundedRect({kKnob / 2, y - 2, track, 4}, 2);
    context.setFillColor(gfx::Color::white());
    context.fillRoundedRect({kKnob / 2, y - 2, track * m_value, 4}, 2);
    context.fillEllipse({track * m_value, y - kKnob / 2, kKnob, kKnob});
}

void MovieSeekSlider::follow(ui::Touch& touch)
{
    double x = convertPointFrom(touch.locationInWindow(), nullptr).x;
    // At least 1, so a slider no wider than its knob does not divide by zero. A width of 218 gives
    // a track of 200, and a touch at x = 59 the value 0.25.
    double track = std::max(bounds().width() - kKnob, 1.0);
    setValue((x - kKnob / 2) / track);
    sendActionsForControlEvents(ui::ValueChanged);
}

bool MovieSeekSlider::beginTracking(ui::Touch& touch)
{
    follow(touch);
    return true;
}

bool MovieSeekSlider::continueTracking(ui::Touch& touch)
{
    follow(touch);
    return true;
}

}

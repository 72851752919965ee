/*
 * Turns a finger's position into a horizontal offset, stored on touch-down and updated during a
 * drag.
 */
#include "Platform/Media/PagedPDFTrackControl.h"

#include "Platform/UI/Touch.h"

#include <algorithm>

namespace media {

PagedPDFTrackControl::PagedPDFTrackControl(gfx::Rect frame) : ui::Control(frame)
{
    setBackgroundColor(gfx::Color::clear());
    setAutoresizesSubviews(false);
}

double PagedPDFTrackControl::valueAt(ui::Touch& touch) const
{
    double x = convertPointFrom(touch.locationInWindow(), nullptr).x;
    // At width 100, x = 120 gives 99 and x = -5 gives 0; the inner max keeps clamp's upper bound
    // from falling below its lower one.
    return std::clamp(x, 0.0, std::max(bounds().width() - 1, 0.0));
}

bool PagedPDFTrackControl::beginTracking(ui::Touch& touch)
{
    m_value = valueAt(touch);
    return true;
}

bool PagedPDFTrackControl::continueTracking(ui::Touch& touch)
{
    if (!bounds().contains(convertPointFrom(touch.locationInWindow(), nullptr)))
        return true;
    double value = valueAt(touch);
    if (value != m_value) {
        m_value = value;
        sendActionsForControlEvents(ui::ValueChanged);
    }
    return true;
}

}

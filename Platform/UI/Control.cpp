/*
 * Turns a touch's began, moved, ended and cancelled calls into control events and keeps the
 * enabled, selected and highlighted flags. A touch counts only after beginTracking accepts it; the
 * later handlers return at once while nothing is tracked. Each handler updates the flags before it
 * sends events, so actions see the new state.
 */
#include "Platform/UI/Control.h"

#include "Platform/UI/Touch.h"

#include <algorithm>

namespace ui {

namespace {
// A touch that drags out of a control still counts as inside within this margin.
constexpr double kTrackingMargin = 70;
}

Control::Control(gfx::Rect frame) : View(frame) {}

void Control::setEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Written directly, so an override of setHighlighted is not called here.
    if (!enabled)
        m_highlighted = false;
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::setSelected(bool selected)
{
    m_selected = selected;
    setNeedsLayout();
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted)
{
    // touchesMoved calls this for each move, so an unchanged value must not cause layout and
    // drawing.
    if (m_highlighted == highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsLayout();
    setNeedsDisplay();
}

unsigned Control::state() const
{
    unsigned s = StateNormal;
    if (m_highlighted)
        s |= StateHighlighted;
    if (!m_enabled)
        s |= StateDisabled;
    if (m_selected)
        s |= StateSelected;
    return s;
}

int Control::addAction(unsigned events, Action action)
{
    // Ids only count up, so removing an action does not free its id for another.
    int id = m_nextId++;
    m_targets.push_back({id, events, std::move(action)});
    return id;
}

void Control::removeAction(int id)
{
    std::erase_if(m_targets, [id](const Target& t) { return t.id == id; });
}

void Control::removeAllActions(unsigned events)
{
    // Clears just the given bits: an entry for TouchDown | TouchUpInside (65) without
    // TouchUpInside (64) stays for TouchDown (1). Entries left with no bits are erased below.
    for (auto& target : m_targets)
        target.events &= ~events;
    std::erase_if(m_targets, [](const Target& t) { return t.events == 0; });
}

bool Control::hasActions(unsigned events) const
{
    return std::any_of(m_targets.begin(), m_targets.end(), [events](const Target& t) { return t.events & events; });
}

void Control::sendActionsForControlEvents(unsigned events)
{
    // An action may drop the last outside reference to this control, so it is held until the loop
    // ends.
    auto keep = sharedFromThis();
    // Actions may add or remove entries, which would break a loop over the member. Changes
    // therefore take effect from the next send.
    auto targets = m_targets;
    for (auto& target : targets) {
        if (target.events & events)
            target.action(*this);
    }
}

std::shared_ptr<View> Control::hitTest(gfx::Point point)
{
    // A disabled control still takes the touch, so that it never reaches the row or view beneath.
    auto hit = View::hitTest(point);
    // Also replaces a hit subview, so nothing inside a disabled control gets the touch.
    if (hit && !m_enabled)
        return sharedFromThis();
    return hit;
}

bool Control::touchIsInside(const Touch& touch) const
{
    gfx::Point p = convertPointFrom(touch.locationInWindow(), nullptr);
    gfx::Rect b = bounds();
    // For a control 60 wide, x counts as inside from -70 up to, but not including, 130.
    return p.x >= b.origin.x - kTrackingMargin && p.y >= b.origin.y - kTrackingMargin &&
           p.x < b.origin.x + b.size.width + kTrackingMargin && p.y < b.origin.y + b.size.height + kTrackingMargin;
}

void Control::touchesBegan(const TouchList& touches, const Event&)
{
    auto& touch = *touches.front();
    if (!m_enabled)
        return;
    m_tracking = beginTracking(touch);
    if (!m_tracking)
        return;
    m_touchInside = true;
    setHighlighted(true);
    // Both bits go out in one send, so an action registered for both runs once per tap.
    sendActionsForControlEvents(touch.tapCount() > 1 ? (TouchDown | TouchDownRepeat) : TouchDown);
}

void Control::touchesMoved(const TouchList& touches, const Event&)
{
    if (!m_tracking)
        return;
    auto& touch = *touches.front();
    bool inside = touchIsInside(touch);
    bool wasInside = m_touchInside;
    m_touchInside = inside;
    setHighlighted(inside);
    // A subclass that stops tracking ends the touch here: no drag event follows, and touchesEnded
    // sends no touch-up.
    if (!continueTracking(touch)) {
        m_tracking = false;
        return;
    }
    // The crossing event goes out before the drag event of the same move.
    if (inside != wasInside)
        sendActionsForControlEvents(inside ? TouchDragEnter : TouchDragExit);
    sendActionsForControlEvents(inside ? TouchDragInside : TouchDragOutside);
}

void Control::touchesEnded(const TouchList& touches, const Event&)
{
    if (!m_tracking)
        return;
    auto& touch = *touches.front();
    bool inside = touchIsInside(touch);
    // Reset before the hook and the actions run, so they find the control no longer tracking.
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    endTracking(touch, inside);
    sendActionsForControlEvents(inside ? TouchUpInside : TouchUpOutside);
}

void Control::touchesCancelled(const TouchList&, const Event&)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    cancelTracking();
    sendActionsForControlEvents(TouchCancel);
}

}

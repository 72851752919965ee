/*
 * Drives a gesture through its states. The touch handlers keep the list of fingers that are down,
 * and setState() is the gate where a first recognition can be failed, held back or refused by the
 * delegate before apply() makes the change. apply() then tells the window, runs the actions and
 * notifies the recognizers that depend on this one, which replay or fail what they held. A
 * finished recognizer accepts no more touches until reset() returns it to Possible.
 */
#include "Platform/UI/GestureRecognizer.h"

#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <algorithm>

namespace ui {

GestureRecognizer::~GestureRecognizer() = default;

std::shared_ptr<View> GestureRecognizer::view() const
{
    return m_view ? m_view->sharedFromThis() : nullptr;
}

void GestureRecognizer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    // Cancelling first lets the actions hear that a running gesture is over; reset() would change
    // the state without telling them.
    if (!enabled) {
        if (m_state == GestureState::Began || m_state == GestureState::Changed)
            apply(GestureState::Cancelled);
        reset();
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    // A recognizer that required itself would hold its own recognition for good. Both links are
    // weak, so neither recognizer keeps the other alive.
    if (!other || other.get() == this)
        return;
    m_required.push_back(other);
    other->m_dependents.push_back(weak_from_this());
}

gfx::Point GestureRecognizer::locationInView(const std::shared_ptr<View>& view) const
{
    // After the last finger lifts m_touches is empty, and the remembered touches still give a
    // position. The result is the average: touches at (10, 20) and (30, 40) give (20, 30).
    const TouchList& list = m_touches.empty() ? m_seen : m_touches;
    if (list.empty())
        return {0, 0};
    double x = 0, y = 0;
    for (const auto& touch : list) {
        gfx::Point p = touch->locationInView(view);
        x += p.x;
        y += p.y;
    }
    return {x / double(list.size()), y / double(list.size())};
}

bool GestureRecognizer::shouldReceive(Touch& touch)
{
    if (!m_enabled || isFinished())
        return false;
    if (auto delegate = m_delegate.lock())
        return delegate->gestureRecognizerShouldReceiveTouch(*this, touch);
    return true;
}

bool GestureRecognizer::isFinished() const
{
    return m_state == GestureState::Ended || m_state == GestureState::Cancelled || m_state == GestureState::Failed;
}

bool GestureRecognizer::isRecognizing() const
{
    // Ended counts here as well as in isFinished(), so a required recognizer that has succeeded
    // keeps failing its dependents until it is reset.
    return m_state == GestureState::Began || m_state == GestureState::Changed || m_state == GestureState::Ended;
}

void GestureRecognizer::touchesBegan(const TouchList& touches, const Event&)
{
    // Stays set until reset(), even with no finger down, so a recognizer between two taps still
    // makes its dependents wait.
    m_engaged = true;
    for (const auto& touch : touches) {
        if (std::find(m_touches.begin(), m_touches.end(), touch) == m_touches.end())
            m_touches.push_back(touch);
        m_seen = m_touches;
    }
}

void GestureRecognizer::touchesMoved(const TouchList&, const Event&) {}

void GestureRecognizer::touchesEnded(const TouchList& touches, const Event&)
{
    forgetTouches(touches);
}

void GestureRecognizer::touchesCancelled(const TouchList& touches, const Event&)
{
    // The touches go first because apply() schedules a reset only when none are left.
    forgetTouches(touches);
    if (m_state == GestureState::Began || m_state == GestureState::Changed)
        setState(GestureState::Cancelled);
    else if (m_state == GestureState::Possible)
        setState(GestureState::Failed);
}

void GestureRecognizer::forgetTouches(const TouchList& touches)
{
    for (const auto& touch : touches)
        m_touches.erase(std::remove(m_touches.begin(), m_touches.end(), touch), m_touches.end());
}

void GestureRecognizer::reset()
{
    m_state = GestureState::Possible;
    m_pending.reset();
    m_engaged = false;
    m_touches.clear();
    m_seen.clear();
}

bool GestureRecognizer::waitsForRequired() const
{
    for (const auto& weak : m_required) {
        auto required = weak.lock();
        // A required recognizer that is disabled or has had no touches since its last reset does
        // not hold this one up.
        if (required && required->m_enabled && required->m_state == GestureState::Possible && required->m_engaged)
            return true;
    }
    return false;
}

bool GestureRecognizer::requiredSucceeded() const
{
    for (const auto& weak : m_required) {
        auto required = weak.lock();
        if (required && required->isRecognizing())
            return true;
    }
    return false;
}

void GestureRecognizer::setState(GestureState state)
{
    // Only a first recognition is gated: Began, or Ended straight from Possible. The delegate is
    // asked last, so it is not consulted about a gesture that has already lost or is still
    // waiting.
    if (state == GestureState::Began || (state == GestureState::Ended && m_state == GestureState::Possible)) {
        if (requiredSucceeded()) {
            apply(GestureState::Failed);
            return;
        }
        if (waitsForRequired()) {
            m_pending = state;
            return;
        }
        if (auto delegate = m_delegate.lock()) {
            if (!delegate->gestureRecognizerShouldBegin(*this)) {
                apply(GestureState::Failed);
                return;
            }
        }
    }
    if (m_pending && (state == GestureState::Failed || state == GestureState::Cancelled))
        m_pending.reset();
    if (m_pending && (state == GestureState::Ended || state == GestureState::Changed))
        return; // still waiting; the held recognition decides
    apply(state);
}

void GestureRecognizer::apply(GestureState state)
{
    // An action may drop the last outside reference, so this one keeps the object alive to the
    // end. The recognizer must therefore be owned by a shared_ptr.
    auto keep = shared_from_this();
    GestureState previous = m_state;
    bool recognizedNow = (state == GestureState::Began || state == GestureState::Ended) && previous == GestureState::Possible;
    // Stored before any callback, since the window, the actions and the dependents may all read
    // the new state.
    m_state = state;
    if (recognizedNow) {
        if (Window* window = m_view ? m_view->window() : nullptr)
            window->gestureRecognized(*this);
    }
    bool wasActive = previous == GestureState::Began || previous == GestureState::Changed;
    if (state == GestureState::Began || state == GestureState::Changed || state == GestureState::Ended ||
        (state == GestureState::Cancelled && wasActive)) {
        // Iterating over a copy lets an action add or remove actions while they run.
        auto actions = m_actions;
        for (auto& action : actions)
            action(*this);
    }
    if (state == GestureState::Failed || state == GestureState::Began || state == GestureState::Ended) {
        auto dependents = m_dependents;
        for (auto& weak : dependents) {
            if (auto dependent = weak.lock())
                dependent->requiredRecognizerChanged(*this);
        }
    }
    if (isFinished() && m_touches.empty()) {
        if (Window* window = m_view ? m_view->window() : nullptr)
            window->scheduleReset(keep);
        else
            reset();
    }
}

void GestureRecognizer::requiredRecognizerChanged(GestureRecognizer& required)
{
    if (!m_pending)
        return;
    if (required.isRecognizing()) {
        m_pending.reset();
        apply(GestureState::Failed);
        return;
    }
    if (waitsForRequired())
        return;
    GestureState held = *m_pending;
    // Cleared before the replay, because setState() would drop a held Ended while m_pending is
    // still set.
    m_pending.reset();
    setState(held);
}

}

/*
 * Tells a still press from other touches by racing a delayed call on the main run loop against the
 * finger. touchesBegan arms the timer; moving too far or lifting cancels it and fails the gesture
 * while it is still Possible. Once the timer has set Began, moves report Changed and the lift
 * reports Ended.
 */
#include "Platform/UI/LongPressGestureRecognizer.h"

#include "Platform/Foundation/RunLoop.h"

#include <cmath>

namespace ui {

std::shared_ptr<LongPressGestureRecognizer> LongPressGestureRecognizer::make(double minimumPressDuration)
{
    auto recognizer = std::shared_ptr<LongPressGestureRecognizer>(new LongPressGestureRecognizer());
    recognizer->m_duration = minimumPressDuration;
    return recognizer;
}

void LongPressGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesBegan(touches, event);
    m_start = touches.front()->locationInWindow();
    // The pending timer must not keep the recognizer alive, and the touch may have failed or ended
    // before it fires, so state and touch count are checked again then.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    m_timer = core::RunLoop::main().after(m_duration, [weak] {
        auto self = weak.lock();
        if (self && self->state() == GestureState::Possible && self->numberOfTouches() > 0)
            static_cast<LongPressGestureRecognizer&>(*self).setState(GestureState::Began);
    });
}

void LongPressGestureRecognizer::touchesMoved(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesMoved(touches, event);
    gfx::Point p = touches.front()->locationInWindow();
    if (state() == GestureState::Possible) {
        // Measured from the first touch point, not the last move: with a limit of 10, an offset of
        // (6, 8) still passes and (8, 8), about 11.3, fails.
        if (std::hypot(p.x - m_start.x, p.y - m_start.y) > m_allowableMovement) {
            m_timer.cancel();
            setState(GestureState::Failed);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void LongPressGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesEnded(touches, event);
    m_timer.cancel();
    if (state() == GestureState::Possible)
        setState(GestureState::Failed);
    else if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
}

void LongPressGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_timer.cancel();
}

}

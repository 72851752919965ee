/*
 * Counts taps across touches: each finger must stay near where it landed, later taps must land
 * near the first, and a timer fails the gesture when the next tap is late. The count lasts until
 * reset.
 */
#include "Platform/UI/TapGestureRecognizer.h"

#include "Platform/Foundation/RunLoop.h"

#include <cmath>

namespace ui {

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::make(int tapsRequired)
{
    auto recognizer = std::shared_ptr<TapGestureRecognizer>(new TapGestureRecognizer());
    recognizer->setNumberOfTapsRequired(tapsRequired);
    return recognizer;
}

void TapGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesBegan(touches, event);
    // The next tap arrived in time, so the pending timeout must not fail it halfway.
    m_timer.cancel();
    m_start = touches.front()->locationInWindow();
    // Later taps may land up to 4 * 10 = 40 units from the first.
    if (m_taps == 0)
        m_firstStart = m_start;
    else if (std::hypot(m_start.x - m_firstStart.x, m_start.y - m_firstStart.y) > 4 * kAllowableMovement)
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesMoved(touches, event);
    gfx::Point p = touches.front()->locationInWindow();
    if (state() == GestureState::Possible && std::hypot(p.x - m_start.x, p.y - m_start.y) > kAllowableMovement)
        setState(GestureState::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesEnded(touches, event);
    if (state() != GestureState::Possible)
        return;
    // With two taps required, the first makes the count 1 and starts the timer; the second makes
    // it 2 and ends the gesture.
    if (++m_taps >= m_tapsRequired) {
        setState(GestureState::Ended);
        return;
    }
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    m_timer = core::RunLoop::main().after(kTapInterval, [weak] {
        if (auto self = weak.lock())
            static_cast<TapGestureRecognizer&>(*self).setState(GestureState::Failed);
    });
}

void TapGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_timer.cancel();
    m_taps = 0;
}

}

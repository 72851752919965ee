/*
 * Declares a gesture recognizer that combines touch callbacks with a timer, keeping the start
 * point and the timer handle between calls.
 */
#pragma once

#include "Platform/Foundation/TimerHandle.h"
#include "Platform/UI/GestureRecognizer.h"

namespace ui {

// Begins when a finger stays down, nearly still, for the minimum press duration; then follows it.
class LongPressGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<LongPressGestureRecognizer> make(double minimumPressDuration = 0.5);

    double minimumPressDuration() const { return m_duration; }
    // Read when a touch begins, so a change does not affect a timer already running.
    void setMinimumPressDuration(double seconds) { m_duration = seconds; }
    double allowableMovement() const { return m_allowableMovement; }
    // Read on each move, so a change applies even to a press in progress.
    void setAllowableMovement(double points) { m_allowableMovement = points; }

    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void reset() override;

private:
    double m_duration = 0.5;
    double m_allowableMovement = 10;
    gfx::Point m_start;
    core::TimerHandle m_timer;
};

}

/*
 * Declares a tap recognizer that carries its count, start points and timeout from one touch to the
 * next. Instances come from make as shared pointers, which the timeout's weak reference depends
 * on.
 */
#pragma once

#include "Platform/Foundation/TimerHandle.h"
#include "Platform/UI/GestureRecognizer.h"

namespace ui {

// Recognizes a number of quick taps close together; between taps it waits at most kTapInterval.
class TapGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kTapInterval = 0.35;
    static constexpr double kAllowableMovement = 10;

    static std::shared_ptr<TapGestureRecognizer> make(int tapsRequired = 1);

    int numberOfTapsRequired() const { return m_tapsRequired; }
    // Zero and negative counts become 1.
    void setNumberOfTapsRequired(int taps) { m_tapsRequired = taps < 1 ? 1 : taps; }

    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void reset() override;

private:
    int m_tapsRequired = 1;
    int m_taps = 0;
    gfx::Point m_start;
    // Stays at the first tap's position while m_start follows each new touch.
    gfx::Point m_firstStart;
    core::TimerHandle m_timer;
};

}

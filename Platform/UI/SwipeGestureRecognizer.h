#pragma once

#include "Platform/UI/GestureRecognizer.h"

namespace ui {

enum SwipeDirection : unsigned { SwipeRight = 1 << 0, SwipeLeft = 1 << 1, SwipeUp = 1 << 2, SwipeDown = 1 << 3 };

// Recognizes a quick, mostly straight stroke in one of the permitted directions.
class SwipeGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kMinimumDistance = 50;
    static constexpr double kMaximumDuration = 0.6;

    static std::shared_ptr<SwipeGestureRecognizer> make(unsigned direction = SwipeRight);

    unsigned direction() const { return m_direction; }
    void setDirection(unsigned direction) { m_direction = direction; }

    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

private:
    // The direction of the stroke so far, or 0 when it is not yet a swipe.
    unsigned strokeDirection(gfx::Point p) const;
    void evaluate(gfx::Point p, double timestamp, bool final);

    unsigned m_direction = SwipeRight;
    gfx::Point m_start;
    double m_startTime = 0;
};

}

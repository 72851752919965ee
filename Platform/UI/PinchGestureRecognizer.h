#pragma once

#include "Platform/UI/GestureRecognizer.h"

namespace ui {

// Follows two fingers: scale is their distance over the distance when the second went down.
class PinchGestureRecognizer : public GestureRecognizer {
public:
    static std::shared_ptr<PinchGestureRecognizer> make();

    double scale() const { return m_scale; }
    void setScale(double scale);
    double velocity() const { return m_velocity; }

    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void reset() override;

private:
    double distance() const;

    double m_initialDistance = 0;
    double m_scale = 1;
    double m_velocity = 0;
    double m_lastTime = 0;
};

}

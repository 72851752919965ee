#pragma once

#include "Platform/UI/GestureRecognizer.h"

namespace ui {

// Begins once the finger has moved kHysteresis points and then follows it: translation from the
// point where it went down, velocity in points per second.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kHysteresis = 10;

    static std::shared_ptr<PanGestureRecognizer> make();

    gfx::Point translationInView(const std::shared_ptr<View>& view) const;
    void setTranslation(gfx::Point translation, const std::shared_ptr<View>& view);
    gfx::Point velocityInView(const std::shared_ptr<View>& view) const;
    // Decides, from the movement so far, whether the pan may begin (a vertical list lets a
    // sideways stroke pass to a swipe).
    void setBeginFilter(std::function<bool(gfx::Point translation)> filter) { m_beginFilter = std::move(filter); }

    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void reset() override;

private:
    gfx::Point m_start;
    gfx::Point m_last;
    double m_lastTime = 0;
    gfx::Point m_velocity{0, 0};
    std::function<bool(gfx::Point)> m_beginFilter;
};

}

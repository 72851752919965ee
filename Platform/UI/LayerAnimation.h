#pragma once

#include "Platform/UI/Animation.h"

#include <memory>
#include <string>

namespace ui {

class LayerAnimation;

class LayerAnimationDelegate {
public:
    virtual ~LayerAnimationDelegate() = default;
    virtual void animationDidStart(LayerAnimation&) {}
    virtual void animationDidStop(LayerAnimation&, bool finished) { (void)finished; }
};

enum class FillMode { Removed, Forwards, Backwards, Both };

// An animation added to a layer under a key. Times are on the main run loop's clock: a begin
// time of 0 means "when added"; otherwise it is an absolute time (Layer::currentTime() + delay).
class LayerAnimation {
public:
    virtual ~LayerAnimation() = default;

    double duration = 0.25;
    double beginTime = 0;
    AnimationCurve curve = AnimationCurve::Linear;
    FillMode fillMode = FillMode::Removed;
    bool removedOnCompletion = true;
    std::weak_ptr<LayerAnimationDelegate> delegate;

    // Resolved when added to a layer.
    double startTime = 0;
    bool started = false;

    double progressAt(double now) const
    {
        if (duration <= 0)
            return now >= startTime ? 1 : 0;
        double p = (now - startTime) / duration;
        return Animation::curveValue(curve, p < 0 ? 0 : (p > 1 ? 1 : p));
    }
};

// Animates one property between two values; "opacity" is what the screens use.
class BasicAnimation : public LayerAnimation {
public:
    explicit BasicAnimation(std::string keyPath) : keyPath(std::move(keyPath)) {}
    std::string keyPath;
    double fromValue = 0;
    double toValue = 1;
};

enum class TransitionType { Fade, MoveIn, Push, Reveal };
enum class TransitionSubtype { FromRight, FromLeft, FromTop, FromBottom };

// Animates a change of a layer's whole content: the old look is replaced by the new one.
class Transition : public LayerAnimation {
public:
    Transition() { curve = AnimationCurve::EaseInOut; }
    TransitionType type = TransitionType::Fade;
    TransitionSubtype subtype = TransitionSubtype::FromLeft;
};

}

#pragma once

#include "Platform/Graphics/AffineTransform.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/EdgeInsets.h"
#include "Platform/Graphics/Rect.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ui {

class View;

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

enum class AnimatedProperty { Bounds, Center, Transform, Alpha, BackgroundColor, ContentInset };

using AnimationValue = std::variant<double, gfx::Point, gfx::Rect, gfx::AffineTransform, gfx::Color, gfx::EdgeInsets>;

struct AnimationGroup;

// The running animations of one view's properties, read by the renderer as presentation values.
class AnimationTrack {
public:
    struct Item {
        AnimatedProperty property;
        AnimationValue from;
        AnimationValue to;
        double start = 0;
        double duration = 0;
        AnimationCurve curve = AnimationCurve::EaseInOut;
        double repeatCount = 1;
        bool autoreverses = false;
        std::shared_ptr<AnimationGroup> group;
    };

    std::optional<AnimationValue> valueAt(AnimatedProperty property, double now) const;
    void add(Item item);
    void removeGroup(const AnimationGroup* group);
    // Drops the running animation of one property (its group ends unfinished).
    void remove(AnimatedProperty property);
    void removeAll();
    bool empty() const { return m_items.empty(); }
    bool has(AnimatedProperty property) const;

private:
    std::vector<Item> m_items;
};

// How an animation block runs: its curve, how often it repeats (fractions allowed) and whether
// every other repetition runs backwards.
struct AnimationOptions {
    AnimationCurve curve = AnimationCurve::EaseInOut;
    double repeatCount = 1;
    bool autoreverses = false;
};

// View animations on the main run loop's clock.
//
// Inside `animate` (or between `beginAnimations` and `commitAnimations`) every animatable change of a
// view becomes an animation from its presentation value to the new one; the model value is set at
// once. The completion runs on the run loop when the animation's time is over, with finished false
// when the animation was removed or replaced before then. With no change inside the block, or with
// animations disabled, the completion runs at the next pass. Setting a property outside any block
// stops that property's running animation: the view shows the new value at once.
class Animation {
public:
    static void animate(double duration, std::function<void()> animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, AnimationCurve curve, std::function<void()> animations,
                        std::function<void(bool finished)> completion = {});
    static void animate(double duration, double delay, const AnimationOptions& options, std::function<void()> animations,
                        std::function<void(bool finished)> completion = {});

    // Named animation blocks; the did-stop handler gets the name and whether it finished.
    static void beginAnimations(const std::string& name);
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(AnimationCurve curve);
    static void setAnimationRepeatCount(double count);
    static void setAnimationRepeatAutoreverses(bool autoreverses);
    static void setAnimationDidStop(std::function<void(const std::string& name, bool finished)> handler);
    static void commitAnimations();

    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(const std::function<void()>& changes);

    // Called by animatable setters; returns true when the change was taken into an open block.
    static bool record(View& view, AnimatedProperty property, AnimationValue from, AnimationValue to);

    // Curve position for a linear progress in [0, 1].
    static double curveValue(AnimationCurve curve, double progress);
    static AnimationValue interpolate(const AnimationValue& from, const AnimationValue& to, double t);
};

}

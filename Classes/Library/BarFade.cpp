/*
 * Animates a view's alpha and keeps the hidden flag in step with it: hiding waits for the end of
 * the fade, unhiding comes before it. The callbacks hold the view weakly, so a running fade
 * doesn't keep it alive.
 */
#include "Classes/Library/BarFade.h"

#include "Platform/UI/Animation.h"

namespace bar_fade {

namespace {

constexpr double kDuration = 0.25;

}

void fadeOut(ui::View& view)
{
    if (view.isHidden())
        return;
    std::weak_ptr<ui::View> weak = view.sharedFromThis();
    ui::Animation::animate(kDuration, 0, ui::AnimationCurve::Linear, [weak] {
        if (auto target = weak.lock())
            target->setAlpha(0);
    }, [weak](bool finished) {
        auto target = weak.lock();
        // An interrupted fade, or an alpha changed meanwhile, leaves the view unhidden.
        if (target && finished && target->alpha() == 0)
            target->setHidden(true);
    });
}

void fadeIn(ui::View& view)
{
    if (!view.isHidden())
        return;
    // Must come before the animation, as a hidden view would show nothing of the fade.
    view.setHidden(false);
    std::weak_ptr<ui::View> weak = view.sharedFromThis();
    ui::Animation::animate(kDuration, 0, ui::AnimationCurve::Linear, [weak] {
        if (auto target = weak.lock())
            target->setAlpha(1);
    });
}

}

#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <string>

// A short message in a rounded grey box over everything on the key window: it pops in, is held
// 0.5 s (length 0) or 3.0 s (length 1), drifts up while it fades, and removes itself, 1.8 s or
// 4.3 s after show. It blocks nothing but its own box and cannot be cancelled. The caller may drop
// its reference at once: the window holds the toast while it is shown, and the animation steps
// hold it only weakly.
class UIToast : public ui::View {
public:
    enum Length { Short = 0, Long = 1 };

    UIToast();

    void show(const std::string& text);
    void show(const std::string& text, int gravity, int length);
    void animationStep();

    // The rotation to the interface orientation; our window is drawn in landscape already.
    gfx::AffineTransform transformForOrientation() const { return gfx::AffineTransform::identity(); }

    // The box for a text: the text measured in Arial 18 within 260 x 300, plus 30 by 20.
    static gfx::Size boxSize(const std::string& text);
    // The box's centre on a landscape window of the given size (home button on the right).
    static gfx::Point boxCenter(gfx::Size box, int gravity, gfx::Size window);
    static double holdDuration(int length) { return length == Long ? 3.0 : 0.5; }

    const std::shared_ptr<ui::View>& animationView() const { return m_animationView; }
    int animation() const { return m_animation; }

private:
    void beginAnimationWithDuration(double seconds, const std::function<void()>& changes);

    std::shared_ptr<ui::View> m_animationView;
    int m_animation = 0;
    int m_length = Short;
    int m_gravity = 2;
};

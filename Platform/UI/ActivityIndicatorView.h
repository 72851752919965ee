/*
 * Holds a spinner's style, colour and running state, and tells the view system through two
 * overrides whether and how often it needs redrawing by itself.
 */
#pragma once

#include "Platform/UI/View.h"

namespace ui {

enum class ActivityIndicatorStyle { WhiteLarge, White, Gray };

// A spinner: twelve spokes turning while it animates; with hidesWhenStopped (the default) it is
// hidden while stopped.
class ActivityIndicatorView : public View {
public:
    // The style sets the size: 37 points square for WhiteLarge, 20 for the others.
    explicit ActivityIndicatorView(ActivityIndicatorStyle style = ActivityIndicatorStyle::White);
    ActivityIndicatorView(gfx::Rect frame, ActivityIndicatorStyle style);

    ActivityIndicatorStyle style() const { return m_style; }
    void setStyle(ActivityIndicatorStyle style);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return m_animating; }
    bool hidesWhenStopped() const { return m_hidesWhenStopped; }
    void setHidesWhenStopped(bool hides);
    std::optional<gfx::Color> color() const { return m_color; }
    void setColor(std::optional<gfx::Color> color) { m_color = color; setNeedsDisplay(); }

    void drawRect(gfx::Context& context, gfx::Rect rect) override;
    // A hidden spinner asks for no redraws even when it was started; the flag stays set, so
    // showing it again resumes the motion.
    bool isAnimatingByItself() const override { return m_animating && !isHidden(); }
    // The spokes step twelve times a second.
    double selfAnimationInterval() const override { return 1.0 / 12; }

private:
    ActivityIndicatorStyle m_style;
    bool m_animating = false;
    bool m_hidesWhenStopped = true;
    // Without a value the style decides: mid grey for Gray, white for the other two.
    std::optional<gfx::Color> m_color;
};

}

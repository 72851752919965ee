/*
 * Declares a view that keeps a progress, a style and an optional tint, all of which drawRect
 * reads; changing the progress or the tint asks for a redraw.
 */
#pragma once

#include "Platform/UI/View.h"

namespace ui {

enum class ProgressViewStyle { Default, Bar };

// A horizontal bar filled to the progress (0...1).
class ProgressView : public View {
public:
    explicit ProgressView(ProgressViewStyle style = ProgressViewStyle::Default);

    ProgressViewStyle style() const { return m_style; }
    double progress() const { return m_progress; }
    // Clamps to 0...1, so 1.2 is kept as 1.
    void setProgress(double progress, bool animated = false);
    std::optional<gfx::Color> progressTintColor() const { return m_tint; }
    void setProgressTintColor(std::optional<gfx::Color> color) { m_tint = color; setNeedsDisplay(); }

    void drawRect(gfx::Context& context, gfx::Rect rect) override;

private:
    ProgressViewStyle m_style;
    double m_progress = 0;
    // Empty means the blue that drawRect falls back to.
    std::optional<gfx::Color> m_tint;
};

}

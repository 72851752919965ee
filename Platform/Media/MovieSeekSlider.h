#pragma once

#include "Platform/UI/Control.h"

namespace media {

// The movie player's position slider: a track, the part played and a knob; dragging it moves the
// value (0 ... 1) and sends value-changed.
class MovieSeekSlider : public ui::Control {
public:
    explicit MovieSeekSlider(gfx::Rect frame);

    double value() const { return m_value; }
    void setValue(double value);
    void drawRect(gfx::Context& context, gfx::Rect rect) override;

protected:
    bool beginTracking(ui::Touch& touch) override;
    bool continueTracking(ui::Touch& touch) override;

private:
    void follow(ui::Touch& touch);

    double m_value = 0;
};

}

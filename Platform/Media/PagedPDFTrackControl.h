#pragma once

#include "Platform/UI/Control.h"

namespace media {

// The clear control over the page bar's strip: its value is where the finger is, across the
// control, limited to 0 ... width - 1. Sends touch-down, value-changed while the finger stays
// inside and the value changes, and touch-up inside or outside.
class PagedPDFTrackControl : public ui::Control {
public:
    explicit PagedPDFTrackControl(gfx::Rect frame);

    double value() const { return m_value; }

protected:
    bool beginTracking(ui::Touch& touch) override;
    bool continueTracking(ui::Touch& touch) override;

private:
    double valueAt(ui::Touch& touch) const;

    double m_value = 0;
};

}

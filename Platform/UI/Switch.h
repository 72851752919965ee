#pragma once

#include "Platform/UI/Control.h"

#include <string>

namespace ui {

// An on/off switch (79 x 27). A tap flips it and sends value-changed; setOn in code sends nothing.
// The texts beside the knob are properties, so that an interface in another language sets its own.
class Switch : public Control {
public:
    static constexpr double kWidth = 79;
    static constexpr double kHeight = 27;

    explicit Switch(gfx::Rect frame = {});

    bool isOn() const { return m_on; }
    void setOn(bool on, bool animated = false);
    std::optional<gfx::Color> onTintColor() const { return m_onTint; }
    void setOnTintColor(std::optional<gfx::Color> color) { m_onTint = color; setNeedsDisplay(); }
    const std::string& onText() const { return m_onText; }
    void setOnText(const std::string& text) { m_onText = text; setNeedsDisplay(); }
    const std::string& offText() const { return m_offText; }
    void setOffText(const std::string& text) { m_offText = text; setNeedsDisplay(); }

    void drawRect(gfx::Context& context, gfx::Rect rect) override;

protected:
    void endTracking(Touch& touch, bool inside) override;

private:
    bool m_on = false;
    std::optional<gfx::Color> m_onTint;
    std::string m_onText = "ON";
    std::string m_offText = "OFF";
};

}

#pragma once

#include "Platform/UI/TextField.h"

#include <string>

// A text field that draws a grey completion after the typed text.
class AutoInputTextField : public ui::TextField {
public:
    explicit AutoInputTextField(gfx::Rect frame = {}) : ui::TextField(frame) { }

    const std::string& autoTextStr() const { return m_autoTextStr; }
    double x() const { return m_x; }
    // An empty suffix with x 0 clears the completion.
    void showAutoText(const std::string& suffix, double x);

    void drawRect(gfx::Context& context, gfx::Rect rect) override;

private:
    std::string m_autoTextStr;
    double m_x = 0;
};

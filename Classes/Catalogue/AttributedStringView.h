#pragma once

#include "Platform/Graphics/AttributedText.h"
#include "Platform/UI/View.h"

// Draws one attributed text from its top left, on white.
class AttributedStringView : public ui::View {
public:
    AttributedStringView(gfx::Rect frame, gfx::AttributedText text);

    const gfx::AttributedText& attributedString() const { return m_attributedString; }
    void drawRect(gfx::Context& context, gfx::Rect rect) override;

private:
    gfx::AttributedText m_attributedString;
};

#pragma once

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/View.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

using gfx::LineBreakMode;
using gfx::TextAlignment;

// One or more lines of text in one font and colour, vertically centred in the bounds like the
// tablet's label. Takes no touches unless user interaction is switched on. The label keeps its
// text layout from frame to frame and makes it again only when its text or style changes.
class Label : public View {
public:
    explicit Label(gfx::Rect frame = {});

    const std::string& text() const { return m_text; }
    virtual void setText(const std::string& text);
    const gfx::Font& font() const { return m_font; }
    void setFont(const gfx::Font& font);
    gfx::Color textColor() const { return m_textColor; }
    void setTextColor(gfx::Color color);
    std::optional<gfx::Color> highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(std::optional<gfx::Color> color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreak; }
    void setLineBreakMode(LineBreakMode mode);
    std::optional<gfx::Color> shadowColor() const { return m_shadowColor; }
    void setShadowColor(std::optional<gfx::Color> color);
    gfx::Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(gfx::Size offset);
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);
    // Padding inside the bounds (section headers use it).
    void setInsets(gfx::EdgeInsets insets);

    gfx::Size sizeThatFits(gfx::Size size) const override;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;
    // The rect the text is drawn in, within the given bounds.
    gfx::Rect textRectForBounds(gfx::Rect bounds) const;
    // The font after shrinking to fit, when that is on.
    gfx::Font effectiveFont() const;
    gfx::Color effectiveTextColor() const;

private:
    // The layout of the text in the font given, within the size given.
    const gfx::TextLayout& layout(const gfx::Font& font, gfx::Size size) const;

    std::string m_text;
    gfx::Font m_font;
    gfx::Color m_textColor{0, 0, 0, 1};
    std::optional<gfx::Color> m_highlightedTextColor;
    bool m_highlighted = false;
    bool m_enabled = true;
    TextAlignment m_alignment = TextAlignment::Left;
    int m_numberOfLines = 1;
    LineBreakMode m_lineBreak = LineBreakMode::TruncateTail;
    std::optional<gfx::Color> m_shadowColor;
    gfx::Size m_shadowOffset{0, -1};
    bool m_adjustsFontSize = false;
    double m_minimumFontSize = 0;
    gfx::EdgeInsets m_insets;
    mutable std::unique_ptr<gfx::TextLayout> m_layout;
};

}

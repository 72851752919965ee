#pragma once

#include "Platform/Graphics/AttributedText.h"
#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Rect.h"
#include "Platform/Graphics/Size.h"

#include <memory>
#include <string>
#include <vector>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoContext PangoContext;

namespace gfx {

class Context;

enum class TextAlignment { Left, Center, Right };
enum class LineBreakMode { WordWrap, CharWrap, Clip, TruncateHead, TruncateTail, TruncateMiddle };

// A text in one font laid out within a maximum size. Lines wrap at words (a word too long for a
// line breaks between characters), or between characters in CharWrap; the line break mode says
// what happens to the last line that is shown when the text does not fit: clipped, or truncated
// with "…" at its head, middle or tail. The lines shown are limited by the line limit (0: none)
// and by the height: only whole lines that fit are shown, and always at least one. A single-line
// layout that truncates keeps the whole text on its one line. Measuring and drawing give the same
// metrics on every surface and scale. The pango layouts made for measuring and for drawing are
// kept until the text's style or the size laid out in changes, so that a text kept from frame to
// frame is laid out once.
class TextLayout {
public:
    TextLayout(std::string text, Font font);
    // Runs keep their fonts and colours; the first run's font is the layout's font.
    explicit TextLayout(const AttributedText& text);
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    void setAlignment(TextAlignment alignment);
    void setLineBreakMode(LineBreakMode mode);
    void setNumberOfLines(int lines);
    // A width or height of 0 or less leaves that direction unbounded.
    void setMaximumSize(Size size) { m_maximumSize = size; }

    const std::string& text() const { return m_text; }
    const Font& font() const { return m_font; }
    TextAlignment alignment() const { return m_alignment; }
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    int numberOfLines() const { return m_numberOfLines; }

    // The size of the lines shown: the widest line's width and the lines' height.
    Size measure() const;
    int lineCount() const;
    // True when some of the text is not shown (lines cut off, or truncated with "…").
    bool isTruncated() const;

    // Caret positions are byte offsets into text(), on character boundaries, and places are in
    // the layout's own coordinates (as drawn at the origin).
    struct LineRange {
        size_t start;
        size_t end; // before the line's break, or its wrapping space
    };
    int lineOf(size_t index) const;
    LineRange lineRange(int line) const;
    Rect caretRect(size_t index) const;
    // The caret position nearest to the point.
    size_t indexAt(Point point) const;

    // Lines are placed from the rect's top, aligned within its width, which also bounds the lines.
    void draw(Context& context, const Rect& rect, const Color& color) const;

private:
    struct Result;
    struct Span {
        int start;
        int end;
        Font font;
        std::optional<Color> color;
    };
    Result layOut(PangoContext* context, Size maximumSize) const;
    const Result& measured() const;
    void forgetLayouts();

    std::string m_text;
    std::vector<Span> m_spans;
    Font m_font;
    TextAlignment m_alignment = TextAlignment::Left;
    LineBreakMode m_lineBreakMode = LineBreakMode::TruncateTail;
    int m_numberOfLines = 0;
    Size m_maximumSize;
    mutable std::unique_ptr<Result> m_measured;
    mutable std::unique_ptr<Result> m_drawn;
};

}

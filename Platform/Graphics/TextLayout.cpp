/*
 * Lays out text with Pango, to measure it, to map between byte indices and positions, and to draw
 * it. One routine, layOut(), does the work for both uses, and its results are kept in two caches:
 * one for the measuring context, which the queries share, and one for the context last drawn to. A
 * cached result is used again while its context and size still match, and the setters drop both
 * when a setting changes. Indices are byte offsets into the text as stored, after any mending of
 * its UTF-8.
 */
#include "Platform/Graphics/TextLayout.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/FontLibrary.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

namespace gfx {

namespace {

double fromPango(int v)
{
    return v / double(PANGO_SCALE);
}

int toPango(double v)
{
    // The cap keeps a huge size from overflowing int and leaves room for the tolerance layOut()
    // adds to a height.
    return static_cast<int>(std::min(v * PANGO_SCALE, double(INT_MAX / 2)));
}

bool truncates(LineBreakMode mode)
{
    return mode == LineBreakMode::TruncateHead || mode == LineBreakMode::TruncateMiddle
        || mode == LineBreakMode::TruncateTail;
}

PangoEllipsizeMode ellipsizeMode(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::TruncateHead:
        return PANGO_ELLIPSIZE_START;
    case LineBreakMode::TruncateMiddle:
        return PANGO_ELLIPSIZE_MIDDLE;
    case LineBreakMode::TruncateTail:
        return PANGO_ELLIPSIZE_END;
    default:
        return PANGO_ELLIPSIZE_NONE;
    }
}

// Bottom edge of each line, in pango units from the layout's top.
std::vector<int> lineBottoms(PangoLayout* layout)
{
    std::vector<int> bottoms;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    // A layout has at least one line, even for empty text, so the list is never empty. The bottoms
    // rise from line to line, which the binary search in layOut() relies on.
    do {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        bottoms.push_back(logical.y + logical.height);
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return bottoms;
}

}

// Owns one reference to its layout. It can be moved but not copied, so the reference is given up
// once.
struct TextLayout::Result {
    PangoLayout* layout = nullptr;
    int shownLines = 0;
    bool truncated = false;
    Size size;
    // What it was laid out for: the size and the context as it was then.
    Size maximumSize;
    // Not owned: kept only to compare with the context of a later call.
    PangoContext* context = nullptr;
    guint serial = 0;

    Result() = default;
    Result(Result&& o) noexcept
        : layout(std::exchange(o.layout, nullptr)), shownLines(o.shownLines), truncated(o.truncated), size(o.size),
          maximumSize(o.maximumSize), context(o.context), serial(o.serial) {}

    bool isFor(PangoContext* c, Size s) const
    {
        // The pointer alone is not enough: Pango changes a context's serial when its settings
        // change, and the lines may then break elsewhere.
        return context == c && serial == pango_context_get_serial(c) && maximumSize.width == s.width &&
               maximumSize.height == s.height;
    }
    ~Result()
    {
        if (layout)
            g_object_unref(layout);
    }
};

TextLayout::TextLayout(std::string text, Font font)
    : m_text(std::move(text))
    , m_font(std::move(font))
{
    m_lineBreakMode = LineBreakMode::WordWrap;
    // Pango needs valid UTF-8. Mending can change the length, since a bad byte becomes a
    // three-byte replacement character.
    if (!g_utf8_validate(m_text.data(), static_cast<gssize>(m_text.size()), nullptr)) {
        gchar* valid = g_utf8_make_valid(m_text.data(), static_cast<gssize>(m_text.size()));
        m_text = valid;
        g_free(valid);
    }
}

TextLayout::TextLayout(const AttributedText& text)
    : TextLayout(text.string(), text.isEmpty() ? Font() : text.runs().front().font)
{
    // Runs are valid UTF-8 each or were mended as a whole; only keep spans when the text is intact.
    if (m_text != text.string())
        return;
    // Spans are half-open byte ranges laid end to end: runs of 2 and 3 bytes give 0 to 2 and 2 to
    // 5.
    int offset = 0;
    for (const auto& run : text.runs()) {
        int end = offset + static_cast<int>(run.text.size());
        m_spans.push_back({offset, end, run.font, run.color});
        offset = end;
    }
}

TextLayout::~TextLayout() = default;

void TextLayout::setAlignment(TextAlignment alignment)
{
    // The alignment is not part of what isFor() compares, so a result made with the old one has to
    // be dropped here. The other setters do the same.
    if (m_alignment != alignment)
        forgetLayouts();
    m_alignment = alignment;
}

void TextLayout::setLineBreakMode(LineBreakMode mode)
{
    if (m_lineBreakMode != mode)
        forgetLayouts();
    m_lineBreakMode = mode;
}

void TextLayout::setNumberOfLines(int lines)
{
    // Zero means no limit, and negative counts are stored as zero before the comparison, so going
    // from 0 to -1 keeps the caches.
    lines = lines < 0 ? 0 : lines;
    if (m_numberOfLines != lines)
        forgetLayouts();
    m_numberOfLines = lines;
}

void TextLayout::forgetLayouts()
{
    m_measured.reset();
    m_drawn.reset();
}

// Sets up the text, fonts, colours and width, lets Pango break the lines, then works out how many
// of them may be shown from the line limit and the height. If a truncating mode loses lines that
// way, the layout is ellipsized to the height of the shown ones and its lines are read again. The
// size returned covers the shown lines only. A width or height of zero or less means no bound in
// that direction.
TextLayout::Result TextLayout::layOut(PangoContext* context, Size maximumSize) const
{
    double width = maximumSize.width;
    Result r;
    r.layout = pango_layout_new(context);
    r.maximumSize = maximumSize;
    r.context = context;
    // Empty text gives a zero size and no shown lines, but still a layout, which the caret and
    // index queries need.
    if (m_text.empty()) {
        r.serial = pango_context_get_serial(context);
        return r;
    }
    PangoLayout* layout = r.layout;
    pango_layout_set_text(layout, m_text.data(), static_cast<int>(m_text.size()));
    pango_layout_set_font_description(layout, m_font.description());
    if (!m_spans.empty()) {
        PangoAttrList* attributes = pango_attr_list_new();
        for (const auto& span : m_spans) {
            PangoAttribute* font = pango_attr_font_desc_new(span.font.description());
            font->start_index = static_cast<guint>(span.start);
            font->end_index = static_cast<guint>(span.end);
            // The list takes over the attribute, so it is not freed here; font stays readable
            // below because the list keeps it alive.
            pango_attr_list_insert(attributes, font);
            // A span without a colour takes the one draw() sets as the cairo source.
            if (span.color) {
                // Maps 0 to 1 onto 0 to 65535, rounded: 0.5 gives 32768. Clamping first keeps
                // values out of range from wrapping round.
                auto channel = [](double v) { return static_cast<guint16>(std::clamp(v, 0.0, 1.0) * 65535 + 0.5); };
                PangoAttribute* colour = pango_attr_foreground_new(channel(span.color->red), channel(span.color->green),
                                                                   channel(span.color->blue));
                colour->start_index = font->start_index;
                colour->end_index = font->end_index;
                pango_attr_list_insert(attributes, colour);
                PangoAttribute* alpha = pango_attr_foreground_alpha_new(channel(span.color->alpha));
                alpha->start_index = font->start_index;
                alpha->end_index = font->end_index;
                pango_attr_list_insert(attributes, alpha);
            }
        }
        pango_layout_set_attributes(layout, attributes);
        // The layout holds its own reference to the list, so ours is let go.
        pango_attr_list_unref(attributes);
    }
    pango_layout_set_alignment(layout, m_alignment == TextAlignment::Center ? PANGO_ALIGN_CENTER
                                       : m_alignment == TextAlignment::Right ? PANGO_ALIGN_RIGHT
                                                                             : PANGO_ALIGN_LEFT);
    bool bounded = width > 0;
    if (bounded) {
        pango_layout_set_width(layout, toPango(width));
        // In every mode but CharWrap, a word is broken inside only when it does not fit on a line
        // by itself.
        pango_layout_set_wrap(layout, m_lineBreakMode == LineBreakMode::CharWrap ? PANGO_WRAP_CHAR : PANGO_WRAP_WORD_CHAR);
    }
    // A single truncating line is ellipsized from the start (a height of 0 is one line for the
    // whole text), rather than laid out wrapped and then again.
    bool singleLine = bounded && truncates(m_lineBreakMode) && m_numberOfLines == 1;
    if (singleLine) {
        pango_layout_set_ellipsize(layout, ellipsizeMode(m_lineBreakMode));
        pango_layout_set_height(layout, 0);
    }

    std::vector<int> bottoms = lineBottoms(layout);
    int lines = static_cast<int>(bottoms.size());
    int shown = m_numberOfLines > 0 ? std::min(m_numberOfLines, lines) : lines;
    if (maximumSize.height > 0) {
        // A small tolerance, so that a height measured earlier holds its own lines.
        int limit = toPango(maximumSize.height) + PANGO_SCALE / 64;
        // Counts the lines whose bottom is within the limit: with bottoms at 20, 40 and 60 points
        // and a height of 45, two fit. The first line is shown even when it is too tall.
        int fitting = static_cast<int>(std::upper_bound(bottoms.begin(), bottoms.end(), limit) - bottoms.begin());
        shown = std::min(shown, std::max(1, fitting));
    }

    if (shown < lines) {
        r.truncated = true;
        if (truncates(m_lineBreakMode) && bounded && !singleLine) {
            pango_layout_set_ellipsize(layout, ellipsizeMode(m_lineBreakMode));
            // A positive height makes Pango ellipsize at the last line that fits, so the bottom of
            // the last shown line is passed. The new layout may have other line heights or fewer
            // lines, hence the second reading.
            pango_layout_set_height(layout, bottoms[shown - 1]);
            bottoms = lineBottoms(layout);
            shown = std::min(shown, static_cast<int>(bottoms.size()));
        }
    }
    if (bounded && truncates(m_lineBreakMode) && shown == lines && lines == 1 && !singleLine) {
        pango_layout_set_ellipsize(layout, ellipsizeMode(m_lineBreakMode));
        pango_layout_set_height(layout, bottoms[0]);
    }
    // Catches a line shortened by an ellipsis when no whole line was dropped, which the count
    // above cannot see.
    if (pango_layout_is_ellipsized(layout))
        r.truncated = true;
    if (singleLine) {
        // The one line ends at the first line break: the text after it is not shown.
        PangoLayoutLine* line = pango_layout_get_line_readonly(layout, 0);
        // For "one\ntwo" the line ends at byte 3 of 7, so the text counts as truncated though no
        // ellipsis was needed for the width.
        if (line && line->start_index + line->length < static_cast<int>(m_text.size()))
            r.truncated = true;
    }

    r.shownLines = shown;
    // Lines left out do not count, so a long hidden line does not widen the result.
    double widest = 0;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    for (int i = 0; i < shown; ++i) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        widest = std::max(widest, fromPango(logical.width));
        if (!pango_layout_iter_next_line(iter))
            break;
    }
    pango_layout_iter_free(iter);
    if (bounded)
        widest = std::min(widest, width);
    r.size = {widest, m_text.empty() ? 0 : fromPango(bottoms[shown - 1])};
    if (m_text.empty())
        r.size.width = 0;
    r.serial = pango_context_get_serial(context);
    return r;
}

const TextLayout::Result& TextLayout::measured() const
{
    PangoContext* context = FontLibrary::measuringContext();
    // m_maximumSize is checked here on each call, so a change to it needs no call to
    // forgetLayouts(). The reference returned holds only until the result is replaced or dropped.
    if (!m_measured || !m_measured->isFor(context, m_maximumSize))
        m_measured = std::make_unique<Result>(layOut(context, m_maximumSize));
    return *m_measured;
}

Size TextLayout::measure() const
{
    return measured().size;
}

int TextLayout::lineCount() const
{
    return measured().shownLines;
}

bool TextLayout::isTruncated() const
{
    return measured().truncated;
}

int TextLayout::lineOf(size_t index) const
{
    int line = 0;
    int x = 0;
    // Zero asks for the leading edge of the character; an index past the end is taken as the end
    // of the text.
    pango_layout_index_to_line_x(measured().layout, static_cast<int>(std::min(index, m_text.size())), 0, &line, &x);
    return line;
}

TextLayout::LineRange TextLayout::lineRange(int line) const
{
    PangoLayoutLine* found = pango_layout_get_line_readonly(measured().layout, line);
    // A line number out of range gives an empty range at the end of the text.
    if (!found)
        return {m_text.size(), m_text.size()};
    size_t start = static_cast<size_t>(found->start_index);
    size_t end = std::min(m_text.size(), start + static_cast<size_t>(found->length));
    // A wrapped line ends on the space it wrapped at; End stops before it so the caret stays on
    // the line instead of moving to the start of the next.
    if (end > start && end < m_text.size() && m_text[end] != '\n' && m_text[end - 1] == ' ')
        --end;
    while (end > start && (m_text[end - 1] == '\n' || m_text[end - 1] == '\r'))
        --end;
    return {start, end};
}

Rect TextLayout::caretRect(size_t index) const
{
    PangoRectangle strong;
    // Only the strong cursor is asked for, the one for text in the base direction. The result has
    // no width and is relative to the layout's top left.
    pango_layout_get_cursor_pos(measured().layout, static_cast<int>(std::min(index, m_text.size())), &strong, nullptr);
    return {fromPango(strong.x), fromPango(strong.y), 0, fromPango(strong.height)};
}

size_t TextLayout::indexAt(Point point) const
{
    int index = 0;
    int trailing = 0;
    pango_layout_xy_to_index(measured().layout, toPango(point.x), toPango(point.y), &index, &trailing);
    const char* p = m_text.data() + std::min(static_cast<size_t>(index), m_text.size());
    const char* end = m_text.data() + m_text.size();
    // Pango gives the start of the character hit and how many characters to step past when the
    // point is on its trailing side. On the right half of a two-byte "é" at 0 that is index 0 and
    // trailing 1, so the result is 2.
    for (; trailing > 0 && p < end; --trailing)
        p = g_utf8_find_next_char(p, end) ? g_utf8_find_next_char(p, end) : end;
    return static_cast<size_t>(p - m_text.data());
}

void TextLayout::draw(Context& context, const Rect& rect, const Color& color) const
{
    if (m_text.empty() || color.isClear())
        return;
    cairo_t* cr = context.cairo();
    PangoContext* pango = FontLibrary::drawingContext(cr);
    // A side of the rect that is zero or less falls back to the maximum size, so a caller can give
    // just a position.
    Size bounds{rect.width() > 0 ? rect.width() : m_maximumSize.width,
                rect.height() > 0 ? rect.height() : m_maximumSize.height};
    if (!m_drawn || !m_drawn->isFor(pango, bounds))
        m_drawn = std::make_unique<Result>(layOut(pango, bounds));
    const Result& r = *m_drawn;

    cairo_save(cr);
    cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
    PangoLayoutIter* iter = pango_layout_get_iter(r.layout);
    // Stops at shownLines because the layout still holds the lines past the limit when the mode
    // does not truncate.
    for (int i = 0; i < r.shownLines; ++i) {
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(iter, nullptr, &logical);
        int baseline = pango_layout_iter_get_baseline(iter);
        // Pango draws a line from the left end of its baseline, not its top. logical.x carries the
        // shift for centred or right-aligned text.
        cairo_move_to(cr, rect.x() + fromPango(logical.x), rect.y() + fromPango(baseline));
        pango_cairo_show_layout_line(cr, pango_layout_iter_get_line_readonly(iter));
        if (!pango_layout_iter_next_line(iter))
            break;
    }
    pango_layout_iter_free(iter);
    cairo_restore(cr);
}

}

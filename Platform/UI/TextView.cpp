/*
 * Edits and draws a scrolling text whose caret is a byte offset, while the ranges shown to the
 * delegate count characters. Typing, deleting, cutting and pasting all end in replace, which asks
 * the delegate, changes the text, moves the caret, measures again, reports the change and scrolls.
 * The input method's composition stays outside the text and is only spliced in at the caret for
 * measuring and drawing. The keyboard entry points do nothing until the view has become first
 * responder.
 */
#include "Platform/UI/TextView.h"

#include "Platform/Graphics/Context.h"
#include "Platform/UI/Paint.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/TextDrawing.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {
constexpr double kInset = 8;
const gfx::Color kCaret = gfx::Color::rgb255(66, 107, 242);
const gfx::Color kSelection = gfx::Color::rgb255(66, 107, 242).withAlpha(0.3);
}

TextView::TextView(gfx::Rect frame) : ScrollView(frame), m_font(gfx::Font::systemFont(17))
{
    setBackgroundColor(gfx::Color{1, 1, 1, 1});
    setShowsHorizontalScrollIndicator(false);
}

void TextView::setText(const std::string& text)
{
    m_text = text;
    // The old offset could lie past the new text or inside one of its characters.
    m_caret = m_text.size();
    m_allSelected = false;
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setFont(const gfx::Font& font)
{
    m_font = font;
    updateContentSize();
    setNeedsDisplay();
}

void TextView::setTextColor(gfx::Color color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void TextView::setTextAlignment(gfx::TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable && isFirstResponder())
        resignFirstResponder();
}

void TextView::setDelegate(const std::weak_ptr<TextViewDelegate>& delegate)
{
    m_textDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

std::string TextView::shownText() const
{
    // With text "abcd", caret 2 and composition "xy" this gives "abxycd". The caret must not lie
    // past the text, as substr would throw.
    return m_marked.empty() ? m_text : m_text.substr(0, m_caret) + m_marked + m_text.substr(m_caret);
}

std::unique_ptr<gfx::TextLayout> TextView::shownLayout() const
{
    auto layout = std::make_unique<gfx::TextLayout>(shownText(), m_font);
    layout->setAlignment(m_alignment);
    layout->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    layout->setNumberOfLines(0);
    layout->setMaximumSize({std::max(1.0, bounds().size.width - 2 * kInset), 0});
    return layout;
}

void TextView::setCaretPosition(size_t position)
{
    // For a three-byte character in bytes 4 to 6, position 6 steps back to 4; a position past the
    // text becomes its end.
    position = std::min(position, m_text.size());
    // Back to the start of the character it falls in.
    while (position > 0 && position < m_text.size() && (static_cast<unsigned char>(m_text[position]) & 0xC0) == 0x80)
        --position;
    m_caret = position;
    m_allSelected = false;
    setNeedsDisplay();
}

void TextView::scrollCaretToVisible()
{
    gfx::Rect caret = caretRect();
    gfx::Point offset = contentOffset();
    double height = bounds().size.height;
    // The inset stays free beyond the caret: in a view 100 high, a caret whose bottom is at 150
    // gives the offset 150 + 8 - 100 = 58.
    if (caret.minY() < offset.y)
        offset.y = caret.minY() - kInset;
    else if (caret.maxY() > offset.y + height)
        offset.y = caret.maxY() + kInset - height;
    gfx::Point max = maximumContentOffset();
    // The inner max keeps the upper limit from falling below 0, which std::clamp does not allow.
    setContentOffset({offset.x, std::clamp(offset.y, 0.0, std::max(0.0, max.y))});
}

void TextView::updateContentSize()
{
    gfx::Rect b = bounds();
    std::string shown = shownText();
    double width = std::max(1.0, b.size.width - 2 * kInset);
    if (!m_measured || m_measured->text != shown || !(m_measured->font == m_font) || m_measured->alignment != m_alignment
        || m_measured->width != width) {
        TextStyle style{m_font, m_alignment, 0, gfx::LineBreakMode::WordWrap};
        gfx::Size size = measureText(shown, style, width);
        // The text is moved into the cache here, so shown must not be read afterwards.
        m_measured = Measured{std::move(shown), m_font, m_alignment, width, size};
    }
    // A text 300 high gives 316 with both insets; a short one still fills the view's height.
    setContentSize({b.size.width, std::max(b.size.height, m_measured->size.height + 2 * kInset)});
}

void TextView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // A new width changes the line breaks and with them the height of the text.
    updateContentSize();
}

bool TextView::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto d = m_textDelegate.lock()) {
        if (!d->textViewShouldBeginEditing(*this))
            return false;
    }
    return Responder::becomeFirstResponder();
}

bool TextView::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (auto d = m_textDelegate.lock()) {
        // The delegate can refuse only while the view is in a window: when the view is taken out
        // of it, propagateWindowChange must be able to end the editing.
        if (window() && !d->textViewShouldEndEditing(*this))
            return false;
    }
    return Responder::resignFirstResponder();
}

void TextView::didBecomeFirstResponder()
{
    m_editing = true;
    setNeedsDisplay();
    if (auto d = m_textDelegate.lock())
        d->textViewDidBeginEditing(*this);
}

void TextView::didResignFirstResponder()
{
    m_editing = false;
    m_allSelected = false;
    // The composition was never part of m_text, so clearing it discards it.
    m_marked.clear();
    setNeedsDisplay();
    if (auto d = m_textDelegate.lock())
        d->textViewDidEndEditing(*this);
}

bool TextView::replace(TextRange range, const std::string& text)
{
    // The delegate may let go of the view during its calls; this reference keeps it alive to the
    // end of the method.
    auto keep = sharedFromThis();
    if (auto d = m_textDelegate.lock()) {
        if (!d->shouldChangeTextInRange(*this, range, text))
            return false;
    }
    m_text = replacingCharacters(m_text, range, text);
    // The caret ends behind the new text: replacing {2, 1} in "abcd" by "xy" gives "abxyd" and the
    // caret 2 + 2 = 4.
    m_caret = std::min(byteOffset(m_text, range.location) + text.size(), m_text.size());
    m_allSelected = false;
    updateContentSize();
    setNeedsDisplay();
    if (auto d = m_textDelegate.lock())
        d->textViewDidChange(*this);
    // Comes after the delegate's call, in which the text or the caret may have changed again.
    scrollCaretToVisible();
    return true;
}

void TextView::insertText(const std::string& text)
{
    if (!m_editing || text.empty())
        return;
    // Committed text takes the place of the composition, which must be gone before replace
    // measures the shown text.
    m_marked.clear();
    // The caret counts bytes and the range counts characters: behind a single two-byte character,
    // caret 2 becomes location 1.
    size_t at = characterCount(m_text.substr(0, m_caret));
    replace(m_allSelected ? TextRange{0, characterCount(m_text)} : TextRange{at, 0}, text);
}

void TextView::deleteBackward()
{
    if (!m_editing || m_text.empty())
        return;
    size_t at = characterCount(m_text.substr(0, m_caret));
    if (m_allSelected)
        replace({0, characterCount(m_text)}, "");
    else if (at > 0)
        replace({at - 1, 1}, "");
}

void TextView::setMarkedText(const std::string& text)
{
    if (!m_editing)
        return;
    m_marked = text;
    // A composition can add lines before it is committed, so the content size has to follow it.
    updateContentSize();
    setNeedsDisplay();
}

void TextView::pressKey(Key key)
{
    if (!m_editing)
        return;
    switch (key) {
    case Key::Return:
        insertText("\n");
        break;
    case Key::Backspace:
        deleteBackward();
        break;
    case Key::Delete:
        // Delete removes the character after the caret, which stays in place; with everything
        // selected it does the same as Backspace.
        if (m_allSelected)
            deleteBackward();
        else if (m_caret < m_text.size()) {
            size_t at = characterCount(m_text.substr(0, m_caret));
            replace({at, 1}, "");
        }
        break;
    case Key::SelectAll:
        // An empty text never counts as selected, so Copy and Cut then leave the pasteboard alone.
        m_allSelected = !m_text.empty();
        setNeedsDisplay();
        break;
    case Key::Copy:
    case Key::Cut:
        if (!m_allSelected)
            break;
        // Copied before the cut, so the text is on the pasteboard even when the delegate refuses
        // the removal.
        Pasteboard::setString(m_text);
        if (key == Key::Cut)
            replace({0, characterCount(m_text)}, "");
        break;
    case Key::Paste:
        insertText(Pasteboard::string());
        break;
    case Key::Left:
    case Key::Right:
    case Key::Up:
    case Key::Down:
    case Key::Home:
    case Key::End:
        // Must come before caretForKey: without a composition the shown text equals m_text, and
        // offsets from the layout are valid in both.
        m_marked.clear();
        // caretForKey still sees the selection, which setCaretPosition then clears.
        setCaretPosition(caretForKey(key));
        updateContentSize();
        scrollCaretToVisible();
        break;
    case Key::Tab:
    case Key::BackTab:
    case Key::Escape:
        break;
    }
}

size_t TextView::caretForKey(Key key) const
{
    size_t count = characterCount(m_text);
    size_t at = characterCount(m_text.substr(0, m_caret));
    // Left and Right leave a full selection at its start or end instead of moving by one
    // character.
    if (m_allSelected && (key == Key::Left || key == Key::Right))
        return key == Key::Left ? 0 : m_text.size();
    switch (key) {
    case Key::Left:
        return byteOffset(m_text, at > 0 ? at - 1 : 0);
    case Key::Right:
        return byteOffset(m_text, std::min(at + 1, count));
    default:
        break;
    }
    if (m_text.empty())
        return 0;
    auto layout = shownLayout();
    int line = layout->lineOf(m_caret);
    if (key == Key::Home)
        return layout->lineRange(line).start;
    if (key == Key::End)
        return layout->lineRange(line).end;
    // Up and Down keep the caret's x on the laid-out line above or below; past the first or last
    // line they go to the text's start or end.
    int target = key == Key::Up ? line - 1 : line + 1;
    if (target < 0)
        return 0;
    if (target >= layout->lineCount())
        return m_text.size();
    // The point to look up combines the old caret's x with the middle height of the target line.
    gfx::Rect caret = layout->caretRect(m_caret);
    gfx::Rect first = layout->caretRect(layout->lineRange(target).start);
    // A point past a wrapped line's end lands at the next line's start: keep to the line itself.
    gfx::TextLayout::LineRange range = layout->lineRange(target);
    return std::clamp(layout->indexAt({caret.minX(), first.midY()}), range.start, std::max(range.start, range.end));
}

gfx::Rect TextView::caretRect() const
{
    double lh = lineHeight(m_font);
    std::string shown = shownText();
    // An empty text is not laid out; the caret then stands at the insets with the height of one
    // line.
    if (shown.empty())
        return {kInset, kInset, 2, lh};
    auto layout = shownLayout();
    // The composition starts at m_caret in the shown text, so the caret stands behind its last
    // byte.
    gfx::Rect caret = layout->caretRect(m_caret + m_marked.size());
    double width = std::max(1.0, bounds().size.width - 2 * kInset);
    // The layout knows nothing of the insets, so they are added here; x is held within the
    // wrapping width.
    return {kInset + std::clamp(caret.minX(), 0.0, width), kInset + caret.minY(), 2, caret.size.height > 0 ? caret.size.height : lh};
}

void TextView::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect b = bounds();
    TextStyle style{m_font, m_alignment, 0, gfx::LineBreakMode::WordWrap};
    double width = std::max(1.0, b.size.width - 2 * kInset);
    std::string shown = shownText();
    gfx::Rect area{kInset, kInset, width, std::max(contentSize().height, b.size.height) - kInset};
    // Filled before the text is drawn, so that the letters lie on top of the selection.
    if (m_editing && m_allSelected)
        paint::fillRect(context, {kInset, kInset, width, measureText(m_text, style, width).height}, kSelection);
    drawText(context, shown, style, area, m_textColor);
    if (!m_editing)
        return;
    paint::fillRect(context, caretRect(), kCaret);
}

void TextView::touchesEnded(const TouchList& touches, const Event& event)
{
    // A refusal by the delegate does not keep the touch from the base class, which handles its end
    // either way.
    if (m_editable && !m_editing)
        becomeFirstResponder();
    ScrollView::touchesEnded(touches, event);
}

}

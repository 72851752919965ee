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

void TextView::updateContentSize()
{
    gfx::Rect b = bounds();
    std::string shown = m_text + m_marked;
    double width = std::max(1.0, b.size.width - 2 * kInset);
    if (!m_measured || m_measured->text != shown || !(m_measured->font == m_font) || m_measured->alignment != m_alignment
        || m_measured->width != width) {
        TextStyle style{m_font, m_alignment, 0, gfx::LineBreakMode::WordWrap};
        gfx::Size size = measureText(shown, style, width);
        m_measured = Measured{std::move(shown), m_font, m_alignment, width, size};
    }
    setContentSize({b.size.width, std::max(b.size.height, m_measured->size.height + 2 * kInset)});
}

void TextView::layoutSubviews()
{
    ScrollView::layoutSubviews();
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
    m_marked.clear();
    setNeedsDisplay();
    if (auto d = m_textDelegate.lock())
        d->textViewDidEndEditing(*this);
}

bool TextView::replace(TextRange range, const std::string& text)
{
    auto keep = sharedFromThis();
    if (auto d = m_textDelegate.lock()) {
        if (!d->shouldChangeTextInRange(*this, range, text))
            return false;
    }
    m_text = replacingCharacters(m_text, range, text);
    m_allSelected = false;
    updateContentSize();
    setNeedsDisplay();
    if (auto d = m_textDelegate.lock())
        d->textViewDidChange(*this);
    gfx::Point max = maximumContentOffset();
    setContentOffset({contentOffset().x, max.y});
    return true;
}

void TextView::insertText(const std::string& text)
{
    if (!m_editing || text.empty())
        return;
    m_marked.clear();
    size_t count = characterCount(m_text);
    replace(m_allSelected ? TextRange{0, count} : TextRange{count, 0}, text);
}

void TextView::deleteBackward()
{
    size_t count = characterCount(m_text);
    if (!m_editing || count == 0)
        return;
    replace(m_allSelected ? TextRange{0, count} : TextRange{count - 1, 1}, "");
}

void TextView::setMarkedText(const std::string& text)
{
    if (!m_editing)
        return;
    m_marked = text;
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
    case Key::Delete:
        deleteBackward();
        break;
    case Key::SelectAll:
        m_allSelected = !m_text.empty();
        setNeedsDisplay();
        break;
    case Key::Copy:
    case Key::Cut:
        if (!m_allSelected)
            break;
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
        // The caret stays at the end; moving it only drops the selection.
        m_allSelected = false;
        setNeedsDisplay();
        break;
    case Key::Tab:
    case Key::BackTab:
    case Key::Escape:
        break;
    }
}

gfx::Rect TextView::caretRect() const
{
    gfx::Rect b = bounds();
    TextStyle style{m_font, m_alignment, 0, gfx::LineBreakMode::WordWrap};
    double width = std::max(1.0, b.size.width - 2 * kInset);
    std::string shown = m_text + m_marked;
    double lh = lineHeight(m_font);
    gfx::Size all = measureText(shown.empty() ? " " : shown, style, width);
    size_t lastBreak = shown.rfind('\n');
    std::string lastLine = lastBreak == std::string::npos ? shown : shown.substr(lastBreak + 1);
    double lineWidth = measureText(lastLine, TextStyle{m_font, m_alignment, 1, gfx::LineBreakMode::Clip}, 1e9).width;
    double y = kInset + (shown.empty() ? 0 : all.height - lh);
    if (!shown.empty() && shown.back() == '\n') {
        y = kInset + all.height;
        lineWidth = 0;
    }
    double x = kInset + std::min(width, lineWidth > width ? std::fmod(lineWidth, width) : lineWidth);
    return {x, y, 2, lh};
}

void TextView::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect b = bounds();
    TextStyle style{m_font, m_alignment, 0, gfx::LineBreakMode::WordWrap};
    double width = std::max(1.0, b.size.width - 2 * kInset);
    std::string shown = m_text + m_marked;
    gfx::Rect area{kInset, kInset, width, std::max(contentSize().height, b.size.height) - kInset};
    if (m_editing && m_allSelected)
        paint::fillRect(context, {kInset, kInset, width, measureText(m_text, style, width).height}, kSelection);
    drawText(context, shown, style, area, m_textColor);
    if (!m_editing)
        return;
    // The caret follows the end of the text.
    paint::fillRect(context, caretRect(), kCaret);
}

void TextView::touchesEnded(const TouchList& touches, const Event& event)
{
    if (m_editable && !m_editing)
        becomeFirstResponder();
    ScrollView::touchesEnded(touches, event);
}

}

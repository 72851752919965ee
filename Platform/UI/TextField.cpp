/*
 * Keeps one line of text with a caret, a selection and the input method's unfinished text, and
 * edits and draws them. Typing, deleting, cutting and pasting come together in replace(), which
 * asks the delegate, changes the text, places the caret and sends EditingChanged. Keys and text
 * are ignored unless m_editing is set, which happens between didBecomeFirstResponder() and
 * didResignFirstResponder(). Caret and selection count characters, so they are turned into byte
 * offsets before a string is cut. Drawing, caret placement and hit testing share
 * textRectForBounds(), whose width depends on the border, the side views and the clear button.
 */
#include "Platform/UI/TextField.h"

#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/TextDrawing.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

const gfx::Color kCaret = gfx::Color::rgb255(66, 107, 242);
const gfx::Color kPlaceholder = gfx::Color::white(0.7);
const gfx::Color kSelection = gfx::Color::rgb255(66, 107, 242).withAlpha(0.3);
constexpr double kClearSize = 19;

// Gives one dot for each character, so a caret or selection index means the same in the dots as in
// the text. Byte offsets differ, since a dot takes three bytes in UTF-8, and must be computed on
// the string that is shown.
std::string bullets(size_t count)
{
    std::string result;
    for (size_t i = 0; i < count; ++i)
        result += "\u25CF";
    return result;
}

// Width of the text on one unbroken line: 1e9 is past the point where measureText() drops the
// limit.
double textWidth(const std::string& text, const gfx::Font& font)
{
    return measureText(text, TextStyle{font, gfx::TextAlignment::Left, 1, gfx::LineBreakMode::Clip}, 1e9).width;
}

}

TextField::TextField(gfx::Rect frame) : Control(frame), m_font(gfx::Font::systemFont(17))
{
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
}

// The caret goes to the end and the selection is dropped, because positions in the old text may
// lie past the end of the new one.
void TextField::setText(const std::string& text)
{
    m_text = text;
    m_caret = characterCount(m_text);
    m_selection = {};
    setNeedsDisplay();
}

void TextField::setPlaceholder(const std::string& placeholder)
{
    m_placeholder = placeholder;
    setNeedsDisplay();
}

void TextField::setFont(const gfx::Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void TextField::setTextColor(gfx::Color color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void TextField::setTextAlignment(gfx::TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    m_borderStyle = style;
    setNeedsDisplay();
}

void TextField::setBackground(std::shared_ptr<gfx::Image> image)
{
    m_background = std::move(image);
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    m_clearButtonMode = mode;
    setNeedsDisplay();
}

void TextField::setAdjustsFontSizeToFitWidth(bool on)
{
    m_adjustsFontSize = on;
    setNeedsDisplay();
}

// A size of 0 or less makes effectiveFont() use the font's own size as the minimum, so nothing
// shrinks even with the adjusting turned on.
void TextField::setMinimumFontSize(double size)
{
    m_minimumFontSize = size;
    setNeedsDisplay();
}

// Only what is shown and what can be copied changes; m_text keeps the real characters.
void TextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    setNeedsDisplay();
}

void TextField::setLeftView(const std::shared_ptr<View>& view, TextFieldViewMode mode)
{
    m_leftMode = mode;
    replaceSideView(m_leftView, view);
}

void TextField::setRightView(const std::shared_ptr<View>& view, TextFieldViewMode mode)
{
    m_rightMode = mode;
    replaceSideView(m_rightView, view);
}

// Takes the member itself by reference, so the old view leaves the field before the new one
// replaces it. A null view just empties the slot.
void TextField::replaceSideView(std::shared_ptr<View>& slot, const std::shared_ptr<View>& view)
{
    if (slot)
        slot->removeFromSuperview();
    slot = view;
    if (view)
        addSubview(view);
    setNeedsLayout();
}

void TextField::setCaretPosition(size_t position)
{
    // Positions past the end are clamped, so callers such as the Right key can add 1 without
    // checking.
    m_caret = std::min(position, characterCount(m_text));
    m_selection = {};
    setNeedsDisplay();
}

void TextField::moveCaret(size_t position)
{
    setCaretPosition(position);
}

TextRange TextField::editRange() const
{
    return m_selection.length > 0 ? m_selection : TextRange{m_caret, 0};
}

void TextField::copySelection()
{
    // A password never leaves its field.
    if (m_secure || m_selection.length == 0)
        return;
    // The selection counts characters while substr() counts bytes; the two differ as soon as the
    // text holds a character outside ASCII.
    size_t from = byteOffset(m_text, m_selection.location);
    size_t to = byteOffset(m_text, m_selection.location + m_selection.length);
    Pasteboard::setString(m_text.substr(from, to - from));
}

std::string TextField::displayedText() const
{
    if (m_text.empty())
        return m_placeholder;
    return m_secure ? bullets(characterCount(m_text)) : m_text;
}

bool TextField::canBecomeFirstResponder() const
{
    return isEnabled() && !isHidden();
}

// Asking again while already first responder succeeds without asking the delegate a second time.
// The editing state itself is set up in didBecomeFirstResponder().
bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto delegate = m_delegate.lock()) {
        if (!delegate->textFieldShouldBeginEditing(*this))
            return false;
    }
    return Responder::becomeFirstResponder();
}

bool TextField::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    if (auto delegate = m_delegate.lock()) {
        // The delegate can refuse only while the field is in a window; a field already taken out
        // of one resigns without being asked.
        if (window() && !delegate->textFieldShouldEndEditing(*this))
            return false;
    }
    return Responder::resignFirstResponder();
}

void TextField::didBecomeFirstResponder()
{
    // The action handlers and the delegate may drop the last reference to the field; this one
    // keeps it alive until the method returns.
    auto keep = sharedFromThis();
    // Set before the event and the delegate call, so that both find isEditing() true and may
    // already insert text.
    m_editing = true;
    if (m_clearsOnBeginEditing)
        m_text.clear();
    m_caret = characterCount(m_text);
    setNeedsDisplay();
    sendActionsForControlEvents(EditingDidBegin);
    if (auto delegate = m_delegate.lock())
        delegate->textFieldDidBeginEditing(*this);
}

void TextField::didResignFirstResponder()
{
    auto keep = sharedFromThis();
    m_editing = false;
    // Unfinished input method text is thrown away, not added to the text.
    m_marked.clear();
    m_selection = {};
    setNeedsDisplay();
    sendActionsForControlEvents(EditingDidEnd);
    if (auto delegate = m_delegate.lock())
        delegate->textFieldDidEndEditing(*this);
}

// Swaps the characters of the range for the replacement and puts the caret behind it. In "hello",
// the range {1, 2} replaced by "X" gives "hXlo" with the caret at 2. When the delegate refuses,
// text, caret and selection stay as they were and no event is sent.
bool TextField::replace(TextRange range, const std::string& replacement)
{
    auto keep = sharedFromThis();
    if (auto delegate = m_delegate.lock()) {
        if (!delegate->shouldChangeCharactersInRange(*this, range, replacement))
            return false;
    }
    m_text = replacingCharacters(m_text, range, replacement);
    // The clamp keeps the caret within the new text.
    m_caret = std::min(range.location + characterCount(replacement), characterCount(m_text));
    m_selection = {};
    setNeedsDisplay();
    sendActionsForControlEvents(EditingChanged);
    return true;
}

// Text up to the first line break is inserted, the break acts as the Return key, and what follows
// it is dropped: "ab\ncd" inserts "ab" and presses Return. Return is pressed even when the
// delegate refused the text before it.
void TextField::insertText(const std::string& text)
{
    if (!m_editing)
        return;
    // The committed text takes the place of the marked text, which was never part of m_text.
    m_marked.clear();
    auto newline = text.find('\n');
    std::string typed = newline == std::string::npos ? text : text.substr(0, newline);
    if (!typed.empty())
        replace(editRange(), typed);
    if (newline != std::string::npos)
        pressKey(Key::Return);
}

void TextField::deleteBackward()
{
    if (!m_editing)
        return;
    if (m_selection.length > 0)
        replace(m_selection, "");
    else if (m_caret > 0)
        replace({m_caret - 1, 1}, "");
}

// Keeps the input method's unfinished text apart from m_text, so it asks no delegate and sends no
// event. Drawing puts it in at the caret; an empty string ends it.
void TextField::setMarkedText(const std::string& text)
{
    if (!m_editing)
        return;
    m_marked = text;
    setNeedsDisplay();
}

void TextField::pressKey(Key key)
{
    if (!m_editing)
        return;
    // A delegate or action called from here may release the field, which is still used after those
    // calls.
    auto keep = sharedFromThis();
    size_t count = characterCount(m_text);
    switch (key) {
    case Key::Backspace:
        deleteBackward();
        break;
    case Key::Delete:
        if (m_selection.length > 0)
            replace(m_selection, "");
        else if (m_caret < count)
            replace({m_caret, 1}, "");
        break;
    case Key::Left:
        // With a selection, the caret lands at its start, as desktop fields do.
        moveCaret(m_selection.length > 0 ? m_selection.location : (m_caret > 0 ? m_caret - 1 : 0));
        break;
    case Key::Right:
        moveCaret(m_selection.length > 0 ? m_selection.location + m_selection.length : m_caret + 1);
        break;
    case Key::Home:
    case Key::Up:
        moveCaret(0);
        break;
    case Key::End:
    case Key::Down:
        moveCaret(count);
        break;
    case Key::SelectAll:
        // Set directly, since setCaretPosition() would drop the selection again. In an empty field
        // the length is 0, which counts as no selection.
        m_selection = {0, count};
        m_caret = count;
        setNeedsDisplay();
        break;
    case Key::Copy:
        copySelection();
        break;
    case Key::Cut:
        if (!m_secure && m_selection.length > 0) {
            // Copying comes first because replace() drops the selection. If the delegate refuses
            // the removal, the text stays but the pasteboard already has the copy.
            copySelection();
            replace(m_selection, "");
        }
        break;
    case Key::Paste: {
        // One line: the line breaks of a pasted address become spaces rather than a Return.
        std::string pasted = Pasteboard::string();
        // Trailing breaks go first so that a copied whole line does not end in a space. Inside the
        // text each break character becomes its own space: "a\r\nb\n" gives "a", two spaces and
        // "b".
        while (!pasted.empty() && (pasted.back() == '\n' || pasted.back() == '\r'))
            pasted.pop_back();
        for (char& c : pasted) {
            if (c == '\n' || c == '\r' || c == '\t')
                c = ' ';
        }
        if (!pasted.empty())
            replace(editRange(), pasted);
        break;
    }
    case Key::Return: {
        bool should = true;
        // The delegate's answer counts alone when there is one; onReturn is asked only without a
        // delegate, and with neither the answer is yes.
        if (auto delegate = m_delegate.lock())
            should = delegate->textFieldShouldReturn(*this);
        else if (onReturn)
            should = onReturn();
        // Return ends editing only when someone listens for EditingDidEndOnExit; otherwise the
        // field stays first responder.
        if (should && hasActions(EditingDidEndOnExit)) {
            sendActionsForControlEvents(EditingDidEndOnExit);
            resignFirstResponder();
        }
        break;
    }
    case Key::Tab:
    case Key::BackTab:
    case Key::Escape:
        break;
    }
}

// Shrinks the font a point at a time until the text fits or the minimum is reached. From 17 with a
// minimum of 14.5 it tries 16, 15 and 14.5, where the max() stops it from going below. The
// placeholder is not shrunk, as empty text returns the plain font.
gfx::Font TextField::effectiveFont() const
{
    if (!m_adjustsFontSize || m_text.empty())
        return m_font;
    double available = textRectForBounds(bounds()).size.width;
    gfx::Font font = m_font;
    double minimum = m_minimumFontSize > 0 ? m_minimumFontSize : m_font.size();
    std::string shown = m_secure ? bullets(characterCount(m_text)) : m_text;
    while (font.size() > minimum && textWidth(shown, font) > available)
        font = font.withSize(std::max(minimum, font.size() - 1));
    return font;
}

bool TextField::showsInMode(TextFieldViewMode mode) const
{
    switch (mode) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::Always:
        return true;
    case TextFieldViewMode::WhileEditing:
        return m_editing;
    case TextFieldViewMode::UnlessEditing:
        return !m_editing;
    }
    return false;
}

bool TextField::isClearButtonVisible() const
{
    return !m_text.empty() && showsInMode(m_clearButtonMode);
}

// Places the button 6 points in from the right view, or from the edge without one, and centres it
// vertically. In bounds of 200 by 31 without a right view it starts at x 175 and y 6.
gfx::Rect TextField::clearButtonRectForBounds(gfx::Rect b) const
{
    double right = b.maxX() - (m_rightView ? m_rightView->frame().size.width : 0) - 6;
    return {right - kClearSize, b.origin.y + (b.size.height - kClearSize) / 2, kClearSize, kClearSize};
}

// The area left for text after padding, side views and clear button. As the button comes and goes
// with the text and the editing state, the result can change with a keystroke and must be computed
// anew for each use.
gfx::Rect TextField::textRectForBounds(gfx::Rect b) const
{
    double pad = m_borderStyle == TextBorderStyle::None ? 0 : 7;
    if (m_borderStyle == TextBorderStyle::None && m_background)
        pad = 5;
    gfx::Rect r = b.insetBy(pad, 0);
    if (m_leftView && m_leftMode != TextFieldViewMode::Never) {
        double w = m_leftView->frame().size.width;
        r.origin.x = b.origin.x + w + 2;
        // The padding is given back because the left view starts at the edge of the bounds,
        // leaving the right end where it was. With bounds 200 wide, padding 7 and a left view of
        // 20, the text runs from 22 to 193.
        r.size.width -= w + 2 - pad;
    }
    // Room is kept for a side view even while its mode hides it, so the text does not jump when
    // editing starts or ends.
    if (m_rightView && m_rightMode != TextFieldViewMode::Never)
        r.size.width -= m_rightView->frame().size.width;
    if (isClearButtonVisible())
        r.size.width -= kClearSize + 6;
    // In a very narrow field the parts taken off can exceed the width; drawText() draws nothing at
    // width 0.
    r.size.width = std::max(0.0, r.size.width);
    return r;
}

// Side views keep their own size and are centred vertically at the two ends; their mode decides
// whether they are hidden.
void TextField::layoutSubviews()
{
    gfx::Rect b = bounds();
    if (m_leftView) {
        gfx::Size s = m_leftView->frame().size;
        m_leftView->setFrame({b.origin.x, b.origin.y + (b.size.height - s.height) / 2, s.width, s.height});
        m_leftView->setHidden(!showsInMode(m_leftMode));
    }
    if (m_rightView) {
        gfx::Size s = m_rightView->frame().size;
        m_rightView->setFrame({b.maxX() - s.width, b.origin.y + (b.size.height - s.height) / 2, s.width, s.height});
        m_rightView->setHidden(!showsInMode(m_rightMode));
    }
}

void TextField::drawRect(gfx::Context& context, gfx::Rect)
{
    gfx::Rect b = bounds();
    switch (m_borderStyle) {
    case TextBorderStyle::RoundedRect:
        context.setFillColor(gfx::Color{1, 1, 1, 1});
        // The half point inset keeps the whole of the 1 point border, which is drawn centred on
        // its path, within the bounds.
        context.fillRoundedRect(b.insetBy(0.5, 0.5), 7);
        context.setStrokeColor(gfx::Color::white(0.62));
        context.setLineWidth(1);
        context.strokeRoundedRect(b.insetBy(0.5, 0.5), 7);
        context.setStrokeColor(gfx::Color::white(0.82));
        context.strokeLine({b.minX() + 6, b.minY() + 1.5}, {b.maxX() - 6, b.minY() + 1.5});
        break;
    case TextBorderStyle::Bezel:
        context.setFillColor(gfx::Color{1, 1, 1, 1});
        context.fillRect(b);
        context.setStrokeColor(gfx::Color::white(0.45));
        context.setLineWidth(1);
        context.strokeRect(b.insetBy(0.5, 0.5));
        break;
    case TextBorderStyle::Line:
        context.setStrokeColor(gfx::Color{0, 0, 0, 1});
        context.setLineWidth(1);
        context.strokeRect(b.insetBy(0.5, 0.5));
        break;
    case TextBorderStyle::None:
        if (m_background)
            context.drawImage(*m_background, b);
        break;
    }

    gfx::Rect r = textRectForBounds(b);
    gfx::Font font = effectiveFont();
    double lh = lineHeight(font);
    double y = r.origin.y;
    switch (contentVerticalAlignment()) {
    case ContentVerticalAlignment::Center:
    case ContentVerticalAlignment::Fill:
        y = r.origin.y + (r.size.height - lh) / 2;
        break;
    case ContentVerticalAlignment::Bottom:
        y = r.maxY() - lh;
        break;
    case ContentVerticalAlignment::Top:
        break;
    }
    // Marked text hides the placeholder too, although m_text is still empty then.
    bool showingPlaceholder = m_text.empty() && m_marked.empty();
    std::string shown = m_secure ? bullets(characterCount(m_text)) : m_text;
    size_t caretBytes = byteOffset(shown, m_secure ? m_caret : m_caret);
    if (m_secure)
        caretBytes = byteOffset(shown, m_caret);
    std::string before = shown.substr(0, caretBytes);
    std::string after = shown.substr(caretBytes);
    std::string full = before + m_marked + after;

    context.save();
    // The 2 extra points leave room for the caret when it stands right at the end of the text
    // area.
    context.clip(gfx::Rect{r.origin.x, b.origin.y, r.size.width + 2, b.size.height});
    if (showingPlaceholder) {
        if (!m_placeholder.empty())
            drawText(context, m_placeholder, TextStyle{font, m_alignment, 1, gfx::LineBreakMode::TruncateTail},
                     {r.origin.x, y, r.size.width, lh}, kPlaceholder);
    } else {
        double fullWidth = textWidth(full, font);
        double caretX = textWidth(before + m_marked, font);
        double offset = 0;
        double x = r.origin.x;
        if (fullWidth <= r.size.width) {
            if (m_alignment == gfx::TextAlignment::Center)
                x = r.origin.x + (r.size.width - fullWidth) / 2;
            else if (m_alignment == gfx::TextAlignment::Right)
                x = r.maxX() - fullWidth;
        } else if (m_editing) {
            // Scrolls text that is too wide just far enough to keep the 2 point caret inside the
            // right edge. With 100 points of room and the caret at 250, the offset is 152 and the
            // caret covers 98 to 100; with the caret at 50 the offset stays 0.
            offset = std::max(0.0, caretX - r.size.width + 2);
        }
        // While editing, the overflow is clipped, since an ellipsis would stand in for characters
        // the user is scrolling through. An idle field truncates the tail instead.
        TextStyle style{font, gfx::TextAlignment::Left, 1,
                        m_editing || fullWidth <= r.size.width ? gfx::LineBreakMode::Clip : gfx::LineBreakMode::TruncateTail};
        // Idle text gets no more than the visible width, or the truncation would have nothing to
        // cut.
        gfx::Rect textRect{x - offset, y, m_editing ? fullWidth + 4 : std::min(fullWidth + 4, r.size.width), lh};
        // Filled before the text so that the letters lie on top. It is left out while marked text
        // is shown, because these widths are measured without it.
        if (m_editing && m_selection.length > 0 && m_marked.empty()) {
            double from = textWidth(shown.substr(0, byteOffset(shown, m_selection.location)), font);
            double to = textWidth(shown.substr(0, byteOffset(shown, m_selection.location + m_selection.length)), font);
            context.setFillColor(kSelection);
            context.fillRect({x - offset + from, y, to - from, lh});
        }
        drawText(context, full, style, textRect, isEnabled() ? m_textColor : m_textColor.withAlpha(0.45));
        if (!m_marked.empty()) {
            double markedStart = textWidth(before, font);
            context.setStrokeColor(kCaret.withAlpha(0.8));
            context.setLineWidth(1);
            // caretX includes the marked text, so the line runs under exactly that part.
            context.strokeLine({x - offset + markedStart, y + lh}, {x - offset + caretX, y + lh});
        }
        if (m_editing) {
            context.setFillColor(kCaret);
            context.fillRect({x - offset + caretX, y, 2, lh});
        }
    }
    // The branch above draws the placeholder without a caret, so an empty field gets it here, at
    // the spot where the alignment will put the first character.
    if (showingPlaceholder && m_editing) {
        double x = r.origin.x;
        if (m_alignment == gfx::TextAlignment::Center)
            x = r.midX();
        else if (m_alignment == gfx::TextAlignment::Right)
            x = r.maxX() - 2;
        context.setFillColor(kCaret);
        context.fillRect({x, y, 2, lh});
    }
    // The clip must end before the clear button is drawn, because the button lies outside the text
    // area.
    context.restore();

    if (isClearButtonVisible()) {
        gfx::Rect c = clearButtonRectForBounds(b);
        context.setFillColor(gfx::Color::white(0.7));
        context.fillEllipse(c);
        context.setStrokeColor(gfx::Color{1, 1, 1, 1});
        context.setLineWidth(2);
        gfx::Point m = c.center();
        context.strokeLine({m.x - 4, m.y - 4}, {m.x + 4, m.y + 4});
        context.strokeLine({m.x + 4, m.y - 4}, {m.x - 4, m.y + 4});
    }
}

// Where the caret stands, with marked text counted in. It is held at the right edge of the text
// area, since longer text scrolls under it there.
gfx::Rect TextField::caretRect() const
{
    gfx::Rect r = textRectForBounds(bounds());
    gfx::Font font = effectiveFont();
    double lh = lineHeight(font);
    std::string shown = m_secure ? bullets(characterCount(m_text)) : m_text;
    double caretX = textWidth(shown.substr(0, byteOffset(shown, m_caret)) + m_marked, font);
    double x = std::min(r.origin.x + caretX, r.maxX());
    return {x, r.origin.y + (r.size.height - lh) / 2, 2, lh};
}

// Finds the gap between characters nearest to the point by comparing it with the middle of each
// character. With characters 10 wide starting at 0, x 14 gives 1 and x 16 gives 2; a point past
// the last middle gives the end. Whole prefixes are measured, so spacing between letters is
// counted.
size_t TextField::caretForPoint(gfx::Point point) const
{
    gfx::Rect r = textRectForBounds(bounds());
    std::string shown = m_secure ? bullets(characterCount(m_text)) : m_text;
    double fullWidth = textWidth(shown, m_font);
    double x0 = r.origin.x;
    if (fullWidth <= r.size.width) {
        if (m_alignment == gfx::TextAlignment::Center)
            x0 = r.origin.x + (r.size.width - fullWidth) / 2;
        else if (m_alignment == gfx::TextAlignment::Right)
            x0 = r.maxX() - fullWidth;
    }
    size_t count = characterCount(shown);
    double previous = 0;
    for (size_t i = 1; i <= count; ++i) {
        double w = textWidth(shown.substr(0, byteOffset(shown, i)), m_font);
        if (point.x < x0 + (previous + w) / 2)
            return i - 1;
        previous = w;
    }
    return count;
}

// Asks textFieldShouldClear instead of going through replace(), so the delegate is not asked about
// the range. Listeners still get EditingChanged.
void TextField::clearByUser()
{
    if (auto delegate = m_delegate.lock()) {
        if (!delegate->textFieldShouldClear(*this))
            return;
    }
    m_text.clear();
    m_caret = 0;
    setNeedsDisplay();
    sendActionsForControlEvents(EditingChanged);
}

void TextField::touchesBegan(const TouchList& touches, const Event& event)
{
    gfx::Point p = convertPointFrom(touches.front()->locationInWindow(), nullptr);
    // The touch area reaches 6 points beyond the button on each side, making it 31 by 31.
    gfx::Rect c = clearButtonRectForBounds(bounds()).insetBy(-6, -6);
    // Decided afresh at each touch down, so a mark left by a touch that ended outside does not
    // carry over.
    m_touchOnClear = isClearButtonVisible() && c.contains(p);
    Control::touchesBegan(touches, event);
}

void TextField::touchesEnded(const TouchList& touches, const Event& event)
{
    auto keep = sharedFromThis();
    // Tracking and position are read before the base class handles the end of the touch, as that
    // may change the state or run actions.
    bool tracking = isTracking();
    gfx::Point p = convertPointFrom(touches.front()->locationInWindow(), nullptr);
    bool inside = pointInside(p);
    Control::touchesEnded(touches, event);
    if (!tracking || !inside)
        return;
    if (m_touchOnClear) {
        m_touchOnClear = false;
        // Clearing from an idle field starts editing first; if that is refused, the text stays.
        if (!m_editing && !becomeFirstResponder())
            return;
        clearByUser();
        return;
    }
    // The first tap only starts editing, with the caret at the end; taps after that place the
    // caret.
    if (!m_editing) {
        becomeFirstResponder();
        return;
    }
    setCaretPosition(caretForPoint(p));
}

}

#pragma once

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextInput.h"
#include "Platform/UI/TextRange.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {

class TextView;

class TextViewDelegate : public ScrollViewDelegate {
public:
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual bool textViewShouldEndEditing(TextView&) { return true; }
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool shouldChangeTextInRange(TextView&, TextRange range, const std::string& text)
    {
        (void)range;
        (void)text;
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
};

// Multi-line text that scrolls; when editable, a tap makes it first responder and typing goes
// through the delegate (held weakly). Return inserts a line break. Text set in code tells no one.
class TextView : public ScrollView, public TextInput {
public:
    explicit TextView(gfx::Rect frame = {});

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const gfx::Font& font() const { return m_font; }
    void setFont(const gfx::Font& font);
    gfx::Color textColor() const { return m_textColor; }
    void setTextColor(gfx::Color color);
    gfx::TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(gfx::TextAlignment alignment);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    void setDelegate(const std::weak_ptr<TextViewDelegate>& delegate);
    bool isEditing() const { return m_editing; }

    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void pressKey(Key key) override;
    KeyboardType keyboardType() const override { return m_keyboardType; }
    ReturnKeyType returnKeyType() const override { return m_returnKeyType; }
    gfx::Rect caretRect() const override;
    // Ctrl+A selects the whole text, which typing, cutting or pasting then replaces.
    bool isAllSelected() const { return m_allSelected; }
    // Where typing, pasting and the input method's composition go: a byte offset into text() on a
    // character boundary. Setting the text puts it at the end.
    size_t caretPosition() const { return m_caret; }
    void setCaretPosition(size_t position);

    bool canBecomeFirstResponder() const override { return m_editable && !isHidden(); }
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    bool replace(TextRange range, const std::string& text);
    void updateContentSize();
    std::string shownText() const;
    std::unique_ptr<gfx::TextLayout> shownLayout() const;
    size_t caretForKey(Key key) const;
    void scrollCaretToVisible();

    std::string m_text;
    std::string m_marked;
    gfx::Font m_font;
    gfx::Color m_textColor{0, 0, 0, 1};
    gfx::TextAlignment m_alignment = gfx::TextAlignment::Left;
    bool m_editable = true;
    bool m_editing = false;
    bool m_allSelected = false;
    size_t m_caret = 0;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    std::weak_ptr<TextViewDelegate> m_textDelegate;
    // The last text measured for the content size: a layout pass or a repeated setting of the
    // same text and font does not lay the text out again.
    struct Measured {
        std::string text;
        gfx::Font font;
        gfx::TextAlignment alignment;
        double width;
        gfx::Size size;
    };
    std::optional<Measured> m_measured;
};

}

#pragma once

#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/Control.h"
#include "Platform/UI/TextFieldDelegate.h"
#include "Platform/UI/TextInput.h"
#include "Platform/UI/TextRange.h"

#include <functional>
#include <memory>
#include <string>

namespace gfx {
class Image;
}

namespace ui {

enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };

// A one-line editable text. A tap makes it first responder (if the delegate agrees), which brings
// up the on-screen keyboard; typing from that keyboard, a physical keyboard or the input method
// goes through the delegate's shouldChangeCharactersInRange before it changes the text. Editing
// ends when the field resigns, also when code makes it resign, and the delegate hears of it.
// Setting the text in code sends no event and asks no delegate. The delegate is held weakly.
class TextField : public Control, public TextInput {
public:
    explicit TextField(gfx::Rect frame = {});

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const std::string& placeholder() const { return m_placeholder; }
    void setPlaceholder(const std::string& placeholder);
    const gfx::Font& font() const { return m_font; }
    void setFont(const gfx::Font& font);
    gfx::Color textColor() const { return m_textColor; }
    void setTextColor(gfx::Color color);
    gfx::TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(gfx::TextAlignment alignment);
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);
    std::shared_ptr<gfx::Image> background() const { return m_background; }
    void setBackground(std::shared_ptr<gfx::Image> image);
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    bool clearsOnBeginEditing() const { return m_clearsOnBeginEditing; }
    void setClearsOnBeginEditing(bool on) { m_clearsOnBeginEditing = on; }
    bool adjustsFontSizeToFitWidth() const { return m_adjustsFontSize; }
    void setAdjustsFontSizeToFitWidth(bool on);
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);
    void setSecureTextEntry(bool secure);
    void setKeyboardType(KeyboardType type) { m_keyboardType = type; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    std::shared_ptr<View> leftView() const { return m_leftView; }
    void setLeftView(const std::shared_ptr<View>& view, TextFieldViewMode mode = TextFieldViewMode::Always);
    std::shared_ptr<View> rightView() const { return m_rightView; }
    void setRightView(const std::shared_ptr<View>& view, TextFieldViewMode mode = TextFieldViewMode::Always);

    void setDelegate(const std::weak_ptr<TextFieldDelegate>& delegate) { m_delegate = delegate; }
    std::shared_ptr<TextFieldDelegate> delegate() const { return m_delegate.lock(); }
    // For a containing control (the search bar): asked about return when there is no delegate.
    std::function<bool()> onReturn;

    bool isEditing() const { return m_editing; }
    size_t caretPosition() const { return m_caret; }
    void setCaretPosition(size_t position);
    const std::string& markedText() const { return m_marked; }
    // The selected characters (Ctrl+A selects all); typing, cutting or pasting replaces them and
    // moving the caret drops them.
    TextRange selectedRange() const { return m_selection; }
    // What the field shows: the text (dots when secure), else the placeholder.
    std::string displayedText() const;

    // TextInput
    void insertText(const std::string& text) override;
    void deleteBackward() override;
    void setMarkedText(const std::string& text) override;
    void pressKey(Key key) override;
    KeyboardType keyboardType() const override { return m_keyboardType; }
    ReturnKeyType returnKeyType() const override { return m_returnKeyType; }
    bool isSecureTextEntry() const override { return m_secure; }
    gfx::Rect caretRect() const override;

    // Responder
    bool canBecomeFirstResponder() const override;
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;

    gfx::Rect textRectForBounds(gfx::Rect bounds) const;
    gfx::Rect clearButtonRectForBounds(gfx::Rect bounds) const;
    bool isClearButtonVisible() const;
    void layoutSubviews() override;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;

protected:
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    bool replace(TextRange range, const std::string& replacement);
    // The selection when there is one, else the empty range at the caret.
    TextRange editRange() const;
    void copySelection();
    void moveCaret(size_t position);
    gfx::Font effectiveFont() const;
    size_t caretForPoint(gfx::Point point) const;
    void clearByUser();
    bool showsInMode(TextFieldViewMode mode) const;
    void replaceSideView(std::shared_ptr<View>& slot, const std::shared_ptr<View>& view);

    std::string m_text;
    std::string m_placeholder;
    std::string m_marked;
    gfx::Font m_font;
    gfx::Color m_textColor{0, 0, 0, 1};
    gfx::TextAlignment m_alignment = gfx::TextAlignment::Left;
    TextBorderStyle m_borderStyle = TextBorderStyle::None;
    std::shared_ptr<gfx::Image> m_background;
    TextFieldViewMode m_clearButtonMode = TextFieldViewMode::Never;
    bool m_clearsOnBeginEditing = false;
    bool m_adjustsFontSize = false;
    double m_minimumFontSize = 0;
    bool m_secure = false;
    KeyboardType m_keyboardType = KeyboardType::Default;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    std::shared_ptr<View> m_leftView;
    std::shared_ptr<View> m_rightView;
    TextFieldViewMode m_leftMode = TextFieldViewMode::Never;
    TextFieldViewMode m_rightMode = TextFieldViewMode::Never;
    std::weak_ptr<TextFieldDelegate> m_delegate;
    bool m_editing = false;
    bool m_touchOnClear = false;
    size_t m_caret = 0;
    TextRange m_selection;
};

}

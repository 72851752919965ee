/*
 * Declares a search bar view and the delegate that hears from it. The bar owns its text field,
 * cancel button and bridge, but holds the delegate weakly, so the delegate's owner must keep it
 * alive. Text and focus calls pass to the field, while tint, background image and the cancel flag
 * are kept here for layout and drawing.
 */
#pragma once

#include "Platform/UI/TextRange.h"
#include "Platform/UI/View.h"

#include <memory>
#include <string>

namespace gfx {
class Image;
}

namespace ui {

class Button;
class SearchBar;
class TextField;

// Each method has a default, so a delegate overrides just what it needs; the two questions answer
// yes by default.
class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;
    virtual bool searchBarShouldBeginEditing(SearchBar&) { return true; }
    virtual void searchBarTextDidBeginEditing(SearchBar&) {}
    virtual void searchBarTextDidEndEditing(SearchBar&) {}
    // Asked before an edit with the range and its new text; false refuses the edit. textDidChange
    // reports the text afterwards.
    virtual bool shouldChangeTextInRange(SearchBar&, TextRange range, const std::string& text)
    {
        (void)range;
        (void)text;
        return true;
    }
    virtual void textDidChange(SearchBar&, const std::string& text) { (void)text; }
    virtual void searchButtonClicked(SearchBar&) {}
    virtual void cancelButtonClicked(SearchBar&) {}
};

// A search field on a 44-point bar with an optional cancel button. Typing tells the delegate
// (held weakly) of each change; the keyboard's search key and the cancel button report too.
class SearchBar : public View {
public:
    explicit SearchBar(gfx::Rect frame = {});
    ~SearchBar() override;

    std::string text() const;
    void setText(const std::string& text);
    std::string placeholder() const;
    void setPlaceholder(const std::string& placeholder);
    bool showsCancelButton() const { return m_showsCancel; }
    void setShowsCancelButton(bool shows, bool animated = false);
    std::optional<gfx::Color> tintColor() const { return m_tint; }
    void setTintColor(std::optional<gfx::Color> color);
    void setBackgroundImage(std::shared_ptr<gfx::Image> image);
    void setDelegate(const std::weak_ptr<SearchBarDelegate>& delegate) { m_delegate = delegate; }
    // Null when no delegate was set or it has since been destroyed.
    std::shared_ptr<SearchBarDelegate> delegate() const { return m_delegate.lock(); }

    const std::shared_ptr<TextField>& textField() const { return m_field; }
    // The button exists from construction on, even while hidden, so it can be styled before it is
    // shown.
    const std::shared_ptr<Button>& cancelButton() const { return m_cancel; }

    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const;

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;

private:
    struct Bridge;

    std::shared_ptr<TextField> m_field;
    std::shared_ptr<Button> m_cancel;
    std::shared_ptr<Bridge> m_bridge;
    std::shared_ptr<gfx::Image> m_background;
    // Unset means the built-in colour, chosen when drawing.
    std::optional<gfx::Color> m_tint;
    bool m_showsCancel = false;
    std::weak_ptr<SearchBarDelegate> m_delegate;
};

}

#pragma once

#include "Platform/UI/KeyboardInfo.h"
#include "Platform/UI/TextInput.h"
#include "Platform/UI/View.h"

#include <string>
#include <vector>

namespace ui {

class Button;

// The simple on-screen keyboard shown while a text input is first responder: letters, digits and
// two symbol pages with shift, backspace, space, a return key titled after the input's return key
// type and a key that hides the keyboard; a number pad for the number-pad keyboard types. Keys
// type through the window into the first responder.
class KeyboardView : public View {
public:
    enum class Page { Letters, Digits, Symbols, NumberPad };

    explicit KeyboardView(gfx::Rect frame);

    void configure(KeyboardType type, ReturnKeyType returnKey);
    Page page() const { return m_page; }
    void setPage(Page page);
    bool isShifted() const { return m_shift; }
    // The key with this title (letters as shown, "return" under its own title).
    std::shared_ptr<Button> keyWithTitle(const std::string& title) const;
    static std::string returnKeyTitle(ReturnKeyType type);

    // Posts a keyboard notification with its frames as payload.
    static void post(const char* name, const KeyboardInfo& info);

    void layoutSubviews() override;
    void drawRect(gfx::Context& context, gfx::Rect rect) override;

private:
    enum class Special { None, Shift, Backspace, Space, Return, Hide, ToDigits, ToLetters, ToSymbols };
    struct Key {
        std::string title;
        Special special = Special::None;
        double width = 1;
    };

    void rebuild();
    void press(const Key& key);
    std::vector<std::vector<Key>> rows() const;

    Page m_page = Page::Letters;
    bool m_shift = false;
    ReturnKeyType m_returnKey = ReturnKeyType::Default;
    std::vector<std::shared_ptr<Button>> m_keys;
    std::vector<std::vector<Key>> m_layout;
};

}

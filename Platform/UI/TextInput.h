#pragma once

#include "Platform/Graphics/Rect.h"

#include <string>

namespace ui {

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
// BackTab is Shift+Tab; SelectAll, Copy, Cut and Paste are the Ctrl shortcuts of a physical keyboard.
enum class Key { Backspace, Delete, Return, Tab, BackTab, Escape, Left, Right, Up, Down, Home, End, SelectAll, Copy, Cut, Paste };

// What a first responder that takes typing offers to the keyboard, the physical keyboard and the
// desktop's input method. The marked text is the input method's composition, not yet committed.
class TextInput {
public:
    virtual ~TextInput() = default;
    virtual void insertText(const std::string& text) = 0;
    virtual void deleteBackward() = 0;
    virtual void setMarkedText(const std::string& text) = 0;
    virtual void pressKey(Key key) = 0;
    virtual KeyboardType keyboardType() const { return KeyboardType::Default; }
    virtual ReturnKeyType returnKeyType() const { return ReturnKeyType::Default; }
    virtual bool isSecureTextEntry() const { return false; }
    // Where the caret is, in the input's own coordinates: the input method's candidate window
    // opens next to it.
    virtual gfx::Rect caretRect() const { return {}; }
};

}

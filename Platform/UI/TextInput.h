#pragma once

#include <string>

namespace ui {

enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, PhonePad, NamePhonePad, EmailAddress, DecimalPad };
enum class ReturnKeyType { Default, Go, Google, Join, Next, Route, Search, Send, Yahoo, Done, EmergencyCall };
enum class Key { Backspace, Delete, Return, Tab, Escape, Left, Right, Up, Down, Home, End };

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
};

}

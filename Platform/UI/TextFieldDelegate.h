#pragma once

#include "Platform/UI/TextRange.h"

#include <string>

namespace ui {

class TextField;

class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    virtual bool textFieldShouldBeginEditing(TextField&) { return true; }
    virtual void textFieldDidBeginEditing(TextField&) {}
    virtual bool textFieldShouldEndEditing(TextField&) { return true; }
    virtual void textFieldDidEndEditing(TextField&) {}
    // Called before typed or deleted text changes the field; false keeps the text as it is.
    virtual bool shouldChangeCharactersInRange(TextField&, TextRange range, const std::string& replacement)
    {
        (void)range;
        (void)replacement;
        return true;
    }
    virtual bool textFieldShouldClear(TextField&) { return true; }
    virtual bool textFieldShouldReturn(TextField&) { return true; }
    // Tab (forward) and Shift+Tab: a screen whose Next key follows an order of its own moves the
    // focus in that order and returns true; false lets the window go top to bottom, left to right.
    virtual bool textFieldMoveFocus(TextField&, bool forward)
    {
        (void)forward;
        return false;
    }
};

}

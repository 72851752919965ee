#pragma once

#include <string>

namespace ui {
class TextField;
}

class CustomerAttributeCellDelegate {
public:
    virtual ~CustomerAttributeCellDelegate() = default;
    virtual void customerAttributeCellTextFieldBegin(ui::TextField& field) { (void)field; }
    // The field ended editing; its text (empty when none was typed) belongs to the row at that
    // group index and row.
    virtual void customerAttributeCellTextFieldcEnd(const std::string& text, int section, int row, const std::string& lbName)
    {
        (void)text, (void)section, (void)row, (void)lbName;
    }
    virtual void customerAttributeCellShouldReturnWithSection(int section, int row) { (void)section, (void)row; }
    // Tab or Shift+Tab in the row's field: true when the focus was moved.
    virtual bool customerAttributeCellMoveFocus(int section, int row, bool forward)
    {
        (void)section, (void)row, (void)forward;
        return false;
    }
    // Typing in a row's field (a replacement, empty for a deletion): true when it is held for
    // the row the keyboard is moving to, and the field keeps its text.
    virtual bool customerAttributeCellHoldsTyping(const std::string& replacement)
    {
        (void)replacement;
        return false;
    }
    virtual void customerAttributeCellSwitchViewAction(bool on) { (void)on; }
};

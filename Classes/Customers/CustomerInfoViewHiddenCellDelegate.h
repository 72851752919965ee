/*
 * Receives the switch's new state and the button's taps; both methods default to nothing.
 */
#pragma once

namespace ui {
class Button;
}

class CustomerInfoViewHiddenCellDelegate {
public:
    virtual ~CustomerInfoViewHiddenCellDelegate() = default;
    virtual void switchViewAction(bool on) { (void)on; }
    virtual void submitAction(ui::Button& sender) { (void)sender; }
};

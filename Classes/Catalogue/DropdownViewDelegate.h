#pragma once

class DropdownView;

// The owner of the sort drop-down: told of a chosen row and of the list opening (to catch taps
// outside it) and closing by its button.
class DropdownViewDelegate {
public:
    virtual ~DropdownViewDelegate() = default;
    virtual void didSelectedOption(DropdownView& dropdown, int row) = 0;
    virtual void showBgView(DropdownView& dropdown) = 0;
    virtual void hiddenBgView(DropdownView& dropdown) { (void)dropdown; }
};

#pragma once

class SwitchButton;

// Told when the two-segment switch changes to another index.
class SwitchButtonDelegate {
public:
    virtual ~SwitchButtonDelegate() = default;
    virtual void selectSwitchButton(SwitchButton& sender, int index) = 0;
};

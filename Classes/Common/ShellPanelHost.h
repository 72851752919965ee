#pragma once

// The main shell as the tabs that lay side panels over it see it: they move its bottom-bar
// buttons aside while a panel is open. Its view and selected tab come from the tab bar controller.
class ShellPanelHost {
public:
    virtual ~ShellPanelHost() = default;
    virtual void itemsMove(bool panelClosed) = 0;
};

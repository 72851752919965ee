#pragma once

// Told when the settings sheet closes.
class SettingsViewControllerDelegate {
public:
    virtual ~SettingsViewControllerDelegate() = default;
    virtual void deselectButton() = 0;
};

#pragma once

namespace ui {
class Button;
}

// The screen behind the sync panel: told when its button is touched.
class ResourceUpdateDelegate {
public:
    virtual ~ResourceUpdateDelegate() = default;
    virtual void btnSyncClick(ui::Button& sender) = 0;
};

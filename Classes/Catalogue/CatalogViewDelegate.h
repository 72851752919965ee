#pragma once

// The catalogue tab's root: puts its side pane and product grid onto the shell's view, or takes
// them off.
class CatalogViewDelegate {
public:
    virtual ~CatalogViewDelegate() = default;
    virtual void addCatologView() = 0;
    virtual void removeCalogView() = 0;
};

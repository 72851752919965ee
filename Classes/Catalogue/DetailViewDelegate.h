#pragma once

// The catalogue container as the grid sees it: the swipe shows or hides the pane, a tile tap
// switches to the product layout.
class DetailViewDelegate {
public:
    virtual ~DetailViewDelegate() = default;
    virtual void setMasterViewHidded(bool hidden) = 0;
    virtual void productCellClicked() = 0;
};

#pragma once

// The sales library tab's root: puts its side panel and file grid onto the shell's view, or takes
// them off.
class LibraryViewDelegate {
public:
    virtual ~LibraryViewDelegate() = default;
    virtual void addLibraryView() = 0;
    virtual void removeLibraryView() = 0;
};

#pragma once

class LibraryDetailCell;

// The owner of library tiles: hears the taps on a tile's view/download and delete buttons.
class LibraryDetailCellDelegate {
public:
    virtual ~LibraryDetailCellDelegate() = default;
    virtual void didSelectedImage(LibraryDetailCell&) { }
    virtual void didSelectedDeleteImage(LibraryDetailCell&) { }
};

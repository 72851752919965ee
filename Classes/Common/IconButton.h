#pragma once

#include "Platform/UI/Button.h"

#include <memory>

namespace ui {
class ImageView;
}

// An action button whose kind sets a small icon at its top right corner and a translated title:
// 1 add to order, 2 save order, 3 play, 4 view file, 5 and 6 view presentation. Any other kind
// hides the icon and leaves the title alone.
class IconButton : public ui::Button {
public:
    enum Kind { None = 0, AddToOrder = 1, SaveOrder = 2, Play = 3, ViewFile = 4, ViewPresentation = 5, ViewPresentationAlike = 6 };

    explicit IconButton(gfx::Rect frame = {});

    int iconType() const { return m_iconType; }
    void setIconType(int kind);
    // Titles the button again in the current language.
    void reloadText() { setIconType(m_iconType); }

    const std::shared_ptr<ui::ImageView>& iconImageView() const { return m_iconImageView; }

private:
    std::shared_ptr<ui::ImageView> m_iconImageView;
    int m_iconType = None;
};

#pragma once

#include "Platform/UI/View.h"

#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

// A panel with a skinned title bar and a white body.
class SyncItemView : public ui::View {
public:
    explicit SyncItemView(gfx::Rect frame);

    std::string title() const;
    void setTitle(const std::string& title);

protected:
    std::shared_ptr<ui::ImageView> m_imatitle;
    std::shared_ptr<ui::Label> m_lblTitle;
    std::shared_ptr<ui::ImageView> m_fieldbg;
};

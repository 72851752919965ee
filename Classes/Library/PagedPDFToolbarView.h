#pragma once

#include "Platform/UI/View.h"

namespace ui {
class ImageView;
}

// The base of the PDF viewer's toolbar: a clear view whose one child is the skinned bar image.
class PagedPDFToolbarView : public ui::View {
public:
    explicit PagedPDFToolbarView(gfx::Rect frame);

    std::shared_ptr<ui::ImageView> backgroundImageView() const { return m_background; }

private:
    std::shared_ptr<ui::ImageView> m_background;
};

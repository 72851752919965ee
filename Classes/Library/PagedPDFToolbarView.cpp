/*
 * Sets up the see-through bar picture behind the viewer's toolbar; bar and picture stretch in
 * width, while their height stays as the given frame has it.
 */
#include "Classes/Library/PagedPDFToolbarView.h"

#include "Classes/Common/SkinManager.h"

#include "Platform/UI/ImageView.h"

PagedPDFToolbarView::PagedPDFToolbarView(gfx::Rect frame) : ui::View(frame)
{
    setBackgroundColor(gfx::Color::clear());
    setAutoresizesSubviews(true);
    setUserInteractionEnabled(true);
    setContentMode(ui::ContentMode::Redraw);
    setAutoresizingMask(ui::FlexibleWidth);
    m_background = std::make_shared<ui::ImageView>(frame);
    m_background->setContentMode(ui::ContentMode::ScaleToFill);
    m_background->setAutoresizingMask(ui::FlexibleWidth);
    m_background->setImage(SkinManager::skinFromImageName("topbar-bg.png"));
    // The pages beneath show through a little.
    m_background->setAlpha(0.8);
    addSubview(m_background);
}

/*
 * Builds a panel from two skinned images and a centred title, all sized from the frame given at
 * construction. The title label sits inside the title bar, so it moves with it.
 */
#include "Classes/Sync/SyncItemView.h"

#include "Classes/Common/SkinManager.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

SyncItemView::SyncItemView(gfx::Rect frame)
    : ui::View(frame)
{
    setBackgroundColor(gfx::Color::clear());
    double width = frame.size.width;
    // The body starts at 49 while the title bar is 55 high, so they overlap by 6; the bar is added
    // later and therefore draws over the body. A frame 300 high gets a body of 251.
    m_fieldbg = std::make_shared<ui::ImageView>(gfx::Rect{0, 49, width, frame.size.height - 49});
    m_fieldbg->setImage(SkinManager::skinFromImageName("sync-white.png"));
    addSubview(m_fieldbg);
    m_imatitle = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, width, 55});
    m_imatitle->setImage(SkinManager::skinFromImageName("titlebar.png"));
    addSubview(m_imatitle);
    m_lblTitle = std::make_shared<ui::Label>(gfx::Rect{20, 10, width - 40, 35});
    m_lblTitle->setFont(gfx::Font::named("Helvetica-Bold", 18));
    m_lblTitle->setTextColor(gfx::Color(0, 0, 0, 1));
    m_lblTitle->setTextAlignment(gfx::TextAlignment::Center);
    m_lblTitle->setBackgroundColor(gfx::Color::clear());
    m_imatitle->addSubview(m_lblTitle);
}

std::string SyncItemView::title() const
{
    return m_lblTitle->text();
}

void SyncItemView::setTitle(const std::string& title)
{
    m_lblTitle->setText(title);
}

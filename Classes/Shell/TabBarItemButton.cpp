/*
 * Stacks an icon button over a label and keeps the two in step: selecting changes the button's
 * state, which picks the normal or focus image, and the label's colour.
 */
#include "Classes/Shell/TabBarItemButton.h"

#include "Platform/Graphics/Font.h"

TabBarItemButton::TabBarItemButton(gfx::Rect frame)
    : ui::View(frame)
{
    m_btn = std::make_shared<ui::Button>(gfx::Rect{11, 0, 40, 40}, ui::ButtonType::Custom);
    // Centred at x 32 (-4 plus half of 72), the middle of a frame 64 wide; the icon's centre is at
    // 31.
    m_lableTitle = std::make_shared<ui::Label>(gfx::Rect{-4, 34, 72, 22});
    m_lableTitle->setFont(gfx::Font::systemFont(12));
    m_lableTitle->setTextAlignment(ui::TextAlignment::Center);
    m_lableTitle->setBackgroundColor(gfx::Color::clear());
    addSubview(m_btn);
    addSubview(m_lableTitle);
}

void TabBarItemButton::setTitle(const std::string& title)
{
    m_title = title;
    m_lableTitle->setText(title);
}

void TabBarItemButton::setImgNormal(std::shared_ptr<gfx::Image> image)
{
    m_imgNormal = std::move(image);
    m_btn->setImage(m_imgNormal, ui::StateNormal);
}

void TabBarItemButton::setImgFocus(std::shared_ptr<gfx::Image> image)
{
    m_imgFocus = std::move(image);
    m_btn->setImage(m_imgFocus, ui::StateSelected);
}

void TabBarItemButton::setSelected(bool selected)
{
    m_btn->setSelected(selected);
    // The constructor sets no text colour, so the label gets one of the two colours with the first
    // call here.
    m_lableTitle->setTextColor(selected ? kSelectedColor : kNormalColor);
}

void TabBarItemButton::setTag(int tag)
{
    ui::View::setTag(tag);
    m_btn->setTag(tag);
}

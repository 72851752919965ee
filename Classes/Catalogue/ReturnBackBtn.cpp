/*
 * Lays a label over a custom button and sends title() and setTitle() to that label.
 */
#include "Classes/Catalogue/ReturnBackBtn.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Label.h"

ReturnBackBtn::ReturnBackBtn(gfx::Rect frame)
    : ui::Button(frame, ui::ButtonType::Custom)
    , m_lblTitle(std::make_shared<ui::Label>(gfx::Rect{10, -2, 70, 35}))
{
    m_lblTitle->setBackgroundColor(gfx::Color::clear());
    m_lblTitle->setTextAlignment(ui::TextAlignment::Center);
    m_lblTitle->setTextColor(gfx::Color::white());
    m_lblTitle->setFont(gfx::Font::boldSystemFont(15));
    // The label covers part of the button, so it must not take touches itself or taps on the title
    // would miss the button.
    m_lblTitle->setUserInteractionEnabled(false);
    addSubview(m_lblTitle);
}

std::string ReturnBackBtn::title() const
{
    return m_lblTitle->text();
}

void ReturnBackBtn::setTitle(const std::string& title)
{
    m_lblTitle->setText(title);
}

#include "Classes/Catalogue/ProductDetailController.h"

#include "Classes/Common/SkinManager.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

ProductDetailController::ProductDetailController(int productId)
    : m_productID(productId)
{
}

void ProductDetailController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    auto name = std::make_shared<ui::Label>(gfx::Rect{40, 40, 700, 40});
    name->setFont(gfx::Font::boldSystemFont(24));
    name->setText(m_productEntity ? m_productEntity->product_name.value_or("") : "");
    view()->addSubview(name);
    m_compareBtn = std::make_shared<ui::Button>(gfx::Rect{800, 40, 34, 34}, ui::ButtonType::Custom);
    m_compareBtn->setBackgroundImage(SkinManager::skinFromImageName("btn-compare.png"), ui::StateNormal);
    view()->addSubview(m_compareBtn);
    m_favBtn = std::make_shared<ui::Button>(gfx::Rect{850, 40, 34, 34}, ui::ButtonType::Custom);
    m_favBtn->setBackgroundImage(SkinManager::skinFromImageName("btn-fav.png"), ui::StateNormal);
    view()->addSubview(m_favBtn);
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

#include "Classes/Catalogue/ProductDetailImageController.h"

#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"

#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

ProductDetailImageController::ProductDetailImageController(std::string nibName)
    : PopBaseController(std::move(nibName))
{
    // Views are made now, so that the detail screen can hide the arrows before the view loads.
    m_btnLeft = std::make_shared<ui::Button>(gfx::Rect{13, 340, 23, 87}, ui::ButtonType::Custom);
    m_btnRight = std::make_shared<ui::Button>(gfx::Rect{987, 340, 23, 87}, ui::ButtonType::Custom);
}

void ProductDetailImageController::viewDidLoad()
{
    PopBaseController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::black());
    lblTittle()->setText(m_productTitle);
    auto image = std::make_shared<ui::ImageView>(gfx::Rect{0, 44, 1024, 724});
    image->setContentMode(ui::ContentMode::ScaleAspectFit);
    size_t page = m_tag >= 0 && size_t(m_tag) < m_imagesArray.size() ? size_t(m_tag) : 0;
    if (!m_imagesArray.empty())
        image->setImage(PublicFunction::getLocalImage(m_imagesArray[page], PublicFunction::ProductImage));
    view()->addSubview(image);
    m_btnLeft->setImage(SkinManager::skinFromImageName("Icon_Arrow_Left_23x87.png"), ui::StateNormal);
    m_btnRight->setImage(SkinManager::skinFromImageName("Icon_Arrow_Right_23x87.png"), ui::StateNormal);
    view()->addSubview(m_btnLeft);
    view()->addSubview(m_btnRight);
}

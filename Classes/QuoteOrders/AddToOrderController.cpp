#include "Classes/QuoteOrders/AddToOrderController.h"

#include "Classes/Common/IconButton.h"

AddToOrderController::AddToOrderController()
{
    setContentSizeForViewInPopover({400, 250});
}

void AddToOrderController::viewDidLoad()
{
    view()->setBackgroundColor(gfx::Color::white());
    auto button = std::make_shared<IconButton>(gfx::Rect{130, 190, 140, 40});
    button->setIconType(IconButton::AddToOrder);
    std::weak_ptr<AddToOrderController> weak = std::static_pointer_cast<AddToOrderController>(sharedFromThis());
    button->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto panel = weak.lock())
            panel->addButtonTapped();
    });
    view()->addSubview(button);
    m_addButton = button;
}

void AddToOrderController::addButtonTapped()
{
    auto delegate = m_delegate.lock();
    if (!delegate || !m_product)
        return;
    m_product->count = 1;
    delegate->addProductToOrderWithProduct(m_product);
}

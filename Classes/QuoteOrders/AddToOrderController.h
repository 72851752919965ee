#pragma once

// Stand-in until the add-to-order panel is built: its add button reports the product with a
// count of 1.

#include "Classes/QuoteOrders/AddToOrderControllerDelegate.h"

#include "Platform/UI/ViewController.h"

#include <memory>

namespace ui {
class Button;
}

class AddToOrderController : public ui::ViewController {
public:
    AddToOrderController();

    void viewDidLoad() override;

    const std::shared_ptr<kalvoria_product_Entity>& product_Entity() const { return m_product; }
    void setProduct_Entity(std::shared_ptr<kalvoria_product_Entity> product) { m_product = std::move(product); }
    void setDelegate(std::weak_ptr<AddToOrderControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<ui::Button>& addButton() const { return m_addButton; }

    void addButtonTapped();

private:
    std::shared_ptr<kalvoria_product_Entity> m_product;
    std::weak_ptr<AddToOrderControllerDelegate> m_delegate;
    std::shared_ptr<ui::Button> m_addButton;
};

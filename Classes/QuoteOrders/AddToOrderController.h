#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/QuoteOrders/AddToOrderControllerDelegate.h"
#include "Database/Records/kalvoria_product_Entity.h"

#include "Platform/Graphics/Size.h"
#include "Platform/UI/TextFieldDelegate.h"

#include <memory>

class IconButton;
class ProductAttributeView;
namespace ui {
class Button;
class ImageView;
class Layer;
class TextField;
}

// The small panel in a pop-over in which a product's attribute values and quantity are chosen
// before it goes into the order: the attribute chooser, a divider, minus, the quantity and plus,
// and the add button. It adds nothing itself: it checks the choices and the quantity and hands
// its very product record, with count and attributes set, to its delegate.
//
// Rules:
// - Laid out for the catalogue's 400 x 250 pop-over and follows a larger one (the related
//   products' 509 x 582): the chooser takes the room above the quantity row, which keeps to the
//   bottom, its add button to the right.
// - Every attribute that offers choices needs one; a missing one gets a toast and a flashing frame.
// - Quantities run from 1 to 1000000; more is refused with the field set to the cap. The field
//   takes digits typed on either keyboard besides the two buttons.
// - Main thread only; the delegate is held weakly.
class AddToOrderController : public BaseViewController, public ui::TextFieldDelegate {
public:
    static constexpr gfx::Size kPopoverSize{400, 250};
    static constexpr gfx::Size kLargePopoverSize{509, 582};
    static constexpr int kMaxQuantity = 1000000;

    AddToOrderController();

    void viewDidLoad() override;
    void updateLanguage(BaseViewController& sender) override;

    const std::shared_ptr<kalvoria_product_Entity>& product_Entity() const { return m_product; }
    void setProduct_Entity(std::shared_ptr<kalvoria_product_Entity> product) { m_product = std::move(product); }
    std::shared_ptr<AddToOrderControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<AddToOrderControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    void addToOrderOKButtonClicked();
    void deleteCount();
    void addCount();

    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

    const std::shared_ptr<ProductAttributeView>& attributeView() const { return m_attributeView; }
    const std::shared_ptr<ui::Button>& deleteBtn() const { return m_deleteBtn; }
    const std::shared_ptr<ui::TextField>& countTextField() const { return m_countTextField; }
    const std::shared_ptr<ui::Button>& addBtn() const { return m_addBtn; }
    const std::shared_ptr<ui::ImageView>& line() const { return m_line; }
    const std::shared_ptr<IconButton>& addToOrderBtn() const { return m_addToOrderBtn; }
    // The frame that flashed round the last missing attribute.
    const std::shared_ptr<ui::Layer>& missingAttributeFrame() const { return m_missingAttributeFrame; }
    // Where the frame flashes round the attribute at that position of the chooser (two a row).
    static gfx::Rect missingAttributeRect(size_t index);

private:
    void loadAttributes();
    void alert(const std::string& message);

    std::shared_ptr<ProductAttributeView> m_attributeView;
    std::shared_ptr<kalvoria_product_Entity> m_product;
    std::shared_ptr<ui::Button> m_deleteBtn;
    std::shared_ptr<ui::TextField> m_countTextField;
    std::shared_ptr<ui::Button> m_addBtn;
    std::shared_ptr<ui::ImageView> m_line;
    std::shared_ptr<IconButton> m_addToOrderBtn;
    std::shared_ptr<ui::Layer> m_missingAttributeFrame;
    std::weak_ptr<AddToOrderControllerDelegate> m_delegate;
};

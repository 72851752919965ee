#pragma once

#include "Classes/QuoteOrders/AddToOrderControllerDelegate.h"
#include "Database/Records/kalvoria_product_Entity.h"

#include "Platform/Graphics/Rect.h"
#include "Platform/UI/AlertView.h"

#include <functional>
#include <memory>

namespace ui {
class PopoverController;
class View;
}

// Puts a product into the quote order being edited, the way the catalogue's grid and panels do:
// when the order holds another currency it first asks whether to drop or save the order (alert
// 8801); then a product with attribute choices opens the add-to-order panel in a pop-over at its
// tile, any other is added at once with a count of 1 and a toast. The order always gets a record
// of its own, so a later add never changes a line already added.
//
// Rules: main thread only; the owner keeps the adder and gives it what it needs by value.
class OrderAdder : public ui::AlertViewDelegate,
                   public AddToOrderControllerDelegate,
                   public std::enable_shared_from_this<OrderAdder> {
public:
    static constexpr int kCurrencyAlertTag = 8801;

    struct Options {
        gfx::Size popoverSize{400, 250};
        // Whether the pop-over is closed when the panel reports its product.
        bool closesPopover = true;
    };
    // Where the pop-over points: a rect in a view, asked for when it opens.
    using Anchor = std::function<std::pair<gfx::Rect, std::shared_ptr<ui::View>>()>;
    // The product to add, read when it is needed (again after the currency question).
    using Reader = std::function<std::shared_ptr<kalvoria_product_Entity>()>;

    static std::shared_ptr<OrderAdder> make(Options options);
    explicit OrderAdder(Options options) : m_options(options) { }

    // Runs next once the order may take the product: at once when no currency differs, else after
    // the answer to the currency alert (nothing after a failed save).
    void askCurrencyThen(const kalvoria_product_Entity& product, std::function<void()> next);
    // The whole add of a tile's product.
    void add(Reader read, Anchor anchor);
    // Adds a copy with count 1, or opens the attribute panel when some attribute offers choices.
    void addProductToOrder(const std::shared_ptr<kalvoria_product_Entity>& product, const Anchor& anchor);
    // Adds the record and shows "ADDTOORDERSUCCESS" or "FAILED".
    static bool addAndToast(const std::shared_ptr<kalvoria_product_Entity>& product);

    void addProductToOrderWithProduct(const std::shared_ptr<kalvoria_product_Entity>& product) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

    const std::shared_ptr<ui::PopoverController>& addToOrderPopController() const { return m_addToOrderPopController; }

private:
    Options m_options;
    std::function<void()> m_afterAnswer;
    std::shared_ptr<ui::PopoverController> m_addToOrderPopController;
};

/*
 * Takes a product through up to two questions before it reaches the order store: first the
 * currency alert, then the attribute panel. Each question suspends the add: the alert's
 * continuation waits in m_afterAnswer, and the panel reports back through
 * addProductToOrderWithProduct. Both paths end in addAndToast, which makes the store call and
 * shows its result.
 */
#include "Classes/Catalogue/OrderAdder.h"

#include "Classes/Common/UIToast.h"
#include "Classes/QuoteOrders/AddToOrderController.h"
#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/UI/PopoverController.h"

#include <utility>

std::shared_ptr<OrderAdder> OrderAdder::make(Options options)
{
    return std::make_shared<OrderAdder>(options);
}

void OrderAdder::askCurrencyThen(const kalvoria_product_Entity& product, std::function<void()> next)
{
    if (!QuoteOrderStore::sharedQuoteOrderStore()->diffItemCYExist(product)) {
        next();
        return;
    }
    // The alert answers later through clickedButtonAtIndex, so the continuation is parked here.
    // There is one slot: a second question asked before the first is answered replaces it.
    m_afterAnswer = std::move(next);
    auto alert = std::make_shared<ui::AlertView>("", Language::stringWithName("NOTTHESAMEMONEYCY"),
                                                 std::static_pointer_cast<ui::AlertViewDelegate>(shared_from_this()),
                                                 Language::stringWithName("DONTSAVE"), std::vector<std::string>{Language::stringWithName("SAVE")});
    alert->setTag(kCurrencyAlertTag);
    alert->show();
}

void OrderAdder::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex)
{
    if (alert.tag() != kCurrencyAlertTag)
        return;
    // The slot is emptied before anything runs, so the continuation may itself ask again, and a
    // failed save leaves nothing waiting.
    auto next = std::exchange(m_afterAnswer, {});
    auto store = QuoteOrderStore::sharedQuoteOrderStore();
    // Index 0 is "DONTSAVE" and drops the order; index 1 is "SAVE". The save is attempted only for
    // index 1, and its failure returns before the continuation, so the unsaved order is kept and
    // the product is not added.
    if (buttonIndex == 0) {
        store->removeCurrentQuoteOrder();
    } else if (buttonIndex == 1 && !store->saveCurrentQuoteOrder()) {
        auto failed = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), Language::stringWithName("FAILED"),
                                                      std::weak_ptr<ui::AlertViewDelegate>{}, Language::stringWithName("OK"));
        failed->show();
        return;
    }
    if (next)
        next();
}

void OrderAdder::add(Reader read, Anchor anchor)
{
    auto product = read ? read() : nullptr;
    if (!product)
        return;
    // The continuation is stored in the adder itself, so a strong pointer here would make a cycle
    // and keep the adder alive.
    std::weak_ptr<OrderAdder> weak = shared_from_this();
    askCurrencyThen(*product, [weak, read, anchor] {
        auto adder = weak.lock();
        if (auto fresh = adder ? read() : nullptr)
            adder->addProductToOrder(fresh, anchor);
    });
}

bool OrderAdder::addAndToast(const std::shared_ptr<kalvoria_product_Entity>& product)
{
    bool added = QuoteOrderStore::sharedQuoteOrderStore()->addToOrder(product);
    std::make_shared<UIToast>()->show(Language::stringWithName(added ? "ADDTOORDERSUCCESS" : "FAILED"));
    return added;
}

void OrderAdder::addProductToOrder(const std::shared_ptr<kalvoria_product_Entity>& product, const Anchor& anchor)
{
    // The copy keeps the count of 1 away from the caller's record.
    auto record = std::make_shared<kalvoria_product_Entity>(*product);
    record->count = 1;
    bool choices = false;
    for (const auto& attribute : DataAccessManager::sharedDataModel()->getProductAttributeByProductId(record->product_id))
        choices = choices || (attribute->attributeList && !attribute->attributeList->empty());
    // With no anchor, or one that gives no view, there is nowhere to point a pop-over, so the
    // product is added directly even if it has choices.
    auto [rect, view] = anchor ? anchor() : std::pair<gfx::Rect, std::shared_ptr<ui::View>>{};
    if (!choices || !view) {
        (void)addAndToast(record);
        return;
    }
    auto panel = std::make_shared<AddToOrderController>();
    panel->setDelegate(std::static_pointer_cast<AddToOrderControllerDelegate>(shared_from_this()));
    panel->setProduct_Entity(record);
    m_addToOrderPopController = std::make_shared<ui::PopoverController>(panel);
    m_addToOrderPopController->setPopoverContentSize(m_options.popoverSize);
    m_addToOrderPopController->presentPopoverFromRect(rect, view, ui::PopoverArrowAny, true);
}

void OrderAdder::addProductToOrderWithProduct(const std::shared_ptr<kalvoria_product_Entity>& product)
{
    // The pop-over pointer is kept after dismissal; the next panel replaces it.
    if (m_options.closesPopover && m_addToOrderPopController)
        m_addToOrderPopController->dismissPopoverAnimated(true);
    (void)addAndToast(std::make_shared<kalvoria_product_Entity>(*product));
}

/*
 * Asks whether to save before an order is ended, and runs the end step only after "don't save" or
 * a successful save. The two callbacks wait in members while the alert is up and are taken out
 * when a button is tapped.
 */
#include "Classes/QuoteOrders/QuoteOrderEndQuestion.h"

#include "Classes/QuoteOrders/QuoteOrderStore.h"
#include "Core/Language.h"

#include <utility>

namespace {

// The buttons in the alert's order; Cancel, index 0, does nothing.
constexpr int kSave = 1;
constexpr int kDontSave = 2;

}

void QuoteOrderEndQuestion::ask(Save save, std::function<void()> end)
{
    // A second request while the alert is visible is dropped along with its callbacks; the first
    // keeps its own.
    if (isUp())
        return;
    m_save = std::move(save);
    m_end = std::move(end);
    auto box = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), Language::stringWithName("SAVECHANGES"),
                                               std::weak_ptr<ui::AlertViewDelegate>(shared_from_this()), Language::stringWithName("CANCEL"),
                                               std::vector<std::string>{Language::stringWithName("SAVE"), Language::stringWithName("NOTSAVE")});
    box->setTag(kAlertTag);
    m_alert = box;
    box->show();
}

bool QuoteOrderEndQuestion::askAboutCurrentOrder(std::function<void()> end)
{
    auto store = QuoteOrderStore::existingInstance();
    // Here the end callback is neither called nor kept, so on false the caller has to go on by
    // itself.
    if (!store || !store->holdsUnstoredLines())
        return false;
    std::weak_ptr<QuoteOrderStore> weakStore = store;
    ask([weakStore] {
        auto store = weakStore.lock();
        // With the store gone there is nothing left to save, so ending may proceed.
        if (!store)
            return true;
        auto saved = store->saveCurrentQuoteOrderAsEdited();
        if (saved.refusal) {
            auto why = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), Language::stringWithName(saved.refusal),
                                                       std::weak_ptr<ui::AlertViewDelegate>(), Language::stringWithName("OK"));
            why->show();
        }
        // A refused save returns false, which keeps the order open after the reason is shown.
        return !saved.refusal;
    }, std::move(end));
    return true;
}

bool QuoteOrderEndQuestion::isUp() const
{
    auto alert = m_alert.lock();
    return alert && alert->isVisible();
}

void QuoteOrderEndQuestion::clickedButtonAtIndex(ui::AlertView&, int buttonIndex)
{
    // Both members are emptied before anything runs, so each callback is used at most once and the
    // end step may ask a new question.
    auto save = std::exchange(m_save, {});
    auto end = std::exchange(m_end, {});
    if (end && (buttonIndex == kDontSave || (buttonIndex == kSave && save && save())))
        end();
}

#pragma once

#include "Platform/UI/AlertView.h"

#include <functional>
#include <memory>

// The question asked before the application ends while a quote order holds work that is not
// stored, with the back button's answers: "SAVECHANGES", Cancel (stays), Save (ends once the
// order is stored) and Don't Save (ends); Return answers Save.
//
// Rules:
// - Main thread only. Its asker keeps it; while it is up, asking again does nothing.
// - A save that stores nothing has said why, and the application goes on running.
class QuoteOrderEndQuestion : public ui::AlertViewDelegate, public std::enable_shared_from_this<QuoteOrderEndQuestion> {
public:
    static constexpr int kAlertTag = 1012;
    // Stores the order; false, once it has said why, when nothing was stored.
    using Save = std::function<bool()>;

    void ask(Save save, std::function<void()> end);
    // Asks about the quote order store's current order, which no order screen shows, when it
    // holds lines that are not stored; Save stores it as the order screen's Save does. False,
    // asking nothing, when it holds none.
    bool askAboutCurrentOrder(std::function<void()> end);
    bool isUp() const;

    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;

private:
    std::weak_ptr<ui::AlertView> m_alert;
    Save m_save;
    std::function<void()> m_end;
};

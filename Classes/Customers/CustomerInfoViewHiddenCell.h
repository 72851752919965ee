/*
 * Declares a section header whose holder reaches the label, switch and button through accessors,
 * while the user's actions come back through the delegate.
 */
#pragma once

#include "Classes/Customers/CustomerInfoViewHiddenCellDelegate.h"
#include "Platform/UI/View.h"

#include <memory>

namespace ui {
class Button;
class Label;
class Switch;
}

// The header of the customer form's first section: the HIDE switch and the SUBMIT button.
class CustomerInfoViewHiddenCell : public ui::View {
public:
    // Use this to get a working header: one made with the constructor alone draws its controls but
    // reports none of their events.
    static std::shared_ptr<CustomerInfoViewHiddenCell> create(gfx::Rect frame);
    explicit CustomerInfoViewHiddenCell(gfx::Rect frame);

    const std::shared_ptr<ui::Label>& hiddenFromLabel() const { return m_hiddenFromLabel; }
    const std::shared_ptr<ui::Switch>& switchView() const { return m_switchView; }
    const std::shared_ptr<ui::Button>& submitButton() const { return m_submitButton; }
    void setDelegate(std::weak_ptr<CustomerInfoViewHiddenCellDelegate> delegate) { m_delegate = std::move(delegate); }

private:
    void switchChanged();
    void submitTapped();

    std::shared_ptr<ui::Label> m_hiddenFromLabel;
    std::shared_ptr<ui::Switch> m_switchView;
    std::shared_ptr<ui::Button> m_submitButton;
    // Weak, so the header does not keep its delegate alive.
    std::weak_ptr<CustomerInfoViewHiddenCellDelegate> m_delegate;
};

#pragma once

#include "Classes/QuoteOrders/DiscountPopControllerDelegate.h"

#include "Platform/Graphics/Size.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/TextFieldDelegate.h"
#include "Platform/UI/ViewController.h"

#include <memory>

class QVTextField;
namespace ui {
class Label;
}

// The content of the small pop-over in which the whole-order discount rate is typed: a percent
// field and "%". A rate that passes the numeric rule reaches the delegate when editing ends (the
// user taps Return or the pop-over goes); any other gets the field's alert and changes nothing.
// No range is checked: 0 and rates above 100 are accepted. The alert is answered by the
// controller, which does nothing with the answer. Main thread only; the delegate is held weakly.
class DiscountPopController : public ui::ViewController, public ui::TextFieldDelegate, public ui::AlertViewDelegate {
public:
    static constexpr gfx::Size kPopoverSize{125, 50};

    DiscountPopController();

    void viewDidLoad() override;

    // The order screen writes the order's rate here before it presents the pop-over.
    const std::shared_ptr<QVTextField>& txtDiscountRat();
    const std::shared_ptr<ui::Label>& percentLabel() const { return m_percentLabel; }
    std::shared_ptr<DiscountPopControllerDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<DiscountPopControllerDelegate> delegate) { m_delegate = std::move(delegate); }

    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    std::shared_ptr<QVTextField> m_txtDiscountRat;
    std::shared_ptr<ui::Label> m_percentLabel;
    std::weak_ptr<DiscountPopControllerDelegate> m_delegate;
};

/*
 * Shows the discount rate field and reports the rate once editing ends. Grouping commas are
 * removed when editing begins, and at the end the text is validated, reformatted and read back for
 * the delegate. The field is created in viewDidLoad, so outside callers reach it through an
 * accessor that loads the view first.
 */
#include "Classes/QuoteOrders/DiscountPopController.h"

#include "Classes/Common/NumericInputValidator.h"
#include "Classes/Common/QVTextField.h"
#include "Core/Formatting.h"

#include "Platform/Foundation/ValueConversion.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Label.h"

namespace {

// Drops the grouping commas, so "1,250" becomes "1250" and can be read as a number.
std::string bare(const std::string& text)
{
    return Formatting::stringRemoveTag(text, ",");
}

}

DiscountPopController::DiscountPopController()
{
    setContentSizeForViewInPopover(kPopoverSize);
}

// Asking for the view makes it load, so the field exists even before the pop-over is presented.
const std::shared_ptr<QVTextField>& DiscountPopController::txtDiscountRat()
{
    (void)view();
    return m_txtDiscountRat;
}

void DiscountPopController::viewDidLoad()
{
    auto root = view();
    m_txtDiscountRat = std::make_shared<QVTextField>(gfx::Rect{15, 10, 80, 30});
    m_txtDiscountRat->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    m_txtDiscountRat->setTextAlignment(gfx::TextAlignment::Center);
    m_txtDiscountRat->setKeyboardType(ui::KeyboardType::NumberPad);
    m_txtDiscountRat->setMinimumFontSize(10);
    m_txtDiscountRat->setInputValidator(std::make_shared<NumericInputValidator>());
    m_txtDiscountRat->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(sharedFromThis()));
    root->addSubview(m_txtDiscountRat);
    m_percentLabel = std::make_shared<ui::Label>(gfx::Rect{98, 8, 20, 30});
    m_percentLabel->setBackgroundColor(gfx::Color::clear());
    m_percentLabel->setText("%");
    root->addSubview(m_percentLabel);
}

bool DiscountPopController::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string&)
{
    return true;
}

void DiscountPopController::textFieldDidBeginEditing(ui::TextField& field)
{
    if (!field.text().empty())
        field.setText(bare(field.text()));
}

void DiscountPopController::textFieldDidEndEditing(ui::TextField&)
{
    // Set before validating, because validation may raise the alert that this target answers.
    m_txtDiscountRat->setTraget(std::dynamic_pointer_cast<ui::AlertViewDelegate>(sharedFromThis()));
    if (!m_txtDiscountRat->validate())
        return;
    double rate = core::ValueConversion::doubleValue(m_txtDiscountRat->text());
    m_txtDiscountRat->setText(Formatting::doubleFormate(rate));
    // Reads the rate back from the formatted text, so the delegate gets the number the user sees,
    // including any rounding by the formatter.
    if (auto listener = delegate())
        listener->discountRatChanged(core::ValueConversion::doubleValue(bare(m_txtDiscountRat->text())));
}

bool DiscountPopController::textFieldShouldReturn(ui::TextField& field)
{
    (void)field.resignFirstResponder();
    return true;
}

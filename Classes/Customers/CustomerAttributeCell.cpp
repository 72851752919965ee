/*
 * Lays out one form row and passes its events on to a delegate. The constructor creates the
 * controls, create() connects their events to the cell, and the handlers forward them with the
 * section and row the form has set. The delegate is held weakly, and each handler copes with its
 * absence.
 */
#include "Classes/Customers/CustomerAttributeCell.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TextField.h"

namespace {

constexpr gfx::Color kText = gfx::Color::rgb255(70, 70, 70);

}

// The text field and the switch need a reference to a cell that a shared_ptr already owns, which
// the constructor cannot supply. A cell made without create() therefore gets no events from them.
std::shared_ptr<CustomerAttributeCell> CustomerAttributeCell::create(std::string reuseIdentifier)
{
    auto cell = std::make_shared<CustomerAttributeCell>(std::move(reuseIdentifier));
    cell->m_txtAttributeValue->setDelegate(std::weak_ptr<ui::TextFieldDelegate>(cell));
    cell->m_switchValue->addTarget(cell, &CustomerAttributeCell::switchChanged, ui::ValueChanged);
    return cell;
}

CustomerAttributeCell::CustomerAttributeCell(std::string reuseIdentifier)
    : TableViewCell(ui::TableViewCellStyle::Default, std::move(reuseIdentifier))
{
    m_redStarFlag = std::make_shared<ui::Label>(gfx::Rect{100, 12, 20, 25});
    m_redStarFlag->setText("*");
    m_redStarFlag->setFont(gfx::Font::boldSystemFont(25));
    m_redStarFlag->setTextColor(gfx::Color{1, 0, 0, 1});
    m_redStarFlag->setBackgroundColor(gfx::Color::clear());
    // Hidden until the form marks the row.
    m_redStarFlag->setHidden(true);
    addSubview(m_redStarFlag);

    m_lblFiledName = std::make_shared<ui::Label>(kLabelFrame);
    m_lblFiledName->setFont(gfx::Font::boldSystemFont(17));
    m_lblFiledName->setTextAlignment(gfx::TextAlignment::Right);
    m_lblFiledName->setTextColor(kText);
    m_lblFiledName->setBackgroundColor(gfx::Color::clear());
    m_lblFiledName->setNumberOfLines(0);
    addSubview(m_lblFiledName);

    m_txtAttributeValue = std::make_shared<ui::TextField>(kValueFrame);
    m_txtAttributeValue->setFont(gfx::Font::boldSystemFont(17));
    m_txtAttributeValue->setTextColor(kText);
    m_txtAttributeValue->setBackgroundColor(gfx::Color::clear());
    m_txtAttributeValue->setReturnKeyType(ui::ReturnKeyType::Next);
    addSubview(m_txtAttributeValue);

    // Takes the same frame as the text field, so only one of the two should be visible at a time.
    // A new cell starts with the field shown and this label hidden.
    m_lblAttributeValueDefaul = std::make_shared<ui::Label>(kValueFrame);
    m_lblAttributeValueDefaul->setFont(gfx::Font::boldSystemFont(17));
    m_lblAttributeValueDefaul->setTextColor(kText);
    m_lblAttributeValueDefaul->setBackgroundColor(gfx::Color::clear());
    m_lblAttributeValueDefaul->setLineBreakMode(gfx::LineBreakMode::WordWrap);
    m_lblAttributeValueDefaul->setNumberOfLines(0);
    m_lblAttributeValueDefaul->setHidden(true);
    addSubview(m_lblAttributeValueDefaul);

    m_switchValue = std::make_shared<ui::Switch>(gfx::Rect{290, 8, 340, 25});
    m_switchValue->setOn(true);
    m_switchValue->setHidden(true);
    addSubview(m_switchValue);
}

void CustomerAttributeCell::textFieldDidBeginEditing(ui::TextField& field)
{
    if (auto delegate = m_delegate.lock())
        delegate->customerAttributeCellTextFieldBegin(field);
}

// Section, row and label text are read at the moment editing ends. They must still be those of the
// edited row then, or the text is reported for another one.
void CustomerAttributeCell::textFieldDidEndEditing(ui::TextField& field)
{
    // An emptied field reports too: its empty text replaces the row's value.
    if (auto delegate = m_delegate.lock())
        delegate->customerAttributeCellTextFieldcEnd(field.text(), m_section, m_row, m_lblFiledName->text());
}

// Without a delegate the typing goes through. When the delegate holds it, the result is false and
// the field stays as it was.
bool CustomerAttributeCell::shouldChangeCharactersInRange(ui::TextField&, ui::TextRange, const std::string& replacement)
{
    auto delegate = m_delegate.lock();
    return !delegate || !delegate->customerAttributeCellHoldsTyping(replacement);
}

bool CustomerAttributeCell::textFieldShouldReturn(ui::TextField&)
{
    if (auto delegate = m_delegate.lock())
        delegate->customerAttributeCellShouldReturnWithSection(m_section, m_row);
    return false;
}

// False, also without a delegate, tells the caller that the focus was not moved here.
bool CustomerAttributeCell::textFieldMoveFocus(ui::TextField&, bool forward)
{
    auto delegate = m_delegate.lock();
    return delegate && delegate->customerAttributeCellMoveFocus(m_section, m_row, forward);
}

// The report carries neither section nor row, so the delegate must know by itself which row the
// switch stands for.
void CustomerAttributeCell::switchChanged()
{
    if (auto delegate = m_delegate.lock())
        delegate->customerAttributeCellSwitchViewAction(m_switchValue->isOn());
}

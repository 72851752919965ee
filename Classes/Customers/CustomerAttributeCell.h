#pragma once

#include "Classes/Customers/CustomerAttributeCellDelegate.h"
#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/TextFieldDelegate.h"

#include <memory>

namespace ui {
class Label;
class Switch;
class TextField;
}

// A row of the customer form: a label and its value, shown in a label (view mode) or edited in
// a text field or, for the ACTIVE row, a switch. Return never ends editing here; the cell reports
// it and the form decides where the keyboard goes. The form sets every field each time it fills
// the cell.
class CustomerAttributeCell : public ui::TableViewCell, public ui::TextFieldDelegate {
public:
    static constexpr gfx::Rect kValueFrame{270, 10, 340, 25};
    static constexpr gfx::Rect kLabelFrame{50, 10, 200, 25};

    static std::shared_ptr<CustomerAttributeCell> create(std::string reuseIdentifier);
    explicit CustomerAttributeCell(std::string reuseIdentifier);

    const std::shared_ptr<ui::Label>& lblFiledName() const { return m_lblFiledName; }
    const std::shared_ptr<ui::TextField>& txtAttributeValue() const { return m_txtAttributeValue; }
    const std::shared_ptr<ui::Label>& lblAttributeValueDefaul() const { return m_lblAttributeValueDefaul; }
    const std::shared_ptr<ui::Label>& redStarFlag() const { return m_redStarFlag; }
    const std::shared_ptr<ui::Switch>& switchValue() const { return m_switchValue; }
    int section() const { return m_section; }
    void setSection(int section) { m_section = section; }
    int row() const { return m_row; }
    void setRow(int row) { m_row = row; }
    void setDelegate(std::weak_ptr<CustomerAttributeCellDelegate> delegate) { m_delegate = std::move(delegate); }

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range, const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    bool textFieldMoveFocus(ui::TextField& field, bool forward) override;

private:
    void switchChanged();

    std::shared_ptr<ui::Label> m_lblFiledName;
    std::shared_ptr<ui::TextField> m_txtAttributeValue;
    std::shared_ptr<ui::Label> m_lblAttributeValueDefaul;
    std::shared_ptr<ui::Label> m_redStarFlag;
    std::shared_ptr<ui::Switch> m_switchValue;
    int m_section = 0;
    int m_row = 0;
    std::weak_ptr<CustomerAttributeCellDelegate> m_delegate;
};

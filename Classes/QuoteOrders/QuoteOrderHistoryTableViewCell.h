#pragma once

#include "Platform/UI/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
}

// One stored order in the order list: number, customer, discounted total, time, note and a submit
// button, which is enabled exactly while the customer text is not empty (the list may then turn
// it off for an order without lines).
class QuoteOrderHistoryTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "historyOrdersTableViewCell";

    QuoteOrderHistoryTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    void setOderNumber(const std::string& text);
    void setCustomer(const std::string& text);
    void setStrPrice(const std::string& text);
    // An order time "MM/dd/yyyy HH:mm:ss", shown as "HH:mm " and the display date.
    void setStrOrderTime(const std::string& time);
    void setNote(const std::string& text);

    const std::shared_ptr<ui::Label>& lblOrderNum() const { return m_lblOrderNum; }
    const std::shared_ptr<ui::Label>& lblCustomer() const { return m_lblCustomer; }
    const std::shared_ptr<ui::Label>& lblPrice() const { return m_lblPrice; }
    const std::shared_ptr<ui::Label>& lblOrderTime() const { return m_lblOrderTime; }
    const std::shared_ptr<ui::Label>& lblNote() const { return m_lblNote; }
    const std::shared_ptr<ui::Button>& btnSubmit() const { return m_btnSubmit; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> m_lblOrderNum;
    std::shared_ptr<ui::Label> m_lblCustomer;
    std::shared_ptr<ui::Label> m_lblPrice;
    std::shared_ptr<ui::Label> m_lblOrderTime;
    std::shared_ptr<ui::Label> m_lblNote;
    std::shared_ptr<ui::Button> m_btnSubmit;
};

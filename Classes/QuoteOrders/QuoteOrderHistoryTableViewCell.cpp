/*
 * Shows one order as a row of labels and a submit button at fixed places. The constructor creates
 * the views once, layoutSubviews places them, and the setters refill them each time the list
 * reuses the cell. Setting the customer also switches the button, so a caller with a stricter rule
 * must apply it afterwards.
 */
#include "Classes/QuoteOrders/QuoteOrderHistoryTableViewCell.h"

#include "Classes/Common/PublicFunction.h"
#include "Core/Formatting.h"
#include "Core/Language.h"
#include "Database/Records/QuoteOrderEntity.h"

#include "Platform/Graphics/Font.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

namespace {

std::shared_ptr<ui::Label> makeLabel(int lines, gfx::TextAlignment alignment)
{
    auto label = std::make_shared<ui::Label>();
    label->setBackgroundColor(gfx::Color::clear());
    label->setNumberOfLines(lines);
    label->setTextAlignment(alignment);
    return label;
}

}

QuoteOrderHistoryTableViewCell::QuoteOrderHistoryTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    m_lblOrderNum = makeLabel(2, gfx::TextAlignment::Center);
    m_lblCustomer = makeLabel(2, gfx::TextAlignment::Center);
    m_lblPrice = makeLabel(1, gfx::TextAlignment::Right);
    // A long price shrinks to stay on its single line, down to size 10.
    m_lblPrice->setAdjustsFontSizeToFitWidth(true);
    m_lblPrice->setMinimumFontSize(10);
    m_lblOrderTime = makeLabel(1, gfx::TextAlignment::Left);
    m_lblNote = makeLabel(2, gfx::TextAlignment::Center);
    m_btnSubmit = std::make_shared<ui::Button>();
    PublicFunction::initializeToButtonHeight30(*m_btnSubmit);
    m_btnSubmit->titleLabel()->setFont(gfx::Font::boldSystemFont(14));
    m_btnSubmit->setTitle(Language::stringWithName("SUBMIT"), ui::StateNormal);
    // Stays off until setCustomer receives a name.
    m_btnSubmit->setEnabled(false);
    // The list type is spelled out because labels and button have different pointer types, from
    // which no common one is deduced.
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{m_lblOrderNum, m_lblCustomer, m_lblPrice, m_lblOrderTime, m_lblNote, m_btnSubmit})
        contentView()->addSubview(view);
}

// The frames assume the list's row height of 50: a 30-high view at y 10 is centred, and the
// 50-high ones fill the row.
void QuoteOrderHistoryTableViewCell::layoutSubviews()
{
    ui::TableViewCell::layoutSubviews();
    m_lblOrderNum->setFrame({10, 10, 200, 30});
    m_lblCustomer->setFrame({220, 0, 150, 50});
    m_lblPrice->setFrame({390, 10, 120, 30});
    m_lblOrderTime->setFrame({540, 10, 120, 30});
    m_lblNote->setFrame({680, 0, 150, 50});
    m_btnSubmit->setFrame({860, 10, 90, 30});
}

void QuoteOrderHistoryTableViewCell::setOderNumber(const std::string& text)
{
    m_lblOrderNum->setText(text);
}

void QuoteOrderHistoryTableViewCell::setCustomer(const std::string& text)
{
    m_lblCustomer->setText(text);
    m_btnSubmit->setEnabled(!text.empty());
}

void QuoteOrderHistoryTableViewCell::setStrPrice(const std::string& text)
{
    m_lblPrice->setText(text);
}

// A temporary order holding only the time is built so that mdateShow can do the formatting.
void QuoteOrderHistoryTableViewCell::setStrOrderTime(const std::string& time)
{
    QuoteOrderEntity order;
    order.mdate = time;
    m_lblOrderTime->setText(order.mdateShow(Formatting::getFormateString()));
}

void QuoteOrderHistoryTableViewCell::setNote(const std::string& text)
{
    m_lblNote->setText(text);
}

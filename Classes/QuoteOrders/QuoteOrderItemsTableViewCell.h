#pragma once

#include "Classes/QuoteOrders/QuoteOrderItemDelegate.h"
#include "Database/Records/QuoteOrderItemEntity.h"

#include "Platform/UI/TableViewCell.h"
#include "Platform/UI/TextFieldDelegate.h"

#include <memory>
#include <string>

class QVTextField;
namespace ui {
class Button;
class Label;
}

// One line of the order screen, 100 points high: the product's picture, name, SKU and chosen
// attributes, the list price, and the quantity, rate and discount price as fields. A typed rate
// gives the discount price and a typed discount price (never above the list price) gives the
// rate; the cell then writes quantity, rate and final price back into its line and tells its
// delegate, which recomputes the order. A text that fails the numeric rule gets its alert and
// its old text back, and the line keeps its values.
//
// Rules:
// - The three modes: read-only (no field editable), price editing (rate and discount price
//   editable) and no price (the line shows "-" for its prices, and an edit of its quantity writes
//   back only the quantity).
// - Numbers are read the foundation's way (integers saturate) and written with "." as the decimal
//   mark, whatever the locale.
// - It never touches the database. Main thread only; the delegate is held weakly.
class QuoteOrderItemsTableViewCell : public ui::TableViewCell, public ui::TextFieldDelegate {
public:
    static constexpr const char* kReuseIdentifier = "QuoteOrderItemsTableViewCell";
    static constexpr double kRowHeight = 100;
    // The discount price is measured within this width; an editable one takes this much more.
    static constexpr double kDiscountPriceMaxWidth = 100;
    static constexpr double kEditablePadding = 15;

    QuoteOrderItemsTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier);

    const std::shared_ptr<QuoteOrderItemEntity>& quoteOrderItem() const { return m_quoteOrderItem; }
    void setQuoteOrderItem(std::shared_ptr<QuoteOrderItemEntity> item);
    bool readOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);
    bool couldModifyPrice() const { return m_couldModifyPrice; }
    void setCouldModifyPrice(bool could);
    bool isNullPrice() const { return m_isNullPrice; }
    void setIsNullPrice(bool nullPrice);
    const std::string& editingFieldOldValue() const { return m_editingFieldOldValue; }
    void setEditingFieldOldValue(std::string text) { m_editingFieldOldValue = std::move(text); }
    std::shared_ptr<QuoteOrderItemDelegate> delegate() const { return m_delegate.lock(); }
    void setDelegate(std::weak_ptr<QuoteOrderItemDelegate> delegate) { m_delegate = std::move(delegate); }

    // Puts the discount price right-aligned 10 points left of the line amount, as wide as its
    // text (15 points wider while it is editable), with the currency sign just before it.
    void fitDiscountPrice();

    const std::shared_ptr<ui::Button>& imageImageView() const { return m_imageImageView; }
    const std::shared_ptr<ui::Label>& nameLabel() const { return m_nameLabel; }
    const std::shared_ptr<ui::Label>& skuLabel() const { return m_skuLabel; }
    const std::shared_ptr<ui::Label>& attributesLabel() const { return m_attributesLabel; }
    const std::shared_ptr<QVTextField>& quantityTextField() const { return m_quantityTextField; }
    const std::shared_ptr<ui::Label>& priceLabel() const { return m_priceLabel; }
    const std::shared_ptr<QVTextField>& txtDiscountRat() const { return m_txtDiscountRat; }
    const std::shared_ptr<ui::Label>& lblPercentFlag() const { return m_lblPercentFlag; }
    const std::shared_ptr<ui::Label>& lblDiscountCurrency() const { return m_lblDiscountCurrency; }
    const std::shared_ptr<QVTextField>& txtDiscountPrice() const { return m_txtDiscountPrice; }
    const std::shared_ptr<ui::Label>& subTotalLabel() const { return m_subTotalLabel; }

    void textFieldDidBeginEditing(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField& field) override;
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    // The fields' delegate and the picture's action need the cell's own shared pointer.
    void connect();
    void applyFieldModes();
    void showAmount();
    // Reformats the edited field and the one it gives; false when the text was refused.
    bool acceptEdit(QVTextField& field);
    void writeBack();

    std::shared_ptr<ui::Button> m_imageImageView;
    std::shared_ptr<ui::Label> m_nameLabel;
    std::shared_ptr<ui::Label> m_skuLabel;
    std::shared_ptr<ui::Label> m_attributesLabel;
    std::shared_ptr<QVTextField> m_quantityTextField;
    std::shared_ptr<ui::Label> m_priceLabel;
    std::shared_ptr<QVTextField> m_txtDiscountRat;
    std::shared_ptr<ui::Label> m_lblPercentFlag;
    std::shared_ptr<ui::Label> m_lblDiscountCurrency;
    std::shared_ptr<QVTextField> m_txtDiscountPrice;
    std::shared_ptr<ui::Label> m_subTotalLabel;
    std::shared_ptr<QuoteOrderItemEntity> m_quoteOrderItem;
    std::string m_editingFieldOldValue;
    bool m_readOnly = false;
    bool m_couldModifyPrice = false;
    bool m_isNullPrice = false;
    bool m_connected = false;
    std::weak_ptr<QuoteOrderItemDelegate> m_delegate;
};

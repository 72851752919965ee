/*
 * Shows one order line in labels and fields and carries typed changes back into the shared line
 * object. setQuoteOrderItem fills the views from the line, and the mode setters then decide which
 * fields can be edited and whether dashes replace the prices. When editing ends, acceptEdit
 * reworks the texts, fitDiscountPrice sizes the price field and writeBack stores what the fields
 * show, so between those steps the texts themselves are the working state. setQuoteOrderItem has
 * to run before setIsNullPrice(true), because it writes numbers over the dashes.
 */
#include "Classes/QuoteOrders/QuoteOrderItemsTableViewCell.h"

#include "Classes/Common/NumericInputValidator.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/QVTextField.h"
#include "Database/DataManager/DataAccessManager.h"

#include "Platform/Foundation/NumberFormat.h"
#include "Platform/Foundation/ValueConversion.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr gfx::Color kPriceColor = gfx::Color::rgb255(176, 48, 96);
// A bordered, editable field sits at 38 and a borderless one 2 points lower. Both replace the 37
// of the constructor's frames as soon as a mode is applied.
constexpr double kEditableY = 38;
constexpr double kFixedY = 40;

// The last argument is the most lines the label may use; 0, as for the attributes, sets no limit.
std::shared_ptr<ui::Label> makeLabel(gfx::Rect frame, double fontSize, int lines = 1)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setBackgroundColor(gfx::Color::clear());
    label->setFont(gfx::Font::systemFont(fontSize));
    label->setNumberOfLines(lines);
    return label;
}

std::shared_ptr<QVTextField> makeField(gfx::Rect frame, gfx::TextAlignment alignment)
{
    auto field = std::make_shared<QVTextField>(frame);
    field->setBorderStyle(ui::TextBorderStyle::RoundedRect);
    field->setTextAlignment(alignment);
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    field->setInputValidator(std::make_shared<NumericInputValidator>());
    return field;
}

// A field's number: its text without the thousands separators, read the foundation's way (a text
// that is no number, such as "-", reads as 0).
std::string bare(const std::string& text)
{
    return Formatting::stringRemoveTag(text, ",");
}

// Sets the whole frame anew, so a width given by fitDiscountPrice is lost here and that method has
// to be called again after a mode change.
void place(QVTextField& field, double x, double width, bool editable)
{
    field.setEnabled(editable);
    field.setBorderStyle(editable ? ui::TextBorderStyle::RoundedRect : ui::TextBorderStyle::None);
    field.setFrame({x, editable ? kEditableY : kFixedY, width, 30});
}

}

QuoteOrderItemsTableViewCell::QuoteOrderItemsTableViewCell(ui::TableViewCellStyle style, std::string reuseIdentifier)
    : ui::TableViewCell(style, std::move(reuseIdentifier))
{
    // No shared pointer owns the cell yet, so sharedFromThis() can't be used in here; the
    // delegates and the tap action wait for connect().
    const auto& content = contentView();
    m_imageImageView = std::make_shared<ui::Button>(gfx::Rect{5, 10, 156, 80});
    content->addSubview(m_imageImageView);
    m_nameLabel = makeLabel({161, 8, 140, 40}, 15, 2);
    content->addSubview(m_nameLabel);
    m_skuLabel = makeLabel({161, 52, 140, 40}, 14, 2);
    m_skuLabel->setTextColor(gfx::Color::gray());
    content->addSubview(m_skuLabel);
    m_attributesLabel = makeLabel({315, 0, 150, 100}, 15, 0);
    content->addSubview(m_attributesLabel);
    m_quantityTextField = makeField({480, 37, 60, 30}, gfx::TextAlignment::Center);
    content->addSubview(m_quantityTextField);
    m_priceLabel = makeLabel({548, 35, 110, 30}, 17);
    m_priceLabel->setTextColor(kPriceColor);
    m_priceLabel->setTextAlignment(gfx::TextAlignment::Right);
    content->addSubview(m_priceLabel);
    m_txtDiscountRat = makeField({667, 37, 68, 30}, gfx::TextAlignment::Right);
    content->addSubview(m_txtDiscountRat);
    m_lblPercentFlag = makeLabel({735, 35, 15, 30}, 15); // "%" at 17 points is wider than its 15.
    m_lblPercentFlag->setText("%");
    content->addSubview(m_lblPercentFlag);
    m_lblDiscountCurrency = makeLabel({762, 35, 10, 30}, 17);
    content->addSubview(m_lblDiscountCurrency);
    m_txtDiscountPrice = makeField({775, 37, 120, 30}, gfx::TextAlignment::Right);
    content->addSubview(m_txtDiscountPrice);
    // The signs are labels of their own beside the fields: on the fields' baseline, not their boxes'.
    PublicFunction::alignBaseline(*m_lblPercentFlag, *m_txtDiscountRat);
    PublicFunction::alignBaseline(*m_lblDiscountCurrency, *m_txtDiscountPrice);
    m_subTotalLabel = makeLabel({900, 35, 110, 30}, 17);
    m_subTotalLabel->setTextAlignment(gfx::TextAlignment::Right);
    content->addSubview(m_subTotalLabel);
}

void QuoteOrderItemsTableViewCell::connect()
{
    // setQuoteOrderItem calls this for each line a reused cell shows. Without the guard the
    // picture would collect one more action each time and report a single tap repeatedly.
    if (m_connected)
        return;
    m_connected = true;
    auto me = std::static_pointer_cast<QuoteOrderItemsTableViewCell>(sharedFromThis());
    std::weak_ptr<ui::TextFieldDelegate> delegate = me;
    for (const auto& field : {m_quantityTextField, m_txtDiscountRat, m_txtDiscountPrice})
        field->setDelegate(delegate);
    std::weak_ptr<QuoteOrderItemsTableViewCell> weak = me;
    // The cell owns the button and the button owns this action, so a strong pointer here would
    // keep the cell alive for good. The tag is read at the tap, which gives the row the cell has
    // then.
    m_imageImageView->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        auto cell = weak.lock();
        if (auto listener = cell ? cell->delegate() : nullptr)
            listener->tapImage(cell->tag());
    });
}

void QuoteOrderItemsTableViewCell::setQuoteOrderItem(std::shared_ptr<QuoteOrderItemEntity> item)
{
    connect();
    m_quoteOrderItem = std::move(item);
    // With no line the old texts stay on show, but textFieldDidEndEditing writes nothing while the
    // line is null.
    if (!m_quoteOrderItem)
        return;
    const auto& line = *m_quoteOrderItem;
    m_txtDiscountRat->setText(core::NumberFormat::fixed(line.discontRat(), 2));
    // A line without a product looks its picture up under id 0 and shows an empty name.
    int productId = line.product ? line.product->product_id : 0;
    auto image = DataAccessManager::sharedDataModel()->getImageByKeyId(productId);
    std::string thumb = image ? image->image_thumb_address.value_or("") : "";
    PublicFunction::ImageViewSetImg(m_imageImageView, PublicFunction::getLocalImage(thumb, PublicFunction::ProductImage));
    m_nameLabel->setText(line.product ? line.product->product_name.value_or("") : "");
    m_skuLabel->setText(line.sku.value_or(""));
    m_attributesLabel->setText(line.attributesShow());
    // The list price carries the sign inside its text. The discount price has it in a label of its
    // own, because its field must hold only a number that writeBack can read.
    std::string sign = Formatting::flagWithCurrency(line.currency.value_or(""));
    m_lblDiscountCurrency->setText(sign);
    m_lblPercentFlag->setText("%");
    m_priceLabel->setText(sign + Formatting::doubleFormate(line.price));
    m_txtDiscountPrice->setText(Formatting::doubleFormate(line.finalPrice));
    showAmount();
    m_quantityTextField->setText(Formatting::intFormate(line.quantity));
}

void QuoteOrderItemsTableViewCell::showAmount()
{
    m_subTotalLabel->setText(m_quoteOrderItem ? m_quoteOrderItem->strSubtotal() : "");
}

void QuoteOrderItemsTableViewCell::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    applyFieldModes();
}

void QuoteOrderItemsTableViewCell::setCouldModifyPrice(bool could)
{
    m_couldModifyPrice = could;
    applyFieldModes();
}

void QuoteOrderItemsTableViewCell::setIsNullPrice(bool nullPrice)
{
    m_isNullPrice = nullPrice;
    // Passing false only changes modes and alignment; the numbers come back with the next
    // setQuoteOrderItem.
    if (nullPrice) {
        m_priceLabel->setText("-");
        m_txtDiscountRat->setText("-");
        m_txtDiscountPrice->setText("-");
        m_lblPercentFlag->setText("");
        m_lblDiscountCurrency->setText("");
    }
    applyFieldModes();
}

void QuoteOrderItemsTableViewCell::applyFieldModes()
{
    place(*m_quantityTextField, 480, 60, !m_readOnly);
    // The quantity depends on read-only alone, so it can still be edited on a line without a
    // price.
    bool pricesEditable = !m_readOnly && m_couldModifyPrice && !m_isNullPrice;
    place(*m_txtDiscountRat, 667, 68, pricesEditable);
    // The rate field has just moved between its two heights, and the percent sign has to follow
    // its baseline.
    PublicFunction::alignBaseline(*m_lblPercentFlag, *m_txtDiscountRat);
    place(*m_txtDiscountPrice, 775, 120, pricesEditable);
    auto alignment = m_isNullPrice ? gfx::TextAlignment::Center : gfx::TextAlignment::Right;
    m_priceLabel->setTextAlignment(alignment);
    m_txtDiscountRat->setTextAlignment(alignment);
    m_txtDiscountPrice->setTextAlignment(alignment);
}

void QuoteOrderItemsTableViewCell::fitDiscountPrice()
{
    auto& field = *m_txtDiscountPrice;
    gfx::Rect frame = field.frame();
    double width = 0;
    if (!field.text().empty()) {
        gfx::TextLayout layout(field.text(), field.font());
        layout.setLineBreakMode(gfx::LineBreakMode::WordWrap);
        layout.setMaximumSize({kDiscountPriceMaxWidth, frame.height()});
        width = std::min(kDiscountPriceMaxWidth, std::ceil(layout.measure().width));
    }
    if (!m_readOnly && m_couldModifyPrice)
        width += kEditablePadding;
    // With the amount at x 900 the right edge is 890. A text measured at 62.3 rounds up to 63,
    // plus 15 when editable makes 78, so the field starts at 812 and a sign 10 wide at 802.
    double right = m_subTotalLabel->frame().x() - 10;
    field.setFrame({right - width, frame.y(), width, frame.height()});
    gfx::Rect sign = m_lblDiscountCurrency->frame();
    m_lblDiscountCurrency->setFrame({right - width - sign.width(), sign.y(), sign.width(), sign.height()});
    PublicFunction::alignBaseline(*m_lblDiscountCurrency, field);
}

void QuoteOrderItemsTableViewCell::textFieldDidBeginEditing(ui::TextField& field)
{
    // Saved before the separators go, so a refused edit gets back "1,234.50" and not the "1234.50"
    // put in for typing.
    m_editingFieldOldValue = field.text();
    if (!field.text().empty())
        field.setText(bare(field.text()));
    if (auto listener = delegate())
        listener->QuoteOrderItemCellBeginEdit(*this);
}

void QuoteOrderItemsTableViewCell::textFieldDidEndEditing(ui::TextField& field)
{
    QVTextField* edited = nullptr;
    // Finds the cell's own pointer to the field, since validate() is called on a QVTextField and
    // the callback passes the base type.
    for (const auto& own : {m_quantityTextField, m_txtDiscountRat, m_txtDiscountPrice}) {
        if (own.get() == &field)
            edited = own.get();
    }
    // The order matters: writeBack reads the texts that acceptEdit has just completed. A refused
    // text skips both steps, yet the delegate is still told below.
    if (edited && m_quoteOrderItem && acceptEdit(*edited)) {
        fitDiscountPrice();
        writeBack();
    }
    if (auto listener = delegate())
        listener->QuoteOrderItemCellChanged(*this);
}

bool QuoteOrderItemsTableViewCell::textFieldShouldReturn(ui::TextField& field)
{
    (void)field.resignFirstResponder();
    return true;
}

bool QuoteOrderItemsTableViewCell::acceptEdit(QVTextField& field)
{
    if (!field.validate()) {
        field.setText(m_editingFieldOldValue);
        return false;
    }
    double price = m_quoteOrderItem->price;
    if (&field == m_quantityTextField.get()) {
        field.setText(Formatting::intFormate(core::ValueConversion::intValue(field.text())));
    } else if (&field == m_txtDiscountRat.get()) {
        // The rate is the share of the list price that is paid, not the part taken off: 80 on a
        // price of 250 gives 200.00. Going through float keeps about seven significant digits.
        double rate = float(core::ValueConversion::doubleValue(field.text()));
        m_txtDiscountPrice->setText(core::NumberFormat::fixed(rate * price / 100, 2));
        field.setText(Formatting::doubleFormate(rate));
    } else {
        double discountPrice = core::ValueConversion::doubleValue(field.text());
        // Caps the discount price at the list price: 300 typed on a price of 250 becomes 250, with
        // a rate of 100.
        if (discountPrice >= price)
            discountPrice = price;
        double rate = 100;
        // The test on the list price also keeps the division from a zero divisor.
        if (discountPrice != 0 && price != 0)
            rate = float(discountPrice * 100 / price);
        // The rate is rounded to a whole percent while the typed price stays exact: 99.99 on 150
        // is 66.66 percent, shown and stored as 67.00 beside 99.99.
        m_txtDiscountRat->setText(core::NumberFormat::fixed(std::round(rate), 2));
        field.setText(Formatting::doubleFormate(discountPrice));
    }
    return true;
}

void QuoteOrderItemsTableViewCell::writeBack()
{
    auto& line = *m_quoteOrderItem;
    // bare() is needed again because acceptEdit has put formatted text back into the field.
    line.quantity = core::ValueConversion::intValue(bare(m_quantityTextField->text()));
    // A line without a price keeps its negative prices: the "-" it shows is no number to store.
    if (line.price >= 0) {
        line.setDiscontRat(core::ValueConversion::doubleValue(bare(m_txtDiscountRat->text())));
        line.finalPrice = core::ValueConversion::doubleValue(bare(m_txtDiscountPrice->text()));
    }
    // Comes last because the subtotal is asked from the line, which holds the new values only now.
    showAmount();
}

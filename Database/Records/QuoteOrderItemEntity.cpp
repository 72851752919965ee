/*
 * Derives what an order line shows from its stored prices and attribute text: the charged rate,
 * the price texts and the attribute cells.
 */
#include "Database/Records/QuoteOrderItemEntity.h"

#include "Database/Records/CommaList.h"
#include "Database/Records/QuoteOrderMoney.h"

double QuoteOrderItemEntity::discontRat() const
{
    // The zero test comes first, so a final price of 0 with a price of -1 reads 100, and the
    // division below never meets a zero price.
    if (finalPrice == 0 || price == 0)
        return 100;
    if (price < 0)
        return -1;
    float stored = float(m_discontRat);
    if (stored != 0)
        return stored;
    // A final price of 60 on a list price of 80 gives 60 * 100 / 80 = 75.
    return float(finalPrice * 100 / price);
}

std::string QuoteOrderItemEntity::strPrice() const
{
    return quote_order_money::text(price, currency);
}

std::string QuoteOrderItemEntity::strFinalPrice() const
{
    return price < 0 ? "-" : quote_order_money::text(finalPrice, currency);
}

std::string QuoteOrderItemEntity::strSubtotal() const
{
    return quote_order_money::text(subtotal(), currency);
}

std::string QuoteOrderItemEntity::attributesShow() const
{
    kalvoria_product_Entity shown;
    shown.attributes = attributes;
    return shown.attributesShow();
}

RecordList<product_attribute_cell_Entity> QuoteOrderItemEntity::attributesArray() const
{
    RecordList<product_attribute_cell_Entity> cells;
    if (!attributes || attributes->empty())
        return cells;
    for (const auto& piece : comma_list::split(*attributes)) {
        auto colon = piece.find(':');
        // "Color:Red" becomes a cell; "Size" and "Time:10:30" are dropped, having no colon or more
        // than one.
        if (colon != std::string::npos && piece.find(':', colon + 1) == std::string::npos) {
            auto cell = std::make_shared<product_attribute_cell_Entity>();
            cell->fieldName = piece.substr(0, colon);
            cell->attributeValue = piece.substr(colon + 1);
            cells.push_back(cell);
        }
    }
    return cells;
}

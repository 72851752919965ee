#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "Database/Records/product_attribute_cell_Entity.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// One line of a quote order. A negative price means the product has no price: the line is left
// out of the totals and shows "-". Rates are percentages of the list price that are charged.
class QuoteOrderItemEntity {
public:
    // Unique over the lines of all orders; 0 until the line is first stored.
    std::int64_t serial = 0;
    std::int64_t orderID = 0;
    std::optional<std::string> customerInfo;
    std::shared_ptr<kalvoria_product_Entity> product;
    std::optional<std::string> sku;
    std::optional<std::string> name;
    int quantity = 0;
    double price = 0;
    double finalPrice = 0;
    std::optional<std::string> currency;
    signed char status = 0;
    // "MM/dd/yyyy HH:mm:ss".
    std::optional<std::string> cdate;
    std::optional<std::string> mdate;
    // Pairs of an attribute name, ":" and the value, joined by ",".
    std::optional<std::string> attributes;

    // finalPrice x quantity, on every read.
    double subtotal() const { return finalPrice * quantity; }
    // 100 when the final or the list price is 0, -1 without a price, else the stored rate or,
    // when none is stored, the rate the prices imply; always at single precision.
    double discontRat() const;
    void setDiscontRat(double rate) { m_discontRat = rate; }
    double storedDiscontRat() const { return m_discontRat; }

    std::string strPrice() const;
    std::string strFinalPrice() const;
    std::string strSubtotal() const;
    std::string attributesShow() const;
    // Pieces of the attribute text that are exactly a name and a value.
    RecordList<product_attribute_cell_Entity> attributesArray() const;

private:
    double m_discontRat = 0;
};

#pragma once

#include "Database/Records/QuoteOrderItemEntity.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_customer_Entity.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

// A quote order in memory, with the arithmetic that every screen, the order form and the store
// read: the list total, the total after line prices and the discounted total.
class QuoteOrderEntity {
public:
    // The order id; 0 until the order is first saved.
    std::int64_t serial = 0;
    std::shared_ptr<kalvoria_customer_Entity> customer = std::make_shared<kalvoria_customer_Entity>();
    std::optional<std::string> customerInfo;
    // "<account>_yyMMddHHmmss", given at the first save.
    std::optional<std::string> number;
    // The list total as stored; read back only.
    double subtotal = 0;
    double tax = 0;
    double shipping = 0;
    double shippingTax = 0;
    double couponDiscount = 0;
    std::optional<std::string> taxDetails;
    std::optional<std::string> couponCode;
    std::optional<std::string> shippingMethod;
    std::optional<std::string> currency;
    signed char status = 0;
    std::optional<std::string> cdate;
    std::optional<std::string> mdate;
    std::optional<std::string> ipAddress;
    RecordList<QuoteOrderItemEntity> items;
    bool uploaded = false;
    // The percentage of the total that is to be paid (100: no discount).
    double discountRat = 0;
    bool isInEdit = false;
    std::optional<std::string> customerAddress;

    bool isUploaded() const { return uploaded; }
    // The amount to pay after the order discount; a stored -1 derives it from discountRat.
    double discount() const;
    void setDiscount(double discount) { m_discount = discount; }
    std::string customerNote() const { return m_customerNote.value_or(""); }
    void setCustomerNote(std::optional<std::string> note) { m_customerNote = std::move(note); }

    double originalTotal() const;
    double total() const;
    bool hasItems() const { return !items.empty(); }
    std::int64_t newItemIndex() const;
    std::string strOriginalTotal() const;
    std::string strTotal() const;
    std::string strDiscount() const;
    // mdate as "HH:mm " and the display date pattern ("yy/MM/dd" or "MM/dd/yy").
    std::string mdateShow(const std::string& displayDatePattern) const;

private:
    double m_discount = -1.0;
    std::optional<std::string> m_customerNote;
};

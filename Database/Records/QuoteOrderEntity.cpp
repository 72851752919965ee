/*
 * Works out an order's sums, discount and next item serial from its items at each call, so that
 * they follow a changed item at once; the text forms format the same figures in the order's
 * currency.
 */
#include "Database/Records/QuoteOrderEntity.h"

#include "Database/Records/QuoteOrderMoney.h"
#include "Platform/Foundation/DateFormatter.h"

#include <algorithm>

double QuoteOrderEntity::discount() const
{
    // -1.0 marks a discount taken from the rate: a total of 200 at discountRat 10 gives 20.
    // Another value, 0 included, is the amount itself.
    if (m_discount == -1.0)
        return total() * discountRat / 100;
    return m_discount;
}

double QuoteOrderEntity::originalTotal() const
{
    double sum = 0;
    for (const auto& item : items) {
        if (item && item->price >= 0)
            sum += item->quantity * item->price;
    }
    return sum;
}

double QuoteOrderEntity::total() const
{
    double sum = 0;
    for (const auto& item : items) {
        // Tested apart from price, so an item can count in one sum and not in the other.
        if (item && item->finalPrice >= 0)
            sum += item->quantity * item->finalPrice;
    }
    return sum;
}

std::int64_t QuoteOrderEntity::newItemIndex() const
{
    std::int64_t largest = 0;
    for (const auto& item : items) {
        if (item)
            largest = std::max(largest, item->serial);
    }
    // Gaps are not filled: serials 1 and 5 give 6, and an order without items gives 1.
    return largest + 1;
}

std::string QuoteOrderEntity::strOriginalTotal() const
{
    return quote_order_money::text(originalTotal(), currency);
}

std::string QuoteOrderEntity::strTotal() const
{
    return quote_order_money::text(total(), currency);
}

std::string QuoteOrderEntity::strDiscount() const
{
    return quote_order_money::text(discount(), currency);
}

std::string QuoteOrderEntity::mdateShow(const std::string& displayDatePattern) const
{
    if (!mdate)
        return {};
    auto date = core::DateFormatter::parse(*mdate, "MM/dd/yyyy HH:mm:ss");
    // An unreadable date shows as empty text, like a missing one.
    if (!date)
        return {};
    return core::DateFormatter::format(*date, "HH:mm " + displayDatePattern);
}

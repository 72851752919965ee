/*
 * Builds price texts from a currency sign and the shared money format.
 */
#include "Database/Records/kalvoria_product_price_Entity.h"

#include "Platform/Foundation/NumberFormat.h"

namespace {

std::string currencySign(const std::optional<std::string>& currency)
{
    // An absent currency equals neither code and so gets no sign.
    if (currency == "CNY")
        return "\u00a5";
    if (currency == "USD")
        return "$";
    return {};
}

}

std::string kalvoria_product_price_Entity::moneyText(double amount, const std::optional<std::string>& currency)
{
    return currencySign(currency) + core::NumberFormat::money(amount);
}

std::string kalvoria_product_price_Entity::strPrice() const
{
    return price >= 0 ? moneyText(price, currency) : std::string();
}

std::string kalvoria_product_price_Entity::strDiscountPrice() const
{
    // The list price decides here too: with a price of -1 even a discount price of 5 gives an
    // empty text.
    return price >= 0 ? moneyText(discount_price, currency) : std::string();
}

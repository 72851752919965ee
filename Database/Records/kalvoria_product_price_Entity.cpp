#include "Database/Records/kalvoria_product_price_Entity.h"

#include "Platform/Foundation/NumberFormat.h"

namespace {

std::string currencySign(const std::optional<std::string>& currency)
{
    if (currency == "CNY")
        return "\u00a5";
    if (currency == "USD")
        return "$";
    return {};
}

}

std::string kalvoria_product_price_Entity::strPrice() const
{
    if (!(price >= 0))
        return {};
    return currencySign(currency) + core::NumberFormat::money(price);
}

std::string kalvoria_product_price_Entity::strDiscountPrice() const
{
    if (!(price >= 0))
        return {};
    return currencySign(currency) + core::NumberFormat::money(discount_price);
}

/*
 * Formats order amounts: a dash for negative ones, the shared price format for the rest.
 */
#include "Database/Records/QuoteOrderMoney.h"

#include "Database/Records/kalvoria_product_price_Entity.h"

namespace quote_order_money {

std::string text(double amount, const std::optional<std::string>& currency)
{
    if (amount < 0)
        return "-";
    return kalvoria_product_price_Entity::moneyText(amount, currency);
}

}

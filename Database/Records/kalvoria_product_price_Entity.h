#pragma once

#include "Platform/Foundation/Date.h"

#include <optional>
#include <string>

// The price of a product with its discount and tiers. A negative price means the product has no
// price to show. discount_flag has no column: the price look-up sets it.
struct kalvoria_product_price_Entity {
    int price_id = 0;
    int product_id = 0;
    std::optional<std::string> vendor_group_id_list;
    std::optional<std::string> vendor_state_id_list;
    std::optional<std::string> vendor_id_list;
    std::optional<std::string> customer_id_list;
    double price = 0;
    // "CNY" or "USD".
    std::optional<std::string> currency;
    double discount_price = 0;
    std::optional<std::string> discount_identifier;
    std::optional<core::Date> discount_start_date;
    std::optional<core::Date> discount_end_date;
    int discount_publish = 0;
    std::optional<core::Date> tier_start_date;
    std::optional<core::Date> tier_end_date;
    std::optional<std::string> tier_quantity_price;
    int tier_publish = 0;
    bool discount_flag = false;
    // Column discount_rat.
    double discontRat = 0;

    // The currency's sign and the amount with two decimals ("$1,234.50"); empty for no price.
    std::string strPrice() const;
    std::string strDiscountPrice() const;
    bool isHidden() const { return price < 0; }

    // The currency's sign ("CNY" the yen sign, "USD" "$", others none) and the amount in the
    // money format.
    static std::string moneyText(double amount, const std::optional<std::string>& currency);
};

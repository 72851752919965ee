#pragma once

#include "Platform/Foundation/Date.h"

#include <optional>
#include <string>

// A product of the catalogue. count and attributes have no column: they carry what is chosen for
// an order line.
struct kalvoria_product_Entity {
    int product_id = 0;
    std::optional<std::string> product_sku;
    std::optional<std::string> product_name;
    std::optional<std::string> product_s_desc;
    std::optional<std::string> product_l_desc;
    int product_publish = 0;
    int product_ordering = 0;
    int product_stock = 0;
    int product_sale = 0;
    int product_buy = 0;
    std::optional<core::Date> product_c_date;
    std::optional<core::Date> product_m_date;
    // Tag names joined by ",".
    std::optional<std::string> product_tags;
    int count = 0;
    // Pairs of an attribute name, ":" and the value, joined by ",".
    std::optional<std::string> attributes;

    // Each pair of attributes on a line of its own, every line ended by a line break.
    std::string attributesShow() const;
};

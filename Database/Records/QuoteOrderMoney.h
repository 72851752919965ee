#pragma once

#include <optional>
#include <string>

namespace quote_order_money {

// "-" for a negative amount, else the currency's sign and the amount with two decimals.
std::string text(double amount, const std::optional<std::string>& currency);

}

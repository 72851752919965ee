#pragma once

#include <cstdint>
#include <string>

namespace core {

// Count and money texts: decimal digits with "," between groups of three from the right. Every
// text has "." as its decimal mark, whatever the C library's locale.
class NumberFormat {
public:
    // Values below 1 give "0".
    static std::string count(std::int32_t value);
    // Two decimals, rounded first and then grouped (999.999 gives "1,000.00"); values not above 0,
    // and a value that is not a number, give "0.00".
    static std::string money(double value);
    // The value with that many decimals and no grouping, as printf's "%.*f" in the C locale.
    static std::string fixed(double value, int decimals);
    // Groups the leading run of digits of a text: "1234567.5" gives "1,234,567.5".
    static std::string groupDigits(const std::string& digits);
};

}

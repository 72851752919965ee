#pragma once

#include "Platform/Foundation/Value.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace core {

// The tablet platform's rules for reading numbers and flags out of texts and loosely typed values,
// shared by every decoder of stored or received data:
// - a number read from a text takes the number the text begins with (after blanks, an optional
//   sign); a text that does not begin with one gives 0; integers saturate at their limits;
// - a flag read from a text is YES when its first non-blank character, after an optional sign and
//   initial zeros, is "Y", "y", "T", "t" or a digit 1-9;
// - numbers read from numbers truncate toward zero, flags from numbers are YES when not 0;
// - a missing object written as text is "(null)", a JSON null "<null>".
// A JSON value is passed by pointer; nullptr stands for a member that is absent.
class ValueConversion {
public:
    static std::int32_t intValue(std::string_view text);
    static std::int64_t integerValue(std::string_view text);
    static double doubleValue(std::string_view text);
    static bool boolValue(std::string_view text);
    // A double truncated toward zero and saturated (NaN gives 0); a 64-bit integer saturated.
    static std::int32_t intFromDouble(double value);
    static std::int32_t intFromInteger(std::int64_t value);

    static std::int32_t intValueOf(const Value& value);
    static std::int64_t integerValueOf(const Value& value);
    static double doubleValueOf(const Value& value);
    static bool boolValueOf(const Value& value);
    static std::string describe(const Value& value);

    static std::int32_t intValueOf(const nlohmann::json* value);
    static std::int64_t integerValueOf(const nlohmann::json* value);
    static double doubleValueOf(const nlohmann::json* value);
    static bool boolValueOf(const nlohmann::json* value);
    static std::string describe(const nlohmann::json* value);

    // The member of an object, or nullptr when the value is no object or has no such member.
    static const nlohmann::json* member(const nlohmann::json& object, const std::string& key);
    // The shortest text that reads back as the same double ("0.1", "3", "1.5").
    static std::string describe(double value);
    // The double nearest the value's decimal of 15 significant digits, all that a double holds
    // for sure: an amount summed or multiplied from decimal amounts without the noise of binary
    // fractions (18.9 * 3 gives 56.7, not 56.699999999999996), which JSON then writes as that
    // decimal. Not finite: the value as it is.
    static double decimalOf(double value);
    // The double nearest a single-precision value's shortest decimal (0.1f gives 0.1).
    static double decimalOf(float value);
};

}

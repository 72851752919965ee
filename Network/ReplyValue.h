#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Net/JsonReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading the values of a reply through the platform's value conversions, so that no reply shape
// can throw: a number where a text is expected gives its decimal text; null, arrays and objects
// where a scalar is expected count as absent. A text where a number is expected counts only when
// it is a finite decimal number as a whole (finiteNumber); any other text reads as 0 here, and
// refuses its row where the reply is a table (ReplyRow).
class ReplyValue {
public:
    using Scalar = net::JsonScalar;

    // "12", "-3.5", "+.5", "1e3" (a magnitude below the smallest double reads as 0); none for
    // "", " 3", "12abc", "NaN", "inf", "Infinity", "0x10" or "1e999".
    static std::optional<double> finiteNumber(std::string_view text);
    // Whether a value read as a number stands for one: anything but a text that finiteNumber
    // refuses.
    static bool readsAsNumber(const Scalar& value);
    // The log line of a table row left out for a member that is no number.
    static void logRefusedRow(std::string_view table, std::string_view member);

    static std::optional<std::string> text(const Scalar& value);
    static std::string textOrEmpty(const Scalar& value);
    static std::int32_t integer(const Scalar& value);
    static double number(const Scalar& value);
    static float floatValue(const Scalar& value);
    // Seconds since 1970; an absent value gives that very moment.
    static core::Date date(const Scalar& value);
    // Whether the value is a number or a decimal text (the elements of id lists).
    static bool isNumeric(const Scalar& value);
    // The value written as a text: "(null)" when absent, "<null>" for null, containers as
    // compact JSON (give scalar() keepContainerText for them).
    static std::string describe(const Scalar& value);
};

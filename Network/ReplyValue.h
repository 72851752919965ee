#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Net/JsonReader.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading the values of a reply through the platform's value conversions, so that no reply shape
// can throw: a number where a text is expected gives its decimal text; null, arrays and objects
// where a scalar is expected count as absent; a non-numeric text reads as 0.
class ReplyValue {
public:
    using Scalar = net::JsonScalar;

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

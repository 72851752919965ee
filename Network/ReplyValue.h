#pragma once

#include "Platform/Foundation/Date.h"
#include "Platform/Net/Json.h"

#include <cstdint>
#include <optional>
#include <string>

// Reading members of a parsed reply, through the platform's value conversions, so that no
// reply shape can throw: a number where a text is expected gives its decimal text; null, arrays
// and objects where a scalar is expected count as absent; a non-numeric text reads as 0.
class ReplyValue {
public:
    // The member, or nullptr when the value is no object or lacks it.
    static const net::Json* member(const net::Json& object, const char* key);
    // The value as an array / object, or nullptr.
    static const net::Json* array(const net::Json* value);
    static const net::Json* object(const net::Json* value);
    // The element at a position of an array, or nullptr beyond the end.
    static const net::Json* at(const net::Json* array, std::size_t index);

    static std::optional<std::string> text(const net::Json* value);
    static std::string textOrEmpty(const net::Json* value);
    static std::int32_t integer(const net::Json* value);
    static double number(const net::Json* value);
    static float floatValue(const net::Json* value);
    // Seconds since 1970; an absent value gives that very moment.
    static core::Date date(const net::Json* value);
    // Whether the value is a number or a decimal text (the elements of id lists).
    static bool isNumeric(const net::Json* value);

    // Calls visit with every object element of the value when it is an array; anything else
    // visits nothing.
    template<class Visit>
    static void forEachObject(const net::Json* value, Visit visit)
    {
        if (const net::Json* list = array(value))
            for (const auto& entry : *list)
                if (entry.is_object())
                    visit(entry);
    }

    static std::optional<std::string> text(const net::Json& object, const char* key) { return text(member(object, key)); }
    static std::string textOrEmpty(const net::Json& object, const char* key) { return textOrEmpty(member(object, key)); }
    static std::int32_t integer(const net::Json& object, const char* key) { return integer(member(object, key)); }
    static double number(const net::Json& object, const char* key) { return number(member(object, key)); }
    static float floatValue(const net::Json& object, const char* key) { return floatValue(member(object, key)); }
    static core::Date date(const net::Json& object, const char* key) { return date(member(object, key)); }
};

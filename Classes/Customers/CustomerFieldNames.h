#pragma once

#include <optional>
#include <string_view>

// The server-defined customer fields that the program knows by their exact name (case counts);
// every other field is shown and stored under its own name.
namespace customer_fields {

inline constexpr std::string_view kAddress = "Address";
inline constexpr std::string_view kCity = "City";
inline constexpr std::string_view kState = "State/Province/Region";
inline constexpr std::string_view kZipCode = "Zip Code";
inline constexpr std::string_view kPhone = "Phone";
inline constexpr std::string_view kBankAccount = "Bank Account";
inline constexpr std::string_view kActive = "Active";

struct KnownField {
    std::string_view name;
    // The language key of its row in the customer form.
    std::string_view key;
    // Part of the primary address (else of the base information).
    bool address;
};

inline constexpr KnownField kKnownFields[] = {
    {kPhone, "PHONE", false},
    {kBankAccount, "BANKACCOUNT", false},
    {kActive, "ACTIVE", false},
    {kAddress, "STREETADDRESS", true},
    {kCity, "CITY", true},
    {kState, "STATE", true},
    {kZipCode, "ZIPCODE", true},
};

inline const KnownField* knownField(std::string_view name)
{
    for (const auto& field : kKnownFields) {
        if (field.name == name)
            return &field;
    }
    return nullptr;
}

// The field that a form row of this language key is stored under; none for a key of no field.
inline std::optional<std::string_view> fieldOfKey(std::string_view key)
{
    for (const auto& field : kKnownFields) {
        if (field.key == key)
            return field.name;
    }
    return std::nullopt;
}

}

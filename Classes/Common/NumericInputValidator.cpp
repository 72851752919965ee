/*
 * Accepts or refuses a typed number by its characters alone, without converting it, so its length
 * is not limited by a number type. A refusal can carry a localized error.
 */
#include "Classes/Common/NumericInputValidator.h"

#include "Core/Language.h"

namespace {

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

}

bool NumericInputValidator::isNumericText(std::string_view text)
{
    size_t digits = 0;
    while (digits < text.size() && isDigit(text[digits]))
        ++digits;
    if (digits == 0)
        return false;
    auto rest = text.substr(digits);
    // "12.50" leaves ".50", which passes; "1.5" leaves two characters and fails.
    return rest.empty() || (rest.size() == 3 && rest[0] == '.' && isDigit(rest[1]) && isDigit(rest[2]));
}

bool NumericInputValidator::validateText(std::string_view text, InputValidationError* error) const
{
    if (isNumericText(text))
        return true;
    // The error may be null when only the verdict matters; on success it is left untouched.
    if (error) {
        error->domain = kErrorDomain;
        error->code = kErrorCode;
        error->localizedDescription = Language::stringWithName("INPUTVALIDATIONFAILED");
        error->localizedFailureReason = Language::stringWithName("PLEASEINPUTAPOSITIVENUMBER");
    }
    return false;
}

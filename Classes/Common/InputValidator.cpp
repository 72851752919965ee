/*
 * Passes a field's text to the virtual validateText, so a subclass that overrides this one method
 * changes the result for fields and plain strings alike.
 */
#include "Classes/Common/InputValidator.h"

#include "Platform/UI/TextField.h"

bool InputValidator::validateInput(const ui::TextField& input, InputValidationError* error) const
{
    return validateText(input.text(), error);
}

bool InputValidator::validateText(std::string_view, InputValidationError* error) const
{
    if (error)
        *error = {};
    return false;
}

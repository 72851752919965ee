#pragma once

#include <string>
#include <string_view>

namespace ui {
class TextField;
}

// Why a validator refused a text.
struct InputValidationError {
    std::string domain;
    int code = 0;
    std::string localizedDescription;
    std::string localizedFailureReason;
};

// A validation strategy for a text field. The base strategy refuses every text and reports an
// empty record.
class InputValidator {
public:
    static constexpr const char* kErrorDomain = "InputValidationErrorDomain";

    virtual ~InputValidator() = default;

    // Checks the field's text; on refusal fills the record where one is given.
    bool validateInput(const ui::TextField& input, InputValidationError* error) const;
    virtual bool validateText(std::string_view text, InputValidationError* error) const;
};

#pragma once

#include "Classes/Common/InputValidator.h"

// Accepts whole numbers and amounts with exactly two decimals: one or more digits, optionally a
// point and two digits ("0", "007", "12.50"); refuses everything else ("", "1.", "1.5", ".50",
// "-1", "1,000", " 1", "1e3").
class NumericInputValidator : public InputValidator {
public:
    static constexpr int kErrorCode = 1001;

    bool validateText(std::string_view text, InputValidationError* error) const override;
    static bool isNumericText(std::string_view text);
};

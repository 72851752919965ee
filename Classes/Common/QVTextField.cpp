/*
 * Runs the validator on the field and turns a refusal into an alert that carries the validator's
 * reason.
 */
#include "Classes/Common/QVTextField.h"

#include "Core/Language.h"
#include "Platform/UI/AlertView.h"

bool QVTextField::validate()
{
    InputValidationError error;
    // Stands in when no validator is set; one constant instance serves all fields.
    static const InputValidator kRefuseAll;
    const InputValidator& validator = m_inputValidator ? *m_inputValidator : kRefuseAll;
    if (validator.validateInput(*this, &error))
        return true;
    auto alert = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), error.localizedFailureReason,
                                                 m_traget, Language::stringWithName("OK"));
    alert->setTag(kFailureAlertTag);
    alert->show();
    return false;
}

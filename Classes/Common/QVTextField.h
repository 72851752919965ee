#pragma once

#include "Classes/Common/InputValidator.h"
#include "Platform/UI/TextField.h"

#include <memory>

namespace ui {
class AlertViewDelegate;
}

// A text field that checks its text with an exchangeable strategy and, when the text is refused,
// shows the reason in an alert ("NOTIFICATION", the reason, "OK", tag 999) answered by its target
// (held weakly). The text itself is never changed.
class QVTextField : public ui::TextField {
public:
    static constexpr int kFailureAlertTag = 999;

    using ui::TextField::TextField;

    const std::shared_ptr<InputValidator>& inputValidator() const { return m_inputValidator; }
    void setInputValidator(std::shared_ptr<InputValidator> validator) { m_inputValidator = std::move(validator); }
    std::weak_ptr<ui::AlertViewDelegate> traget() const { return m_traget; }
    void setTraget(std::weak_ptr<ui::AlertViewDelegate> target) { m_traget = std::move(target); }

    bool validate();

private:
    std::shared_ptr<InputValidator> m_inputValidator;
    std::weak_ptr<ui::AlertViewDelegate> m_traget;
};

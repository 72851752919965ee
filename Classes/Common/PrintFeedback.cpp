/*
 * Turns the outcome of a print job into a message for the user. The callback from completion()
 * picks the message when the job ends, with failureText wording the alert, while showUnavailable
 * is called directly and needs no job.
 */
#include "Classes/Common/PrintFeedback.h"

#include "Classes/Common/UIToast.h"
#include "Core/Language.h"
#include "Platform/Foundation/Log.h"
#include "Platform/UI/AlertView.h"

services::PrintInteractionController::Completion PrintFeedback::completion()
{
    // Captures nothing, so it does not depend on the lifetime of the screen that started the job.
    return [](services::PrintInteractionController&, bool completed, const std::optional<services::PrintError>& error) {
        // Tested first, so an error handed over together with success is not shown.
        if (completed) {
            std::make_shared<UIToast>()->show(Language::stringWithName("PRINTSENT"));
            return;
        }
        if (!error)
            return;
        core::Log::printf("FAILED! due to error in domain %s with error code %u", error->domain.c_str(), error->code);
        // The empty delegate means that nobody is told when the alert is closed.
        auto alert = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), failureText(*error),
                                                     std::weak_ptr<ui::AlertViewDelegate>(),
                                                     Language::stringWithName("OK"));
        alert->show();
    };
}

std::string PrintFeedback::failureText(const services::PrintError& error)
{
    // With domain "Spool", code 3 and no message, the reason reads "Spool 3".
    std::string reason = error.message.empty() ? error.domain + " " + std::to_string(error.code) : error.message;
    return Language::stringWithName("PRINTFAILED") + "\n" + reason;
}

void PrintFeedback::showUnavailable()
{
    core::Log::write("Print: no printer to print to; nothing was sent");
    auto alert = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), Language::stringWithName("PRINTUNAVAILABLE"),
                                                 std::weak_ptr<ui::AlertViewDelegate>(), Language::stringWithName("OK"));
    alert->show();
}

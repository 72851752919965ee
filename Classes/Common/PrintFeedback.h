#pragma once

#include "Platform/Services/PrintInteractionController.h"

// The end of a print job as the screens report it: a job the printing system refused is logged
// with its domain and code and shown to the user in an alert with the system's reason; a
// cancelled job says nothing. Main thread only.
class PrintFeedback {
public:
    static services::PrintInteractionController::Completion completion();
    // "PRINTFAILED" and the reason, or the domain and code when the system gave no reason.
    static std::string failureText(const services::PrintError& error);
};

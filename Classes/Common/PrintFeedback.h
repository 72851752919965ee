#pragma once

#include "Platform/Services/PrintInteractionController.h"

// What the screens tell of printing: a job the printer took is told in a short toast; a job the
// printing system refused is logged with its domain and code and shown in an alert with the
// system's reason; a cancelled job says nothing. Print pressed where nothing can print is logged
// and answered with an alert that says so and why. Main thread only.
class PrintFeedback {
public:
    static services::PrintInteractionController::Completion completion();
    // The alert for Print where the desktop offers no printer.
    static void showUnavailable();
    // "PRINTFAILED" and the reason, or the domain and code when the system gave no reason.
    static std::string failureText(const services::PrintError& error);
};

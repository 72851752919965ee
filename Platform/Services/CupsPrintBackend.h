#pragma once

#include "Platform/Services/PrintBackend.h"

namespace services {

// Prints through CUPS: the local scheduler's queues, and printers given by address (ipp://...)
// reached directly through cupsConnectDest. Without a scheduler and without addresses there is
// no destination, and so no printing.
class CupsPrintBackend final : public PrintBackend {
public:
    explicit CupsPrintBackend(std::vector<std::string> printerUris = {}) : m_printerUris(std::move(printerUris)) { }

    std::vector<PrintDestination> destinations() override;
    PrintOutcome submit(const PrintJobRequest& job) override;

private:
    std::vector<std::string> m_printerUris;
};

}

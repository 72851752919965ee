#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace services {

enum class PrintDuplex { None, LongEdge, ShortEdge };

struct PrintDestination {
    std::string name;
    // Set for a printer reached directly (ipp://...), empty for a queue of the local scheduler.
    std::string uri;
};

struct PrintError {
    std::string domain;
    unsigned code = 0;
    std::string message;
};

// One job as the options panel made it: a PDF document and how to print it.
struct PrintJobRequest {
    PrintDestination destination;
    std::string title;
    std::vector<std::uint8_t> pdf;
    int copies = 1;
    PrintDuplex duplex = PrintDuplex::None;
    // "1-3,5" in the printer's own syntax; empty for all pages.
    std::string pageRanges;
};

struct PrintOutcome {
    bool completed = false;
    std::optional<PrintError> error;
};

// Where print jobs go. destinations() is asked on the main thread and must answer quickly;
// submit() runs on a worker and may block until the printer has taken the job.
class PrintBackend {
public:
    virtual ~PrintBackend() = default;
    virtual std::vector<PrintDestination> destinations() = 0;
    virtual PrintOutcome submit(const PrintJobRequest& job) = 0;
};

}

/*
 * Lists CUPS destinations and submits a PDF to one of them. submit() works as a chain: find the
 * destination, connect, fetch its capabilities, create the job, stream the document, finish it.
 * Each step needs the handle or job number from the one before, and the first failure ends the
 * chain with an error built by failure(). The configured printer addresses bypass the scheduler
 * both when listed and when printed to.
 */
#include "Platform/Services/CupsPrintBackend.h"

#include <cups/cups.h>

#include <memory>

namespace services {

namespace {

constexpr int kConnectTimeoutMs = 30000;
constexpr const char* kErrorDomain = "CUPSErrorDomain";

PrintOutcome failure(unsigned code)
{
    // CUPS keeps its last error per thread. The text is copied while submit()'s connection and
    // destination are still open, since their holders are destroyed after the return value is
    // built.
    const char* message = cupsLastErrorString();
    return {false, PrintError{kErrorDomain, code, message ? message : ""}};
}

struct DestDeleter {
    void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};

}

std::vector<PrintDestination> CupsPrintBackend::destinations()
{
    std::vector<PrintDestination> found;
    cups_dest_t* dests = nullptr;
    int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &dests);
    for (int i = 0; i < count; ++i) {
        // An entry with an instance is a saved option set of a queue that has its own entry, such
        // as "office/draft" beside "office"; skipping it keeps one row per queue.
        if (dests[i].instance == nullptr)
            found.push_back({dests[i].name, {}});
    }
    cupsFreeDests(count, dests);
    for (const auto& uri : m_printerUris) {
        std::unique_ptr<cups_dest_t, DestDeleter> dest(cupsGetDestWithURI(nullptr, uri.c_str()));
        // An address that CUPS cannot turn into a destination is left out of the list. The stored
        // uri is what later makes submit() take the direct route.
        if (dest)
            found.push_back({dest->name, uri});
    }
    return found;
}

PrintOutcome CupsPrintBackend::submit(const PrintJobRequest& job)
{
    std::unique_ptr<cups_dest_t, DestDeleter> dest(
        job.destination.uri.empty() ? cupsGetNamedDest(CUPS_HTTP_DEFAULT, job.destination.name.c_str(), nullptr)
                                    : cupsGetDestWithURI(nullptr, job.destination.uri.c_str()));
    if (!dest)
        return failure(unsigned(IPP_STATUS_ERROR_NOT_FOUND));

    // The device flag makes CUPS connect to the printer itself instead of to the scheduler that
    // holds its queue.
    unsigned flags = job.destination.uri.empty() ? CUPS_DEST_FLAGS_NONE : CUPS_DEST_FLAGS_DEVICE;
    char resource[1024] = {};
    std::unique_ptr<http_t, decltype(&httpClose)> http(
        cupsConnectDest(dest.get(), flags, kConnectTimeoutMs, nullptr, resource, sizeof resource, nullptr, nullptr),
        &httpClose);
    if (!http)
        return failure(unsigned(cupsLastError()));
    std::unique_ptr<cups_dinfo_t, decltype(&cupsFreeDestInfo)> info(cupsCopyDestInfo(http.get(), dest.get()),
                                                                    &cupsFreeDestInfo);
    if (!info)
        return failure(unsigned(cupsLastError()));

    cups_option_t* options = nullptr;
    int optionCount = 0;
    std::string copies = std::to_string(job.copies < 1 ? 1 : job.copies);
    // cupsAddOption() may move the array and returns the new count, so both the pointer and
    // optionCount must be carried from call to call.
    optionCount = cupsAddOption(CUPS_COPIES, copies.c_str(), optionCount, &options);
    if (job.duplex == PrintDuplex::LongEdge)
        optionCount = cupsAddOption(CUPS_SIDES, CUPS_SIDES_TWO_SIDED_PORTRAIT, optionCount, &options);
    else if (job.duplex == PrintDuplex::ShortEdge)
        optionCount = cupsAddOption(CUPS_SIDES, CUPS_SIDES_TWO_SIDED_LANDSCAPE, optionCount, &options);
    if (!job.pageRanges.empty())
        optionCount = cupsAddOption("page-ranges", job.pageRanges.c_str(), optionCount, &options);

    int jobId = 0;
    ipp_status_t status = cupsCreateDestJob(http.get(), dest.get(), info.get(), &jobId, job.title.c_str(),
                                            optionCount, options);
    // Status values up to this one are the successes, including those where the printer ignored or
    // substituted an option; anything above means no usable job.
    if (status > IPP_STATUS_OK_CONFLICTING) {
        cupsFreeOptions(optionCount, options);
        return failure(unsigned(status));
    }
    // The final 1 marks this as the job's last document. HTTP_STATUS_CONTINUE means the printer or
    // scheduler is ready for the data.
    http_status_t started = cupsStartDestDocument(http.get(), dest.get(), info.get(), jobId, job.title.c_str(),
                                                  CUPS_FORMAT_PDF, optionCount, options, 1);
    cupsFreeOptions(optionCount, options);
    if (started != HTTP_STATUS_CONTINUE)
        return failure(unsigned(cupsLastError()));
    if (cupsWriteRequestData(http.get(), reinterpret_cast<const char*>(job.pdf.data()), job.pdf.size())
        != HTTP_STATUS_CONTINUE) {
        (void)cupsFinishDestDocument(http.get(), dest.get(), info.get());
        return failure(unsigned(cupsLastError()));
    }
    status = cupsFinishDestDocument(http.get(), dest.get(), info.get());
    if (status > IPP_STATUS_OK_CONFLICTING)
        return failure(unsigned(status));
    return {true, std::nullopt};
}

}

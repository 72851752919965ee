/*
 * Turns the item to print into one PDF, shows the options panel for it and sends the job to the
 * backend on the shared work queue. presentFromRect() stores the completion and opens the popover;
 * from there the request ends through print(), dismissAnimated() or optionsDismissed(), which each
 * take the stored completion over. print() builds the whole document before it queues the job, so
 * the worker needs only the request and the backend. finish() then reports the outcome to the
 * completion and, for a completed job, to the delegate.
 */
#include "Platform/Services/PrintInteractionController.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/PdfContext.h"
#include "Platform/Services/CupsPrintBackend.h"
#include "Platform/Services/PrintOptionsViewController.h"
#include "Platform/UI/PopoverController.h"

#include <fstream>
#include <iterator>

namespace services {

namespace {

// Both start empty and are filled on first use by the function given to get(); constinit makes
// sure that they need no code to run at program start.
constinit core::SharedInstance<PrintInteractionController> g_shared;
constinit core::SharedInstance<PrintBackend> g_backend;

// Forwards the popover's dismissal to the controller. The controller owns this object, so the
// reference back is weak to avoid a cycle.
class OptionsPopoverDelegate final : public ui::PopoverControllerDelegate {
public:
    explicit OptionsPopoverDelegate(std::weak_ptr<PrintInteractionController> owner) : m_owner(std::move(owner)) { }
    void popoverControllerDidDismissPopover(ui::PopoverController&) override
    {
        if (auto owner = m_owner.lock())
            owner->optionsDismissed();
    }

private:
    std::weak_ptr<PrintInteractionController> m_owner;
};

// None means the file could not be read; a file that was read but is empty gives an empty vector.
std::optional<std::vector<std::uint8_t>> readFile(const std::filesystem::path& file)
{
    auto bytes = core::FileManager::read(file);
    if (!bytes)
        return std::nullopt;
    return std::vector<std::uint8_t>(bytes->begin(), bytes->end());
}

}

PrintInteractionController::~PrintInteractionController() = default;

std::shared_ptr<PrintInteractionController> PrintInteractionController::sharedPrintController()
{
    return g_shared.get([] { return std::make_shared<PrintInteractionController>(Key{}); });
}

void PrintInteractionController::setBackend(std::shared_ptr<PrintBackend> backend)
{
    g_backend.set(std::move(backend));
}

std::shared_ptr<PrintBackend> PrintInteractionController::backend()
{
    return g_backend.get([] { return std::make_shared<CupsPrintBackend>(); });
}

bool PrintInteractionController::isPrintingAvailable()
{
    return !backend()->destinations().empty();
}

// The size is tested before the compare, which would otherwise run past the end of short data.
// Five bytes are compared, leaving out the array's closing null.
bool PrintInteractionController::isPdf(const std::vector<std::uint8_t>& data)
{
    static constexpr char kMagic[] = "%PDF-";
    return data.size() >= 5 && std::equal(kMagic, kMagic + 5, data.begin());
}

bool PrintInteractionController::canPrintData(const std::vector<std::uint8_t>& data)
{
    return isPdf(data) && isPrintingAvailable();
}

// Reads just the first five bytes, so a large file costs no more than a small one. The buffer is
// cut to what arrived: a file of 3 bytes leaves 3, a missing file 0, and isPdf() refuses both.
bool PrintInteractionController::canPrintURL(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> head(5);
    in.read(reinterpret_cast<char*>(head.data()), 5);
    head.resize(size_t(in.gcount()));
    return isPdf(head) && isPrintingAvailable();
}

// Null images are skipped and get no page. With no page at all the result is empty, which print()
// reports as nothing printable.
std::vector<std::uint8_t> PrintInteractionController::composePages(const std::vector<std::shared_ptr<gfx::Image>>& pages)
{
    gfx::PdfContext pdf;
    for (const auto& page : pages) {
        if (!page)
            continue;
        if (gfx::Context* context = pdf.beginPage(page->size()))
            context->drawImage(*page, {{0, 0}, page->size()});
    }
    if (pdf.pageCount() == 0)
        return {};
    return pdf.finish();
}

// The data is checked again here, because the setters accept any bytes or path and a file may have
// changed since canPrintURL() looked at it.
std::vector<std::uint8_t> PrintInteractionController::documentBytes() const
{
    if (auto* bytes = std::get_if<std::vector<std::uint8_t>>(&m_item))
        return isPdf(*bytes) ? *bytes : std::vector<std::uint8_t>{};
    if (auto* file = std::get_if<std::filesystem::path>(&m_item)) {
        auto bytes = readFile(*file);
        return bytes && isPdf(*bytes) ? std::move(*bytes) : std::vector<std::uint8_t>{};
    }
    if (auto* pages = std::get_if<std::vector<std::shared_ptr<gfx::Image>>>(&m_item))
        return composePages(*pages);
    return {};
}

bool PrintInteractionController::presentFromRect(gfx::Rect rect, const std::shared_ptr<ui::View>& view, bool animated,
                                                 Completion completion)
{
    // A refused call returns false without calling the completion, and leaves a panel that is
    // already open in place.
    if (!view || std::holds_alternative<std::monostate>(m_item))
        return false;
    // Must be stored before the panel is made, since its constructor copies this list.
    m_destinations = backend()->destinations();
    if (m_destinations.empty())
        return false;
    // Ends an earlier request first, which completes as not completed. The new completion is
    // stored only afterwards; the other way round, this call would use it up.
    dismissAnimated(false);
    m_completion = std::move(completion);
    auto options = std::make_shared<PrintOptionsViewController>(weak_from_this());
    m_popover = std::make_shared<ui::PopoverController>(options);
    m_popover->setPopoverContentSize(options->preferredSize());
    auto delegate = std::make_shared<OptionsPopoverDelegate>(weak_from_this());
    m_popoverDelegate = delegate;
    m_popover->setDelegate(delegate);
    m_popover->presentPopoverFromRect(rect, view, ui::PopoverArrowAny, animated);
    return true;
}

bool PrintInteractionController::isPresented() const
{
    return m_popover && m_popover->isPopoverVisible();
}

// The popover and the completion are moved into locals before they are used, so a callback that
// presents again can set the members anew without this call overwriting them.
void PrintInteractionController::dismissAnimated(bool animated)
{
    auto popover = std::move(m_popover);
    m_popoverDelegate.reset();
    if (popover && popover->isPopoverVisible())
        popover->dismissPopoverAnimated(animated);
    if (auto completion = std::move(m_completion))
        completion(*this, false, std::nullopt);
}

// The popover has already closed itself here, so it is only released; the completion gets the same
// answer as in dismissAnimated().
void PrintInteractionController::optionsDismissed()
{
    m_popover.reset();
    m_popoverDelegate.reset();
    if (auto completion = std::move(m_completion))
        completion(*this, false, std::nullopt);
}

void PrintInteractionController::print(const PrintDestination& destination, int copies, PrintDuplex duplex,
                                       const std::string& pageRanges)
{
    // Taken out before the panel closes, because dismissAnimated() would otherwise report the
    // request as not completed before the job is even made.
    Completion completion = std::move(m_completion);
    dismissAnimated(true);
    PrintJobRequest job;
    job.destination = destination;
    job.title = m_printInfo.jobName;
    job.pdf = documentBytes();
    job.copies = copies;
    job.duplex = duplex;
    job.pageRanges = pageRanges;
    auto self = shared_from_this();
    // No job is queued for an empty document: the completion hears of the error directly, before
    // print() returns.
    if (job.pdf.empty()) {
        finish({false, PrintError{"PrintErrorDomain", 1, "nothing printable"}}, completion);
        return;
    }
    // The controller stays alive until its outcome has been handed back on the main loop.
    (void)core::WorkQueue::shared()->submit(
        [job = std::move(job), backend = backend()] { return backend->submit(job); },
        [self, completion](PrintOutcome outcome) { self->finish(outcome, completion); });
}

// The completion runs before the delegate, and a failed job reaches the completion only. The log
// gets the error's domain and code but not its message.
void PrintInteractionController::finish(const PrintOutcome& outcome, const Completion& completion)
{
    if (!outcome.completed && outcome.error)
        core::Log::printf("Print: job failed (%s %u)", outcome.error->domain.c_str(), outcome.error->code);
    if (completion)
        completion(*this, outcome.completed, outcome.error);
    if (outcome.completed) {
        if (auto delegate = m_delegate.lock())
            delegate->printInteractionControllerDidFinishJob(*this);
    }
}

}

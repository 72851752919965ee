#pragma once

#include "Platform/Graphics/Rect.h"
#include "Platform/Services/PrintBackend.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace gfx {
class Image;
}
namespace ui {
class PopoverController;
class PopoverControllerDelegate;
class View;
}

namespace services {

class PrintInteractionController;

struct PrintInfo {
    enum class OutputType { General = 0, Photo = 1, Grayscale = 2 };
    OutputType outputType = OutputType::General;
    std::string jobName;
    PrintDuplex duplex = PrintDuplex::None;
};

class PrintInteractionControllerDelegate {
public:
    virtual ~PrintInteractionControllerDelegate() = default;
    virtual void printInteractionControllerDidFinishJob(PrintInteractionController&) { }
};

// The desktop's print service: an options panel in a popover (printer, copies, and two-sided and
// a page range when asked), then one named job of the item, a PDF given as bytes or as a file, or
// a list of page images composed into a PDF.
//
// Rules:
// - Printing is available when the backend has a destination (CUPS by default); canPrintData and
//   canPrintURL also want a PDF ("%PDF-").
// - The job runs on the shared work queue; its outcome (completed, or the error's domain and code)
//   reaches the completion, and a completed job the delegate, on the main loop. The controller
//   lives until then. A panel dismissed without printing completes with "not completed", no error.
// - Main thread only, apart from the job itself.
class PrintInteractionController : public std::enable_shared_from_this<PrintInteractionController> {
    struct Key { };

public:
    using Completion = std::function<void(PrintInteractionController&, bool completed, const std::optional<PrintError>& error)>;
    using Item = std::variant<std::monostate, std::vector<std::uint8_t>, std::filesystem::path,
                              std::vector<std::shared_ptr<gfx::Image>>>;

    explicit PrintInteractionController(Key) { }
    ~PrintInteractionController();

    static std::shared_ptr<PrintInteractionController> sharedPrintController();
    // Tests put in their own backend; null goes back to CUPS.
    static void setBackend(std::shared_ptr<PrintBackend> backend);
    static std::shared_ptr<PrintBackend> backend();
    static bool isPrintingAvailable();
    static bool canPrintData(const std::vector<std::uint8_t>& data);
    static bool canPrintURL(const std::filesystem::path& file);
    static bool isPdf(const std::vector<std::uint8_t>& data);

    void setDelegate(std::weak_ptr<PrintInteractionControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    const PrintInfo& printInfo() const { return m_printInfo; }
    void setPrintInfo(PrintInfo info) { m_printInfo = std::move(info); }
    bool showsPageRange() const { return m_showsPageRange; }
    void setShowsPageRange(bool shows) { m_showsPageRange = shows; }
    const Item& printingItem() const { return m_item; }
    void setPrintingItem(std::vector<std::uint8_t> pdf) { m_item = std::move(pdf); }
    void setPrintingItem(std::filesystem::path file) { m_item = std::move(file); }
    void setPrintingItems(std::vector<std::shared_ptr<gfx::Image>> pages) { m_item = std::move(pages); }

    // Opens the options from a rect of the view; false (and nothing shown) when printing is not
    // available or nothing printable is set.
    bool presentFromRect(gfx::Rect rect, const std::shared_ptr<ui::View>& view, bool animated, Completion completion);
    void dismissAnimated(bool animated);
    bool isPresented() const;
    std::shared_ptr<ui::PopoverController> optionsPopover() const { return m_popover; }
    std::vector<PrintDestination> destinations() const { return m_destinations; }

    // The panel's Print: sends the job and closes the panel.
    void print(const PrintDestination& destination, int copies, PrintDuplex duplex, const std::string& pageRanges);
    // The item as the one PDF that is sent; empty when it cannot be read.
    std::vector<std::uint8_t> documentBytes() const;
    // One page per image, each of the image's size in points.
    static std::vector<std::uint8_t> composePages(const std::vector<std::shared_ptr<gfx::Image>>& pages);

    // Called by the panel's popover when a tap outside closes it.
    void optionsDismissed();

private:
    void finish(const PrintOutcome& outcome, const Completion& completion);

    std::weak_ptr<PrintInteractionControllerDelegate> m_delegate;
    PrintInfo m_printInfo;
    bool m_showsPageRange = false;
    Item m_item;
    Completion m_completion;
    std::vector<PrintDestination> m_destinations;
    std::shared_ptr<ui::PopoverController> m_popover;
    std::shared_ptr<ui::PopoverControllerDelegate> m_popoverDelegate;
};

}

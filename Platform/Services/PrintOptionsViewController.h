#pragma once

#include "Platform/Services/PrintBackend.h"
#include "Platform/UI/ViewController.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {
class Button;
class Label;
class Switch;
class TextField;
}

namespace services {

class PrintInteractionController;

// The print options panel: the printer (a tap moves to the next one), the number of copies, and,
// when the job asks for them, two-sided printing and a page range; Print sends the job.
class PrintOptionsViewController : public ui::ViewController {
public:
    static constexpr double kWidth = 320;
    static constexpr double kRowHeight = 44;

    explicit PrintOptionsViewController(std::weak_ptr<PrintInteractionController> owner);

    gfx::Size preferredSize() const;
    void viewDidLoad() override;

    int copies() const { return m_copies; }
    const PrintDestination& destination() const { return m_destinations.at(m_destination); }
    std::shared_ptr<ui::Button> printButton() const { return m_print; }
    std::shared_ptr<ui::Button> printerButton() const { return m_printer; }
    std::shared_ptr<ui::Button> moreCopiesButton() const { return m_more; }
    std::shared_ptr<ui::Button> fewerCopiesButton() const { return m_fewer; }
    std::shared_ptr<ui::Switch> duplexSwitch() const { return m_duplex; }
    std::shared_ptr<ui::TextField> pageRangeField() const { return m_pageRange; }
    // The typed range in the printer's syntax ("" for all pages); none when it does not read.
    static std::optional<std::string> pageRanges(const std::string& text);

private:
    int rowCount() const;
    std::shared_ptr<ui::Label> addRowLabel(int row, const std::string& text);
    void changeCopies(int delta);
    void fewerCopies() { changeCopies(-1); }
    void moreCopies() { changeCopies(+1); }
    void nextPrinter();
    void sendJob();

    std::weak_ptr<PrintInteractionController> m_owner;
    std::vector<PrintDestination> m_destinations;
    size_t m_destination = 0;
    int m_copies = 1;
    bool m_asksDuplex = false;
    bool m_asksPageRange = false;
    PrintDuplex m_requestedDuplex = PrintDuplex::None;
    std::shared_ptr<ui::Button> m_printer;
    std::shared_ptr<ui::Label> m_copiesValue;
    std::shared_ptr<ui::Button> m_fewer;
    std::shared_ptr<ui::Button> m_more;
    std::shared_ptr<ui::Switch> m_duplex;
    std::shared_ptr<ui::TextField> m_pageRange;
    std::shared_ptr<ui::Button> m_print;
};

}

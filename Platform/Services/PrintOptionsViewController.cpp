/*
 * Builds the print options panel row by row and hands the choices to the print controller. The
 * constructor copies the printers and the job's wishes from the controller, and these decide which
 * optional rows exist; viewDidLoad then creates the controls, and the button handlers keep the
 * chosen printer and the copy count in members. sendJob() reads the switch and the page field only
 * when Print is tapped, checks the range and calls the controller's print(). Controls for rows
 * that were not asked for stay null, so code that uses them tests for that.
 */
#include "Platform/Services/PrintOptionsViewController.h"

#include "Platform/Services/PrintInteractionController.h"
#include "Platform/Services/ServiceTexts.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TextField.h"

#include <algorithm>
#include <string_view>

namespace services {

namespace {

constexpr int kMaxCopies = 99;
constexpr double kInset = 12;
const gfx::Color kRule = gfx::Color::rgb255(200, 199, 204);
const gfx::Color kAccent = gfx::Color::rgb255(0, 122, 255);

}

// The settings are read once, so later changes to the controller's print info do not reach a panel
// that already exists. Two-sided printing is offered only when the job asks for it, and the
// requested edge is kept for sendJob().
PrintOptionsViewController::PrintOptionsViewController(std::weak_ptr<PrintInteractionController> owner)
    : m_owner(std::move(owner))
{
    if (auto controller = m_owner.lock()) {
        m_destinations = controller->destinations();
        m_requestedDuplex = controller->printInfo().duplex;
        m_asksDuplex = m_requestedDuplex != PrintDuplex::None;
        m_asksPageRange = controller->showsPageRange();
    }
    // One blank entry stands in when there are no printers, so that indexing the list and the
    // modulo in nextPrinter() stay valid.
    if (m_destinations.empty())
        m_destinations.push_back({});
}

int PrintOptionsViewController::rowCount() const
{
    // Title, printer, copies, [two-sided], [pages], Print.
    return 4 + (m_asksDuplex ? 1 : 0) + (m_asksPageRange ? 1 : 0);
}

// Follows the rows that viewDidLoad adds: 4 rows give a height of 176, and 6 rows, with both
// optional ones, give 264. A new row has to be counted in rowCount() too, or Print falls outside
// the panel.
gfx::Size PrintOptionsViewController::preferredSize() const
{
    return {kWidth, rowCount() * kRowHeight};
}

// Adds the row's text on the left and a line along its bottom edge. Row 1 starts at y = 44 and has
// its line at 44 + 44 - 1 = 87. The control on the right is left to the caller.
std::shared_ptr<ui::Label> PrintOptionsViewController::addRowLabel(int row, const std::string& text)
{
    double y = row * kRowHeight;
    auto label = std::make_shared<ui::Label>(gfx::Rect{kInset, y, 130, kRowHeight});
    label->setText(text);
    label->setFont(gfx::Font::systemFont(16));
    label->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(label);
    auto rule = std::make_shared<ui::View>(gfx::Rect{0, y + kRowHeight - 1, kWidth, 1});
    rule->setBackgroundColor(kRule);
    view()->addSubview(rule);
    return label;
}

void PrintOptionsViewController::viewDidLoad()
{
    auto root = view();
    root->setFrame({{0, 0}, preferredSize()});
    root->setBackgroundColor(gfx::Color::white());

    auto title = std::make_shared<ui::Label>(gfx::Rect{0, 0, kWidth, kRowHeight});
    title->setText(ServiceTexts::text("PRINTEROPTIONS", "Printer Options"));
    title->setFont(gfx::Font::boldSystemFont(17));
    title->setTextAlignment(ui::TextAlignment::Center);
    title->setBackgroundColor(gfx::Color::rgb255(247, 247, 247));
    root->addSubview(title);

    // Row 0 is the title. The counter moves on only for rows that are really added, so Print
    // closes up to the last one.
    int row = 1;
    addRowLabel(row, ServiceTexts::text("PRINTER", "Printer"));
    m_printer = std::make_shared<ui::Button>(gfx::Rect{140, row * kRowHeight, kWidth - 140 - kInset, kRowHeight});
    m_printer->setTitle(m_destinations[m_destination].name, ui::StateNormal);
    m_printer->setTitleColor(kAccent, ui::StateNormal);
    m_printer->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Right);
    auto self = std::static_pointer_cast<PrintOptionsViewController>(sharedFromThis());
    m_printer->addTarget(self, &PrintOptionsViewController::nextPrinter, ui::TouchUpInside);
    root->addSubview(m_printer);

    ++row;
    addRowLabel(row, ServiceTexts::text("COPIES", "Copies"));
    // Centres controls of height 30 in the row: (44 - 30) / 2 = 7.
    double y = row * kRowHeight + 7;
    // The three parts adjoin and end at the right inset: fewer from 178 to 218, the number to 268
    // and more to 308.
    m_fewer = std::make_shared<ui::Button>(gfx::Rect{kWidth - kInset - 130, y, 40, 30});
    m_fewer->setTitle("\xE2\x88\x92", ui::StateNormal);
    m_copiesValue = std::make_shared<ui::Label>(gfx::Rect{kWidth - kInset - 90, y, 50, 30});
    m_copiesValue->setTextAlignment(ui::TextAlignment::Center);
    m_copiesValue->setBackgroundColor(gfx::Color::clear());
    m_more = std::make_shared<ui::Button>(gfx::Rect{kWidth - kInset - 40, y, 40, 30});
    m_more->setTitle("+", ui::StateNormal);
    for (auto* button : {&m_fewer, &m_more}) {
        (*button)->setTitleColor(kAccent, ui::StateNormal);
        (*button)->setTitleColor(gfx::Color::lightGray(), ui::StateDisabled);
        (*button)->titleLabel()->setFont(gfx::Font::boldSystemFont(22));
        (*button)->layer()->setBorderWidth(1);
        (*button)->layer()->setBorderColor(kAccent);
        (*button)->layer()->setCornerRadius(4);
        root->addSubview(*button);
    }
    m_fewer->addTarget(self, &PrintOptionsViewController::fewerCopies, ui::TouchUpInside);
    m_more->addTarget(self, &PrintOptionsViewController::moreCopies, ui::TouchUpInside);
    root->addSubview(m_copiesValue);
    // A change of zero fills in the number and sets which buttons are enabled. It has to come
    // after the label and both buttons exist, as it uses all three.
    changeCopies(0);

    if (m_asksDuplex) {
        ++row;
        addRowLabel(row, ServiceTexts::text("TWOSIDED", "Two-sided"));
        m_duplex = std::make_shared<ui::Switch>(gfx::Rect{kWidth - kInset - 79, row * kRowHeight + 8, 79, 27});
        // Starts switched on because the row appears only when the job already wants two-sided
        // printing.
        m_duplex->setOn(true);
        root->addSubview(m_duplex);
    }
    if (m_asksPageRange) {
        ++row;
        addRowLabel(row, ServiceTexts::text("PAGERANGE", "Pages"));
        m_pageRange = std::make_shared<ui::TextField>(gfx::Rect{140, row * kRowHeight + 7, kWidth - 140 - kInset, 30});
        m_pageRange->setBorderStyle(ui::TextBorderStyle::RoundedRect);
        m_pageRange->setPlaceholder(ServiceTexts::text("ALLPAGES", "All pages"));
        root->addSubview(m_pageRange);
    }

    ++row;
    m_print = std::make_shared<ui::Button>(gfx::Rect{0, row * kRowHeight, kWidth, kRowHeight});
    m_print->setTitle(ServiceTexts::text("PRINT", "Print"), ui::StateNormal);
    m_print->setTitleColor(kAccent, ui::StateNormal);
    m_print->titleLabel()->setFont(gfx::Font::boldSystemFont(17));
    m_print->addTarget(self, &PrintOptionsViewController::sendJob, ui::TouchUpInside);
    root->addSubview(m_print);
}

// The clamp holds the count between 1 and 99 even if a handler runs at a limit: 99 + 1 stays 99.
// The button that would pass the limit is disabled.
void PrintOptionsViewController::changeCopies(int delta)
{
    m_copies = std::clamp(m_copies + delta, 1, kMaxCopies);
    m_copiesValue->setText(std::to_string(m_copies));
    m_fewer->setEnabled(m_copies > 1);
    m_more->setEnabled(m_copies < kMaxCopies);
}

void PrintOptionsViewController::nextPrinter()
{
    // Wraps round at the end: with three printers the index goes 0, 1, 2, 0, and with one it stays
    // at 0.
    m_destination = (m_destination + 1) % m_destinations.size();
    m_printer->setTitle(m_destinations[m_destination].name, ui::StateNormal);
}

namespace {

// Longer texts are not page ranges anyone types; the bound also keeps the printer option small.
constexpr size_t kMaxPageRangeLength = 1000;

// Accepts ASCII digits only, whatever the locale, and unlike std::isdigit is defined for negative
// char values.
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// "N" or "N-M" pieces joined by ",", read in one pass without backtracking.
bool readsAsPageRanges(std::string_view text)
{
    size_t at = 0;
    // Moves past a run of digits and fails if there is none, which is what rejects an empty piece.
    auto number = [&] {
        size_t start = at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        return at > start;
    };
    // Each turn reads one piece. For "1-3,5" the first turn takes 1, the dash and 3, then steps
    // over the comma; the second takes 5 and stops at the end. "1-" and "1," fail because a number
    // must follow. Only the form is judged, not the size or order of the numbers.
    for (;;) {
        if (!number())
            return false;
        if (at < text.size() && text[at] == '-') {
            ++at;
            if (!number())
                return false;
        }
        if (at == text.size())
            return true;
        if (text[at] != ',')
            return false;
        ++at;
    }
}

}

// Spaces are dropped before the check, so "1 - 3, 5" becomes "1-3,5"; a tab or other character
// stays and makes the text fail. An empty string is a valid answer, distinct from none.
std::optional<std::string> PrintOptionsViewController::pageRanges(const std::string& text)
{
    std::string compact;
    for (char c : text) {
        if (c != ' ')
            compact.push_back(c);
    }
    // Blank means all pages.
    if (compact.empty())
        return compact;
    // The length is measured without the spaces, and tested first so that an overlong text is not
    // scanned.
    if (compact.size() > kMaxPageRangeLength || !readsAsPageRanges(compact))
        return std::nullopt;
    return compact;
}

void PrintOptionsViewController::sendJob()
{
    auto owner = m_owner.lock();
    if (!owner)
        return;
    // A missing switch counts as off. When it is on, the job gets the edge it first asked for,
    // since the switch itself knows only on and off.
    PrintDuplex duplex = m_duplex && m_duplex->isOn() ? m_requestedDuplex : PrintDuplex::None;
    std::string pages;
    if (m_pageRange) {
        auto ranges = pageRanges(m_pageRange->text());
        // A range that does not read turns red and leaves the panel open with nothing sent; the
        // next Print with a good one turns it black again.
        m_pageRange->setTextColor(ranges ? gfx::Color::black() : gfx::Color::rgb255(204, 0, 0));
        if (!ranges)
            return;
        pages = *ranges;
    }
    owner->print(m_destinations[m_destination], m_copies, duplex, pages);
}

}

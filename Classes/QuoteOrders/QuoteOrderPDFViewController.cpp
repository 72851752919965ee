/*
 * Builds a customer's order as one long form of labels, images and thin rules, then prints or
 * mails that same form as a PDF. viewDidLoad adds the sections from top to bottom; each starts at
 * m_currentContentHeight and moves it down by its own height, so their order is the layout.
 * createPDFData walks the direct children of the content view and draws them at their frames,
 * which makes the view tree the only source of the document. Labels with translated text are kept
 * with their keys so that updateLanguage can change them in place.
 */
#include "Classes/QuoteOrders/QuoteOrderPDFViewController.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PrintFeedback.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Config/ConfigManager.h"
#include "Classes/Customers/CustomerDataModel.h"
#include "Classes/QuoteOrders/PDFRenderer.h"
#include "Classes/QuoteOrders/PainterViewController.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/Records/QuoteOrderEntity.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NumberFormat.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/PdfContext.h"
#include "Platform/Graphics/TextLayout.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TapGestureRecognizer.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kLeft = 20;
constexpr double kRight = 748;
// The line table spans 18 of these units from kLeft, and so does the row above it, with 7 for the
// time and 11 for the note.
constexpr double u = QuoteOrderPDFViewController::kUnit;

// The line table's columns: header key and width in units.
struct Column {
    const char* key;
    int units;
};
// The order here must match the cells array in addOrderItemLabels, and the loops over the columns
// count to 10 by hand. A new column means changing all of these together.
constexpr Column kColumns[] = {{"NUMBER", 1}, {"IMAGE", 3},   {"NAME", 2},           {"SKU", 1},           {"DETAILS", 3},
                               {"QTY", 1},    {"PRICE", 2},   {"DISCOUNT", 1},       {"DISCOUNTEDPRICE", 2}, {"ITEMIZEDTOTAL", 2}};
constexpr int kSkuColumn = 3;

double round2(double value)
{
    return std::round(value * 100) / 100;
}

// Left edge and width of column i (from 0), rounded to two decimals.
std::pair<double, double> columnSpan(int index)
{
    // Column 4, DETAILS, starts after 1 + 3 + 2 + 1 = 7 units, which puts its left edge on the
    // divider between order time and note, apart from the rounding.
    int start = 0;
    for (int i = 0; i < index; ++i)
        start += kColumns[i].units;
    return {round2(kLeft + start * u), round2(kColumns[index].units * u)};
}

std::string percent(double value)
{
    return core::NumberFormat::fixed(value, 2) + "%";
}

std::string keyText(const char* key)
{
    return Language::stringWithName(key);
}

// The system font or its bold face at a size, made once.
const gfx::Font& systemFont(double size, bool boldFace)
{
    // References to map elements stay valid when others are added, so callers may hold the
    // returned font. Sizes work as exact keys because they move in steps of 0.5, which a double
    // holds without error.
    static std::map<std::pair<double, bool>, gfx::Font> fonts;
    auto it = fonts.find({size, boldFace});
    if (it == fonts.end())
        it = fonts.emplace(std::pair{size, boldFace}, boldFace ? gfx::Font::boldSystemFont(size) : gfx::Font::systemFont(size)).first;
    return it->second;
}

const gfx::Font& bold(double size)
{
    return systemFont(size, true);
}

const gfx::Font& plain(double size)
{
    return systemFont(size, false);
}

// A column header keeps the column's width: a text too wide for one line shrinks its font first,
// down to kHeaderFloor, and still more where a single word would not fit, so that it wraps only
// between words.
constexpr double kHeaderSize = 15;
constexpr double kHeaderFloor = 11;
constexpr double kWordFloor = 8;

double textWidth(const std::string& text, double size)
{
    gfx::TextLayout layout(text, bold(size));
    layout.setNumberOfLines(1);
    return layout.measure().width;
}

double headerFontSize(const std::string& text, double width)
{
    // Starts from the full size on each call, so a shorter translation can grow back after a long
    // one has shrunk the header.
    double size = kHeaderSize;
    while (size > kHeaderFloor && textWidth(text, size) > width)
        size -= 0.5;
    // Measures each run between spaces and gives the widest; empty runs from doubled spaces are
    // skipped, and an empty text gives 0.
    auto widestWord = [&](double at) {
        double widest = 0;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(' ', start);
            if (end == std::string::npos)
                end = text.size();
            if (end > start)
                widest = std::max(widest, textWidth(text.substr(start, end - start), at));
            start = end + 1;
        }
        return widest;
    };
    // Goes below 11 only for the sake of a single word. A two-word header that would need size 9
    // for one line stops at 11 and wraps; if its longer word fits only at 9.5, the size goes on
    // down to 9.5.
    while (size > kWordFloor && widestWord(size) > width)
        size -= 0.5;
    return size;
}

void fitHeader(ui::Label& label)
{
    // Reads both text and width from the label, so these have to be set before the call.
    label.setFont(bold(headerFontSize(label.text(), label.bounds().width())));
    label.setLineBreakMode(gfx::LineBreakMode::WordWrap);
}

const gfx::Font& plain15()
{
    return plain(15);
}

// A SKU is one code, not words: it shrinks, down to the headers' floor, to stay on one line. Only
// a code too long even then is broken, between characters and as late as the cell allows; a last
// line of one character takes the one before it along.
struct FittedSku {
    std::string text;
    double size;
};

FittedSku fittedSku(const std::string& sku, double width)
{
    auto widthAt = [](const std::string& text, double size) {
        gfx::TextLayout layout(text, plain(size));
        layout.setNumberOfLines(1);
        return layout.measure().width;
    };
    // Up to eight steps of half a point lead from 15 to 11. An empty code measures 0 and leaves at
    // once through the return below.
    double size = 15;
    while (size > kHeaderFloor && widthAt(sku, size) > width)
        size -= 0.5;
    if (widthAt(sku, size) <= width)
        return {sku, size};
    // Where each character begins, and the text's end.
    std::vector<size_t> starts;
    // In UTF-8 the bytes after a character's first have the top bits 10. Skipping them keeps a
    // break from splitting a character: C3 A9 counts as one, beginning at C3.
    for (size_t at = 0; at < sku.size(); ++at) {
        if ((static_cast<unsigned char>(sku[at]) & 0xC0) != 0x80)
            starts.push_back(at);
    }
    // With the end added, the number of characters is starts.size() - 1, and each character i runs
    // from starts[i] to starts[i + 1].
    starts.push_back(sku.size());
    std::vector<size_t> breaks; // the character each line after the first begins with
    size_t first = 0;
    while (first + 1 < starts.size()) {
        // A line takes at least one character even if that alone is too wide; otherwise the loop
        // would never move on.
        size_t last = first + 1;
        while (last + 1 < starts.size() && widthAt(sku.substr(starts[first], starts[last + 1] - starts[first]), size) <= width)
            ++last;
        if (last + 1 < starts.size())
            breaks.push_back(last);
        first = last;
    }
    // Seven characters at three to a line break at 3 and 6, leaving one alone. The last break
    // moves to 5, so the lines hold 3, 2 and 2. The check on the line before makes sure that it
    // keeps at least one character.
    if (!breaks.empty() && starts.size() - 1 - breaks.back() == 1) {
        size_t before = breaks.size() > 1 ? breaks[breaks.size() - 2] : 0;
        if (breaks.back() - before >= 2)
            --breaks.back();
    }
    std::string text;
    size_t from = 0;
    for (size_t at : breaks) {
        text += sku.substr(starts[from], starts[at] - starts[from]) + "\n";
        from = at;
    }
    text += sku.substr(starts[from]);
    return {text, size};
}

}

QuoteOrderPDFViewController::QuoteOrderPDFViewController() = default;
QuoteOrderPDFViewController::~QuoteOrderPDFViewController() = default;

std::shared_ptr<ui::View> QuoteOrderPDFViewController::contentView()
{
    // Made on first use, so addLabel and the others can rely on it; after clearViews the next call
    // starts an empty form.
    if (!m_contentView)
        m_contentView = std::make_shared<ui::View>(gfx::Rect{});
    return m_contentView;
}

void QuoteOrderPDFViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::rgb255(236, 238, 241));
    addTitleBar();

    // The scroll view fills the screen below the title bar.
    m_containerView = std::make_shared<ui::ScrollView>(gfx::Rect{0, 44, 1024, 724});
    m_containerView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(m_containerView);

    auto content = contentView();
    if (m_order) {
        // Has to be loaded before addCustomerInfoLabels, which reads its values from this map. An
        // order without a customer asks for id 0.
        m_customerAddress = CustomerDataModel::sharedInstance()->getDefaultAddressByCustomer(
            m_order->customer ? m_order->customer->customer_id : 0);
        // The view can be loaded again after an unload, and the form must then start from the top
        // once more.
        m_currentContentHeight = 0;
        addLogoImageView();
        addCustomerInfoLabels();
        addOrderLabels();
        addSignatureLabels();
        // The frame can be set only now, because the sections have just worked out the height; 20
        // points are left below the last one. createPDFData takes its page size from this frame.
        content->setFrame({128, 0, kFormWidth, m_currentContentHeight + 20});
        content->setBackgroundColor(gfx::Color::white());
    }
    m_containerView->setContentSize(m_order ? content->frame().size : gfx::Size{0, 0});
    m_containerView->addSubview(content);
    keepFormClearOfTheBottomBar();

    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

void QuoteOrderPDFViewController::viewAfterFirstDidLoad()
{
    BaseViewController::viewAfterFirstDidLoad();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true, false);
}

void QuoteOrderPDFViewController::addTitleBar()
{
    m_imgViewTitleBar = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1024, 44});
    m_imgViewTitleBar->setImage(SkinManager::skinFromImageName("topbar-bg.png"));
    view()->addSubview(m_imgViewTitleBar);

    auto self = std::static_pointer_cast<QuoteOrderPDFViewController>(sharedFromThis());
    m_btnBack = std::make_shared<ui::Button>(gfx::Rect{15, 5, 80, 34});
    PublicFunction::initializeToBackButtonHeight34(*m_btnBack);
    m_btnBack->addTarget(self, &QuoteOrderPDFViewController::btnBackClick, ui::TouchUpInside);
    m_btnPrintPdf = std::make_shared<ui::Button>(gfx::Rect{850, 5, 70, 34});
    PublicFunction::initializeToButtonHeight34(*m_btnPrintPdf);
    m_btnPrintPdf->addTarget(self, &QuoteOrderPDFViewController::btnPrintPdfClick, ui::TouchUpInside);
    m_btnEmail = std::make_shared<ui::Button>(gfx::Rect{939, 5, 70, 34});
    PublicFunction::initializeToButtonHeight34(*m_btnEmail);
    m_btnEmail->addTarget(self, &QuoteOrderPDFViewController::btnEmailClick, ui::TouchUpInside);
    for (const auto& button : {m_btnBack, m_btnPrintPdf, m_btnEmail})
        view()->addSubview(button);
    retitleButtons();
}

void QuoteOrderPDFViewController::retitleButtons()
{
    m_btnBack->setTitle(keyText("BACK"), ui::StateNormal);
    m_btnPrintPdf->setTitle(keyText("PRINT"), ui::StateNormal);
    m_btnEmail->setTitle(keyText("EMAIL"), ui::StateNormal);
}

std::shared_ptr<ui::Label> QuoteOrderPDFViewController::labelForText(const std::string& text, const gfx::Font& font,
                                                                    gfx::Rect frame, ui::TextAlignment alignment)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setText(text);
    label->setFont(font);
    label->setTextAlignment(alignment);
    // No limit on lines, so long values wrap inside their cell.
    label->setNumberOfLines(0);
    label->setBackgroundColor(gfx::Color::clear());
    return label;
}

std::shared_ptr<ui::Label> QuoteOrderPDFViewController::addLabel(const std::string& text, const gfx::Font& font,
                                                                gfx::Rect frame, ui::TextAlignment alignment)
{
    auto label = labelForText(text, font, frame, alignment);
    contentView()->addSubview(label);
    return label;
}

void QuoteOrderPDFViewController::addLineFromPoint(gfx::Point from, gfx::Point to, int width)
{
    // The thickness grows to the right or downwards from the given points, and the end point is
    // included: a rule from x 20 to 748 is 729 long. Points that share neither x nor y draw
    // nothing.
    gfx::Rect frame;
    if (from.x == to.x)
        frame = {from.x, from.y, double(width), to.y + 1 - from.y};
    else if (from.y == to.y)
        frame = {from.x, from.y, to.x + 1 - from.x, double(width)};
    else
        return;
    auto rule = std::make_shared<ui::ImageView>(frame);
    rule->setImage(BundleImage::named("Line_Pixel_1x1.png"));
    contentView()->addSubview(rule);
}

void QuoteOrderPDFViewController::addLogoImageView()
{
    auto logo = std::make_shared<ui::ImageView>(gfx::Rect{20, 64, 222, 51});
    logo->setImage(SkinManager::skinFromImageName("homelogo.png"));
    contentView()->addSubview(logo);
    // The section is 64 points of space and 51 of logo, so the customer heading starts from 115.
    m_currentContentHeight += 64 + 51;
}

std::string QuoteOrderPDFViewController::addressValue(const std::string& key) const
{
    auto it = m_customerAddress.find(key);
    return it == m_customerAddress.end() ? std::string() : it->second;
}

void QuoteOrderPDFViewController::addCustomerInfoLabels()
{
    // A reference, so each addition to H moves the shared height for the sections that follow.
    double& H = m_currentContentHeight;
    m_fixedLabels.emplace_back(addLabel(keyText("CUSTOMERINFO"), bold(19), {20, H + 10, 728, 40}, ui::TextAlignment::Center),
                               "CUSTOMERINFO");
    H += 60;
    const double T = H;

    // The setting chooses between the street address of the customer's default address and the one
    // stored with the order. The other address values come from the default address either way.
    std::string address = ConfigManager::sharedInstance()->isOnShow(ConfigManager::Customers)
        ? addressValue("Address")
        : m_order->customerAddress.value_or("");
    std::string name = m_order->customer ? m_order->customer->customer_name.value_or("") : "";

    struct Cell {
        const char* key;
        double fontSize;
        double x;
        double width;
    };
    struct Row {
        const char* labelKey;
        std::string value;
        double valueWidth;
        std::optional<Cell> second;
        std::string secondValue;
    };
    const Row rows[] = {
        {"NAME", name, 384, std::nullopt, {}},
        {"STREETADDRESS", address, 512, std::nullopt, {}},
        {"CITY", addressValue("City"), 384, Cell{"STATE", 15, 404, 202}, addressValue("State/Province/Region")},
        {"ZIPCODE", addressValue("Zip Code"), 384, Cell{"PHONE", 16, 404, 202}, addressValue("Phone")},
        {"BANKACCOUNT", addressValue("Bank Account"), 384, std::nullopt, {}},
    };
    // Indexed by row; only the city and zip code rows have a second value, so the zeros are not
    // used.
    const double secondValueWidth[] = {0, 0, 182, 113.6, 0};
    int index = 0;
    for (const Row& row : rows) {
        double y = H + 10;
        m_fixedLabels.emplace_back(addLabel(keyText(row.labelKey), bold(16), {20, y, 182, 40}, ui::TextAlignment::Right),
                                   row.labelKey);
        addLabel(row.value, plain15(), {222, y, row.valueWidth, 40}, ui::TextAlignment::Left);
        if (row.second) {
            m_fixedLabels.emplace_back(addLabel(keyText(row.second->key), bold(row.second->fontSize),
                                                {row.second->x, y, row.second->width, 40}, ui::TextAlignment::Right),
                                       row.second->key);
            addLabel(row.secondValue, plain15(), {626, y, secondValueWidth[index], 40}, ui::TextAlignment::Left);
        }
        H += 50;
        addLineFromPoint({kLeft, H}, {kRight, H}, 1);
        ++index;
    }

    const double B = H;
    // The inner dividers cover only the third and fourth rows, which begin 100 and 150 below the
    // top, because these alone have a second pair of cells.
    addLineFromPoint({404, T + 100}, {404, T + 200}, 1);
    addLineFromPoint({616, T + 100}, {616, T + 200}, 1);
    addLineFromPoint({kLeft, T}, {kRight, T}, 2);
    addLineFromPoint({kLeft, B}, {kRight, B}, 2);
    addLineFromPoint({kLeft, T}, {kLeft, B}, 2);
    addLineFromPoint({212, T}, {212, B}, 1);
    addLineFromPoint({kRight, T}, {kRight, B}, 2);
}

std::string QuoteOrderPDFViewController::orderTimeText() const
{
    return keyText("ORDERTIME") + ": " + m_order->mdate.value_or("");
}

std::string QuoteOrderPDFViewController::orderNoteText() const
{
    return keyText("NOTE") + ": " + m_order->customerNote();
}

void QuoteOrderPDFViewController::addOrderLabels()
{
    double& H = m_currentContentHeight;
    m_fixedLabels.emplace_back(addLabel(keyText("ORDERFORM"), bold(19), {20, H + 10, 728, 80}, ui::TextAlignment::Center),
                               "ORDERFORM");
    // From here H is the top of the time and note row. That row is 60 high: 50 are added below,
    // and the missing 10 are in tableTop.
    H += 90;
    addLineFromPoint({kLeft, H}, {kRight, H}, 2);

    m_orderTimeLabel = addLabel(orderTimeText(), bold(15), {20, H + 10, 7 * u, 40}, ui::TextAlignment::Center);
    m_orderNoteLabel = addLabel(orderNoteText(), bold(15), {20 + 7 * u, H + 10, 11 * u, 40}, ui::TextAlignment::Center);
    addLineFromPoint({kLeft, H}, {kLeft, H + 60}, 2);
    addLineFromPoint({20 + 7 * u, H}, {20 + 7 * u, H + 60}, 1);
    addLineFromPoint({kRight, H}, {kRight, H + 60}, 2);
    H += 50;
    addLineFromPoint({kLeft, H + 10}, {kRight, H + 10}, 1);
    const double tableTop = H + 10;

    for (int i = 0; i < 10; ++i) {
        auto [x, width] = columnSpan(i);
        auto header = addLabel(keyText(kColumns[i].key), bold(kHeaderSize), {x, H + 10, width, 40}, ui::TextAlignment::Center);
        fitHeader(*header);
        m_fixedLabels.emplace_back(header, kColumns[i].key);
        // Headers are also kept in a list of their own, because a new text needs a new font size
        // as well.
        m_headerLabels.push_back(header);
    }
    H += 50;

    int number = 1;
    for (const auto& item : m_order->items) {
        addLineFromPoint({kLeft, H}, {kRight, H}, 1);
        // An empty entry adds no row but still uses up its number, so an order with its second
        // entry empty shows 1 and 3.
        if (item)
            addOrderItemLabels(*item, number);
        ++number;
    }

    // The frame and column rules wait until the rows are in, since their length is the final H
    // less tableTop.
    addLineFromPoint({kLeft, H}, {kRight, H}, 2);
    addLineFromPoint({kLeft, tableTop}, {kLeft, H}, 2);
    // Starts at 1 because the left edge of column 0 is the outer frame, drawn with width 2 above.
    for (int i = 1; i < 10; ++i) {
        double x = columnSpan(i).first;
        addLineFromPoint({x, tableTop}, {x, H}, 1);
    }
    addLineFromPoint({kRight, tableTop}, {kRight, H}, 2);

    const double totalsTop = H;
    const std::pair<const char*, std::string> totals[] = {
        {"ORIGINALTOTAL", m_order->strOriginalTotal()},
        {"TOTAL", m_order->strTotal()},
        {"DISCOUNT", percent(m_order->discountRat)},
        {"DISCOUNTEDTOTAL", m_order->strDiscount()},
    };
    for (int row = 0; row < 4; ++row) {
        m_fixedLabels.emplace_back(addLabel(keyText(totals[row].first), bold(15), {20, H + 10, 6 * u, 40},
                                            ui::TextAlignment::Right),
                                   totals[row].first);
        addLabel(totals[row].second, bold(15), {20 + 8 * u, H + 10, 11 * u, 40}, ui::TextAlignment::Left);
        H += 50;
        // The rule under the last total closes the frame, so it has the outer width of 2.
        addLineFromPoint({kLeft, H}, {kRight, H}, row < 3 ? 1 : 2);
    }
    addLineFromPoint({kLeft, totalsTop}, {kLeft, H}, 2);
    addLineFromPoint({20 + 7 * u, totalsTop}, {20 + 7 * u, H}, 1);
    addLineFromPoint({kRight, totalsTop}, {kRight, H}, 2);
}

void QuoteOrderPDFViewController::addOrderItemLabels(const QuoteOrderItemEntity& item, int index)
{
    double& H = m_currentContentHeight;
    // One text per column, in the order of kColumns. The second is empty because the picture is
    // added separately. A negative price marks a line without one, which gets a dash for its rate.
    const std::string cells[10] = {
        std::to_string(index),
        {},
        item.name.value_or(""),
        item.sku.value_or(""),
        item.attributes.value_or(""),
        std::to_string(item.quantity),
        item.strPrice(),
        item.price < 0 ? std::string("-   ") : percent(item.discontRat()),
        item.strFinalPrice(),
        item.strSubtotal(),
    };
    for (int i = 0; i < 10; ++i) {
        if (i == 1)
            continue;
        auto [x, width] = columnSpan(i);
        if (i == kSkuColumn) {
            auto sku = fittedSku(cells[i], width);
            // The code arrives with its line breaks already in the text, and the label must use
            // the size they were measured at; at another size they would no longer suit the width.
            addLabel(sku.text, plain(sku.size), {x, H + 10, width, 80}, ui::TextAlignment::Center)
                ->setLineBreakMode(gfx::LineBreakMode::CharWrap);
            continue;
        }
        addLabel(cells[i], plain15(), {x, H + 10, width, 80}, ui::TextAlignment::Center);
    }

    // The picture covers the IMAGE column, one unit in and three wide, and ends at H + 87, inside
    // the row's 90 points.
    auto imageCell = std::make_shared<ui::ImageView>(gfx::Rect{20 + u, H + 7, 3 * u, 80});
    std::string thumb;
    if (item.product) {
        if (auto store = DataAccessManager::sharedDataModel()) {
            if (auto image = store->getImageByKeyId(item.product->product_id))
                thumb = image->image_thumb_address.value_or("");
        }
    }
    PublicFunction::ImageViewSetImg(imageCell, PublicFunction::getLocalImage(thumb, PublicFunction::ProductImage));
    contentView()->addSubview(imageCell);
    H += 90;
}

void QuoteOrderPDFViewController::addSignatureLabels()
{
    double& H = m_currentContentHeight;
    const double S = H;
    m_signatureLabel = addLabel(keyText("SIGNATUREOFCUSTOMER") + ": ", bold(15), {20, S + 80, 12 * u, 80},
                                ui::TextAlignment::Right);

    // The box begins 10 points to the right of its 12-unit caption. The rule added at the end of
    // this method lies 20 points above the bottom of the box, so a signature is shown across it.
    gfx::Rect box{20 + 12 * u + 10, S + 15, 192, 132};
    m_signatureValue = std::make_shared<ui::ImageView>(box);
    m_signatureValue->setBackgroundColor(gfx::Color::clear());
    m_signatureValue->setUserInteractionEnabled(true);
    auto tap = ui::TapGestureRecognizer::make();
    // The controller holds the view that carries this recognizer, so a strong pointer in the
    // action would keep both alive.
    tap->addAction([weak = std::weak_ptr(std::static_pointer_cast<QuoteOrderPDFViewController>(sharedFromThis()))](
                       ui::GestureRecognizer&) {
        if (auto self = weak.lock())
            self->signatureTapped();
    });
    m_signatureValue->addGestureRecognizer(tap);
    contentView()->addSubview(m_signatureValue);

    // The section takes 210 points in all, while the box itself ends at 147.
    H += 170;
    H += 40;
    addLineFromPoint({box.x(), box.y() + 132 - 20}, {box.x() + 192, box.y() + 132 - 20}, 2);
}

void QuoteOrderPDFViewController::updateLanguage(BaseViewController&)
{
    // Before loading and after an unload there are no buttons or labels; a later load builds them
    // in the language of that moment.
    if (!m_btnBack)
        return;
    retitleButtons();
    for (const auto& [label, key] : m_fixedLabels)
        label->setText(Language::stringWithName(key));
    // Has to follow the loop over the fixed labels, because the size is worked out from the text
    // the header now holds.
    for (const auto& header : m_headerLabels)
        fitHeader(*header);
    if (m_order && m_orderTimeLabel) {
        // The time and note labels are made together, so the one check covers both.
        m_orderTimeLabel->setText(orderTimeText());
        m_orderNoteLabel->setText(orderNoteText());
    }
    if (m_signatureLabel)
        m_signatureLabel->setText(keyText("SIGNATUREOFCUSTOMER") + ":");
}

void QuoteOrderPDFViewController::clearViews()
{
    // Lets go of everything viewDidLoad builds. Keeping the content view or the label lists would
    // make a second load add its labels to the old ones. The order stays, as the new form is built
    // from it.
    m_imgViewTitleBar.reset();
    m_btnBack.reset();
    m_btnPrintPdf.reset();
    m_btnEmail.reset();
    m_containerView.reset();
    m_contentView.reset();
    m_fixedLabels.clear();
    m_headerLabels.clear();
    m_orderTimeLabel.reset();
    m_orderNoteLabel.reset();
    m_signatureLabel.reset();
    m_signatureValue.reset();
    m_customerAddress.clear();
}

void QuoteOrderPDFViewController::viewDidUnload()
{
    BaseViewController::viewDidUnload();
    clearViews();
}

void QuoteOrderPDFViewController::btnBackClick()
{
    if (auto navigation = navigationController())
        (void)navigation->popViewController(true);
}

void QuoteOrderPDFViewController::signatureTapped()
{
    auto pad = std::make_shared<PainterViewController>();
    std::weak_ptr<ui::ImageView> box = m_signatureValue;
    // The box is held weakly because the views may be dropped while the pad is open. Closing the
    // pad without an image leaves an earlier signature in place. The image set here is also what
    // drawView puts into the PDF.
    pad->setBlock([box](const std::shared_ptr<gfx::Image>& image, const std::shared_ptr<void>&) {
        auto target = box.lock();
        if (image && target)
            target->setImage(image);
    });
    pad->setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
    presentViewController(pad, true);
}

void QuoteOrderPDFViewController::drawView(gfx::Context& context, const ui::View& view)
{
    // Only labels and image views reach the page; a child of any other type is left out without
    // notice, so new form content has to be one of these two.
    if (auto* label = dynamic_cast<const ui::Label*>(&view)) {
        PDFRenderer::drawLabel(context, *label);
        return;
    }
    auto* imageView = dynamic_cast<const ui::ImageView*>(&view);
    if (!imageView)
        return;
    std::shared_ptr<gfx::Image> image = imageView->image();
    // When an image view has subviews, the last one's image is drawn in place of its own, at the
    // outer view's frame. If that last one is no image view, nothing is drawn.
    if (!imageView->subviews().empty()) {
        auto inner = std::dynamic_pointer_cast<ui::ImageView>(imageView->subviews().back());
        image = inner ? inner->image() : nullptr;
    }
    if (image)
        PDFRenderer::drawImage(context, *image, imageView->frame());
}

void QuoteOrderPDFViewController::createPDFData(std::vector<std::uint8_t>& data)
{
    auto content = contentView();
    gfx::Rect frame = content->frame();
    gfx::PdfContext pdf;
    // The whole form is one page of its own size, however many lines the order has. If no page can
    // be started the data comes back empty, which the print path tests for.
    gfx::Context* page = pdf.beginPage(frame.size);
    if (!page) {
        data.clear();
        return;
    }
    // Children are drawn in the order they were added, so later ones lie over earlier ones. Their
    // frames serve as page positions, which holds only for direct children of the content view.
    for (const auto& subview : content->subviews())
        drawView(*page, *subview);
    data = pdf.finish();
}

// The scroll view keeps the frame it is given, which reaches under the shell's bottom bar: the
// covered part becomes an inset, so that the end of the form and the signature scroll above it.
void QuoteOrderPDFViewController::keepFormClearOfTheBottomBar()
{
    if (!m_containerView)
        return;
    auto parent = m_containerView->superview();
    // Uses window coordinates once the view is in a window, and the plain frame before that.
    gfx::Rect frame = parent && view()->window() ? parent->convertRectTo(m_containerView->frame(), nullptr)
                                                 : m_containerView->frame();
    // The scroll view ends at 44 + 724 = 768 in its parent; whatever lies beyond kBottomBarTop is
    // covered. A frame that ends above the bar gives 0, not a negative inset.
    double covered = std::max(0.0, frame.maxY() - kBottomBarTop);
    gfx::EdgeInsets insets = m_containerView->contentInset();
    insets.bottom = covered;
    m_containerView->setContentInset(insets);
}

void QuoteOrderPDFViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Repeats the call from viewDidLoad, because the view may not have had a window then and its
    // true position can be measured now.
    keepFormClearOfTheBottomBar();
}

void QuoteOrderPDFViewController::btnPrintPdfClick()
{
    std::vector<std::uint8_t> data;
    createPDFData(data);
    auto controller = services::PrintInteractionController::sharedPrintController();
    if (!controller || !services::PrintInteractionController::isPrintingAvailable()) {
        PrintFeedback::showUnavailable();
        return;
    }
    // Checked before the controller is set up, so an empty result from createPDFData never becomes
    // a print job.
    if (!services::PrintInteractionController::isPdf(data)) {
        core::Log::write("Print: the order form gave no PDF; nothing was sent");
        return;
    }
    services::PrintInfo info;
    info.outputType = services::PrintInfo::OutputType::General;
    info.jobName = orderTitle();
    controller->setPrintInfo(info);
    controller->setShowsPageRange(false);
    controller->setDelegate(std::static_pointer_cast<QuoteOrderPDFViewController>(sharedFromThis()));
    // The data is moved away here and must not be used after this line.
    controller->setPrintingItem(std::move(data));
    // The options point at the button that asked for them.
    if (!controller->presentFromRect(m_btnPrintPdf->frame(), view(), true, PrintFeedback::completion()))
        PrintFeedback::showUnavailable();
}

void QuoteOrderPDFViewController::printInteractionControllerDidFinishJob(services::PrintInteractionController&)
{
    core::Log::write("printInteractionControllerDidFinishJob success");
}

void QuoteOrderPDFViewController::btnEmailClick()
{
    if (services::MailComposer::canSendMail()) {
        displayComposerSheet();
        return;
    }
    auto alert = std::make_shared<ui::AlertView>(keyText("NOTIFICATION"), keyText("NOEMAILCONFIG"),
                                                 std::weak_ptr<ui::AlertViewDelegate>(), keyText("OK"));
    alert->show();
}

std::string QuoteOrderPDFViewController::orderTitle() const
{
    // With "Order" as the translated word and a customer called N the title is "Order-N"; without
    // a name it is the word alone. It serves as both print job name and mail subject.
    std::string name = m_order && m_order->customer ? m_order->customer->customer_name.value_or("") : "";
    return name.empty() ? keyText("ORDER") : keyText("ORDER") + "-" + name;
}

void QuoteOrderPDFViewController::displayComposerSheet()
{
    auto composer = std::make_shared<services::MailComposer>();
    composer->setMailComposeDelegate(std::static_pointer_cast<QuoteOrderPDFViewController>(sharedFromThis()));
    std::vector<std::uint8_t> data;
    createPDFData(data);
    (void)composer->addAttachmentData(std::move(data), "application/pdf", "Order.pdf");
    composer->setSubject("[" + orderTitle() + "]");
    // Keeps the composer alive after this method returns, until the callback below lets it go. It
    // is set before presenting so that the callback finds it in place.
    m_composer = composer;
    (void)composer->present();
}

void QuoteOrderPDFViewController::mailComposeControllerDidFinish(services::MailComposer& composer,
                                                                 services::MailComposeResult result,
                                                                 const std::optional<std::string>& error)
{
    if (result == services::MailComposeResult::Sent) {
        auto alert = std::make_shared<ui::AlertView>(keyText("NOTIFICATION"), keyText("FILEHAVSBEENEMAILED"),
                                                     std::weak_ptr<ui::AlertViewDelegate>(), keyText("OK"));
        alert->show();
    } else if (result == services::MailComposeResult::Failed) {
        core::Log::printf("Order mail: %s", error.value_or("the hand-off failed").c_str());
    }
    // Compares addresses so that a callback from an earlier composer doesn't release a newer one.
    // The reset comes last because it may destroy the composer that was passed in.
    if (m_composer.get() == &composer)
        m_composer.reset();
}

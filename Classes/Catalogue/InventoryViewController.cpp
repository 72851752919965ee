/*
 * Shows products in a grid whose rows are bare ids, with the records fetched in pages as rows are
 * drawn. viewDidLoad() prepares the column records and titles first, because the header strip is
 * laid out from them; viewWillAppear() then reads the ids, which reach the grid through
 * showRows(). The grid asks Source, which forwards to contentCell() for an empty cell and to
 * fillCell() for its values. fillCell() takes the record from productAt() and leaves the row
 * number in the button's tag, where tapImage() finds it to open the detail screen.
 */
#include "Classes/Catalogue/InventoryViewController.h"

#include "Classes/Catalogue/ProductDetailController.h"
#include "Classes/Catalogue/ReadAside.h"
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/ScreenWarmUp.h"
#include "Classes/Common/SkinManager.h"
#include "Core/Language.h"
#include "Classes/Catalogue/DetailViewController.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/ProductModel.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"

#include <algorithm>
#include <utility>

namespace {

// An image cell's button, with the read it waits for: an image that arrives for an older read
// is dropped.
class ThumbnailButton : public ui::Button {
public:
    using ui::Button::Button;
    // Zero matches no issued read, since fillCell() increments its counter before using it and so
    // starts at 1.
    std::uint64_t read = 0;
};

// A value other than Centre or Right falls back to left alignment.
ui::TextAlignment alignmentOf(int alignment)
{
    return alignment == MultiColumnTableCellInfo::Centre ? ui::TextAlignment::Center
        : alignment == MultiColumnTableCellInfo::Right   ? ui::TextAlignment::Right
                                                         : ui::TextAlignment::Left;
}

// The width may be left out for regular cells, because contentCell() takes it from the header
// record of the same column.
MultiColumnTableCellInfo info(int type, double left, double top, std::optional<gfx::Font> font, int alignment, double width = 0)
{
    MultiColumnTableCellInfo record;
    record.cellType = type;
    record.leftMargin = left;
    record.topMargin = top;
    record.textFont = std::move(font);
    record.alignment = alignment;
    record.cellWidth = width;
    return record;
}

}

// The grid's data source, owned by the screen.
struct InventoryViewController::Source : ui::GridViewDataSource {
    explicit Source(InventoryViewController& owner) : screen(owner) { }

    int numberOfSections(ui::GridView&) override { return 1; }
    int numberOfColumns(ui::GridView&) override { return kNumberOfColumns; }
    int numberOfRows(ui::GridView&, int) override { return screen.rowCount(); }
    double widthForColumn(ui::GridView&, int column) override
    {
        // The header records decide the widths of the grid's columns too, so the cells line up
        // with the strip above. Without those records a column is 0 wide.
        return size_t(column) < screen.m_headerInfos.size() ? screen.m_headerInfos[size_t(column)].cellWidth : 0;
    }
    double heightForCell(ui::GridView&, ui::IndexPath) override { return kRowHeight; }
    double heightForHeaderRow(ui::GridView&) override { return 0; }
    double widthForHeaderColumn(ui::GridView&) override { return 0; }
    std::shared_ptr<ui::View> topLeftHeaderCell(ui::GridView&) override { return std::make_shared<ui::View>(); }
    std::shared_ptr<ui::View> headerCellForColumn(ui::GridView&, int column) override { return screen.headerCell(column); }
    std::shared_ptr<ui::View> sectionHeaderCell(ui::GridView& grid, int, int column) override
    {
        auto label = std::make_shared<ui::Label>(gfx::Rect{0, 0, widthForColumn(grid, column), 40});
        label->setBackgroundColor(gfx::Color(1, 1, 0));
        return label;
    }
    std::shared_ptr<ui::View> newCellView(ui::GridView&, ui::IndexPath path, int column) override { return screen.contentCell(path, column); }
    void fillCell(ui::GridView&, ui::View& cell, ui::IndexPath path, int column) override { screen.fillCell(cell, path, column); }
    gfx::Color backgroundColorForRow(ui::GridView&, ui::IndexPath path) override
    {
        return path.row % 2 == 0 ? gfx::Color::white() : gfx::Color::rgb255(249, 249, 249);
    }

    InventoryViewController& screen;
};

InventoryViewController::InventoryViewController(std::string nibName)
    : BaseViewController(std::move(nibName))
    , m_source(std::make_shared<Source>(*this))
{
    ScreenWarmUp::addImages({"topbar-bg.png", "quote-topbar.png", "fileDefault.png"});
}

InventoryViewController::~InventoryViewController()
{
    cancelRead();
}

std::shared_ptr<InventoryViewController> InventoryViewController::self()
{
    // Relies on the screen being owned by a shared pointer, so it must not be called from the
    // constructor or the destructor.
    return std::static_pointer_cast<InventoryViewController>(sharedFromThis());
}

void InventoryViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::clear());
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    m_lastViewVerticalPosition = 0;
    // The rows are read by the appearance that follows, once.
    loadMultiColumnTableHeaderInfo();
    loadMultiColumnTableHeaderTitles();
    loadMultiColumnTableRegularCellInfos();
    loadNavigationView();
    loadTableHeaderView();
    loadTableView();
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

// Renews the column records, the titles and the rows, but not the header strip: its labels keep
// their text until updateLanguage() writes the new titles into them.
void InventoryViewController::loadData()
{
    loadMultiColumnTableHeaderInfo();
    loadMultiColumnTableHeaderTitles();
    loadMultiColumnTableRegularCellInfos();
    loadMultiColumnTableData();
}

void InventoryViewController::loadMultiColumnTableHeaderInfo()
{
    auto bold = gfx::Font::boldSystemFont(17);
    using Info = MultiColumnTableCellInfo;
    // The last number is the column width: 105, 200, 200, 390 and 100, so the columns start at 0,
    // 105, 305, 505 and 895. Titles and regular records are matched to these by index, so a column
    // added or moved here must change in all three lists and in kNumberOfColumns.
    m_headerInfos = {
        info(Info::HeaderLabel, 46, 5, bold, Info::Left, 105), info(Info::HeaderLabel, 5, 5, bold, Info::Centre, 200),
        info(Info::HeaderLabel, 50, 5, bold, Info::Left, 200), info(Info::HeaderLabel, 5, 5, bold, Info::Centre, 390),
        info(Info::HeaderLabel, 10, 5, bold, Info::Centre, 100),
    };
}

void InventoryViewController::loadMultiColumnTableHeaderTitles()
{
    m_headerTitles.clear();
    for (const char* key : {"SKU", "IMAGE", "PRODUCTNAME", "DESCRIPTION", "QUANTITY"})
        m_headerTitles.push_back(Language::stringWithName(key));
}

void InventoryViewController::loadMultiColumnTableRegularCellInfos()
{
    using Info = MultiColumnTableCellInfo;
    auto plain = gfx::Font::systemFont(14);
    m_regularInfos = {
        info(Info::TextButton, 20, 5, plain, Info::Left), info(Info::ImageButton, 0, 0, std::nullopt, Info::Left),
        info(Info::Label, 40, 5, plain, Info::Left), info(Info::Label, 5, 5, plain, Info::Left), info(Info::Label, 10, 5, plain, Info::Centre),
    };
    // Each message function turns a product into the string its column needs. fillCell() also
    // calls them with a blank record, so they must cope with fields that are not set.
    m_regularInfos[0].message = [](const kalvoria_product_Entity& p) { return p.product_sku.value_or(""); };
    // The string here is a file path rather than text to show. It is empty when the product has no
    // image record or no thumbnail address, and fillCell() then ends up with the default picture.
    // The lookup runs on the caller's thread; the file itself is opened later on the work queue.
    m_regularInfos[1].message = [](const kalvoria_product_Entity& p) -> std::string {
        auto image = DataAccessManager::sharedDataModel()->getImageByKeyId(p.product_id);
        auto path = image && image->image_thumb_address
            ? PublicFunction::filePathWithName(*image->image_thumb_address, PublicFunction::ProductImage)
            : std::nullopt;
        return path ? path->string() : std::string();
    };
    m_regularInfos[2].message = [](const kalvoria_product_Entity& p) { return p.product_name.value_or(""); };
    m_regularInfos[3].message = [](const kalvoria_product_Entity& p) { return p.product_s_desc.value_or(""); };
    m_regularInfos[4].message = [](const kalvoria_product_Entity& p) { return PublicFunction::intFormate(p.product_stock); };
}

void InventoryViewController::loadMultiColumnTableData()
{
    // The older read is dropped first, so that it cannot land after this one and put its outdated
    // ids back.
    cancelRead();
    ProductModel products;
    // The argument is one past the threshold, which is enough to tell a catalogue that fits from
    // one that does not. A small one is read right here, and the rows are in place when this
    // method returns.
    if (products.getPublishedProductCount(DetailViewController::kReadAsideAbove + 1) <= DetailViewController::kReadAsideAbove) {
        showRows(products.getPublishedProductIds());
        return;
    }
    // The worker builds its own ProductModel instead of sharing the local one. Until the ids land
    // the grid goes on showing the previous rows.
    m_reading = catalog::readAside(
        self(), [](const core::CancelToken&) { return ProductModel().getPublishedProductIds(); },
        [](InventoryViewController& screen, std::optional<std::vector<int>> ids) {
            // Cleared before the rows are shown, so isReadingProducts() is already false when the
            // grid reloads. If no ids came back, the rows on screen stay.
            screen.m_reading.reset();
            if (ids)
                screen.showRows(std::move(*ids));
        });
}

void InventoryViewController::cancelRead()
{
    if (m_reading)
        m_reading->cancel();
    m_reading.reset();
}

// Both the direct and the worker read end here. The pages must go together with the old ids,
// because a page index means a position in that list and would otherwise yield records of other
// products. The grid does not exist before viewDidLoad(), hence the check.
void InventoryViewController::showRows(std::vector<int> ids)
{
    m_ids = std::move(ids);
    m_pages.clear();
    if (m_tblView)
        m_tblView->reloadData();
}

std::shared_ptr<kalvoria_product_Entity> InventoryViewController::productAt(int row)
{
    if (row < 0 || size_t(row) >= m_ids.size())
        return nullptr;
    // Row 95 is on page 2, which starts at id 80, and is entry 15 of that page.
    int page = row / kRowsPerPage;
    auto found = std::find_if(m_pages.begin(), m_pages.end(), [page](const auto& entry) { return entry.first == page; });
    if (found == m_pages.end()) {
        // The front entry is the one unused for longest. With 8 pages of 40 rows, at most 320 rows
        // are held at a time.
        if (m_pages.size() >= kPagesKept)
            m_pages.erase(m_pages.begin());
        auto first = m_ids.begin() + page * kRowsPerPage;
        // The last page may be short: of 95 ids, page 2 takes the 15 from 80 to 94. Without the
        // limit the copy would run past the end of the list.
        std::vector<int> ids(first, first + std::min<std::ptrdiff_t>(kRowsPerPage, m_ids.end() - first));
        auto records = DataAccessManager::sharedDataModel()->getProductsByProductIds(ids);
        // By row: a product gone since the ids were read leaves its row empty.
        RecordList<kalvoria_product_Entity> rows(ids.size());
        // Walks both lists once, which needs the records in the order of the ids. For ids 7, 8, 9
        // and records 7, 9 the result is 7, empty, 9: id 8 finds record 9 waiting, is passed over,
        // and id 9 then takes it.
        for (size_t i = 0, r = 0; i < ids.size() && r < records.size(); ++i) {
            if (records[r]->product_id == ids[i])
                rows[i] = records[r++];
        }
        m_pages.emplace_back(page, std::move(rows));
        found = m_pages.end() - 1;
    } else if (found != m_pages.end() - 1) {
        // Moves the page just used to the back and keeps the order of the others, so the front
        // stays the next to be dropped.
        std::rotate(found, found + 1, m_pages.end());
        found = m_pages.end() - 1;
    }
    // May be null for a product that is gone. The caller shares ownership, so the record outlives
    // the removal of its page.
    return found->second[size_t(row - page * kRowsPerPage)];
}

// Afterwards columns report a width of 0, contentCell() and headerCell() log and return nothing,
// and fillCell() leaves cells as they are, until the load methods fill the records again.
void InventoryViewController::releaseColumnRecords()
{
    m_headerInfos.clear();
    m_regularInfos.clear();
}

void InventoryViewController::loadNavigationView()
{
    m_navigationView = std::make_shared<ui::ImageView>(gfx::Rect{-2, 0, 1026, 45});
    m_navigationView->setImage(SkinManager::skinFromImageName("topbar-bg.png"));
    m_navigationView->setUserInteractionEnabled(true);
    m_lastViewVerticalPosition = 45;
    // Spans 362 to 662, which centres the title on 512, the middle of the 1024-point grid.
    m_title = std::make_shared<ui::Label>(gfx::Rect{362, 5, 300, 30});
    m_title->setBackgroundColor(gfx::Color::clear());
    m_title->setText(Language::stringWithName("INVENTORY_"));
    m_title->setTextColor(gfx::Color::white());
    m_title->setFont(gfx::Font::named("Helvetica-Bold", 20));
    m_title->setTextAlignment(ui::TextAlignment::Center);
    m_navigationView->addSubview(m_title);
    view()->addSubview(m_navigationView);
}

void InventoryViewController::loadTableHeaderView()
{
    m_tableHeaderView = std::make_shared<ui::View>(gfx::Rect{0, 45, 1026, 40});
    auto background = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, 1026, 40});
    background->setImage(SkinManager::skinFromImageName("quote-topbar.png"));
    m_tableHeaderView->addSubview(background);
    m_lastViewVerticalPosition = 85;
    m_labelArray.clear();
    double x = 0;
    for (size_t i = 0; i < m_headerInfos.size(); ++i) {
        const auto& header = m_headerInfos[i];
        // The margins are taken inside the column, so the second label starts at 105 + 5 = 110.
        // The running x advances by the full column width, whatever the margins are.
        auto label = std::make_shared<ui::Label>(gfx::Rect{x + header.leftMargin, header.topMargin,
                                                           header.cellWidth - header.leftMargin - header.rightMargin,
                                                           40 - header.topMargin - header.bottomMargin});
        label->setBackgroundColor(gfx::Color::clear());
        if (header.textFont)
            label->setFont(*header.textFont);
        label->setTextAlignment(alignmentOf(header.alignment));
        label->setText(i < m_headerTitles.size() ? m_headerTitles[i] : "");
        // Kept in column order so that updateLanguage() can change the texts without building the
        // strip again.
        m_labelArray.push_back(label);
        m_tableHeaderView->addSubview(label);
        x += header.cellWidth;
    }
    view()->addSubview(m_tableHeaderView);
}

void InventoryViewController::loadTableView()
{
    // The grid starts at 85, below the 45-point title bar and the 40-point strip. A view 748
    // points high leaves it 748 - 66 - 85 = 597.
    double height = view()->bounds().size.height - 66 - 85;
    m_tblView = std::make_shared<ui::GridView>(gfx::Rect{0, 85, 1024, height});
    m_tblView->setBoldSeparatorLineWidth(0);
    m_tblView->setNormalSeparatorLineWidth(0);
    m_tblView->setShowsSectionHeaders(false);
    // The titles are drawn by the strip from loadTableHeaderView(), so the grid's own header row
    // is turned off.
    m_tblView->setShowsHeaderRow(false);
    m_tblView->setShowsHeaderColumn(false);
    m_tblView->setDataSource(m_source);
    view()->addSubview(m_tblView);
}

// Builds a cell around a single content view, a button or a label, without its value. fillCell()
// and headerCell() look for that content as the first subview, so anything added to the cell must
// come after it.
std::shared_ptr<ui::View> InventoryViewController::multiColumnTableCell(const MultiColumnTableCellInfo& record)
{
    auto cell = std::make_shared<ui::View>(gfx::Rect{0, 0, record.cellWidth, record.cellHeight});
    gfx::Rect content{record.leftMargin, record.topMargin, record.contentWidth(), record.contentHeight()};
    auto me = self();
    if (record.cellType == MultiColumnTableCellInfo::ImageButton || record.cellType == MultiColumnTableCellInfo::TextButton) {
        auto button = std::make_shared<ThumbnailButton>(content, ui::ButtonType::Custom);
        button->setBackgroundColor(gfx::Color::clear());
        if (record.textFont)
            button->titleLabel()->setFont(*record.textFont);
        button->setTitleColor(gfx::Color::black(), ui::StateNormal);
        if (record.cellType == MultiColumnTableCellInfo::ImageButton)
            button->addTarget(me, &InventoryViewController::tapImage, ui::TouchUpInside);
        else
            button->addTarget(me, &InventoryViewController::skuTap, ui::TouchUpInside);
        cell->addSubview(button);
        return cell;
    }
    auto label = std::make_shared<ui::Label>(content);
    label->setTextAlignment(alignmentOf(record.alignment));
    if (record.textFont)
        label->setFont(*record.textFont);
    label->setBackgroundColor(gfx::Color::clear());
    // Regular text may wrap over as many lines as fit the row; header labels keep the label's
    // default line settings.
    if (record.cellType == MultiColumnTableCellInfo::Label) {
        label->setNumberOfLines(0);
        label->setLineBreakMode(ui::LineBreakMode::WordWrap);
    }
    cell->addSubview(label);
    return cell;
}

std::shared_ptr<ui::View> InventoryViewController::headerCell(int column)
{
    if (m_headerInfos.empty()) {
        core::Log::printf("MultiColumnTable does not have any columns");
        return nullptr;
    }
    // The column must lie within the header records; just the empty list is caught above.
    auto cell = multiColumnTableCell(m_headerInfos[size_t(column)]);
    if (auto label = std::dynamic_pointer_cast<ui::Label>(cell->subviews().front()))
        label->setText(size_t(column) < m_headerTitles.size() ? m_headerTitles[size_t(column)] : "");
    return cell;
}

std::shared_ptr<ui::View> InventoryViewController::contentCell(ui::IndexPath, int column)
{
    if (m_regularInfos.empty() || m_headerInfos.empty() || size_t(column) >= m_regularInfos.size()) {
        core::Log::printf("No information found for this cell.");
        return nullptr;
    }
    // A copy, so that the size set for this cell does not change the shared column record.
    auto record = m_regularInfos[size_t(column)];
    record.cellWidth = m_headerInfos[size_t(column)].cellWidth;
    record.cellHeight = kRowHeight;
    return multiColumnTableCell(record);
}

// Writes a row's values into a cell from contentCell(). Cells are reused, so the text, tag or
// image of the row shown before has to be replaced here. A row beyond the ids is left untouched.
void InventoryViewController::fillCell(ui::View& cell, ui::IndexPath path, int column)
{
    if (size_t(column) >= m_regularInfos.size() || size_t(path.row) >= m_ids.size() || cell.subviews().empty())
        return;
    const auto& record = m_regularInfos[size_t(column)];
    auto read = productAt(path.row);
    // Stands in for a product that can no longer be read, so the cell is overwritten with blank
    // values instead of keeping those of another row.
    static const kalvoria_product_Entity none;
    const auto& product = read ? *read : none;
    std::string value = record.message ? record.message(product) : "";
    const auto& content = cell.subviews().front();
    if (record.cellType == MultiColumnTableCellInfo::Label) {
        if (auto label = std::dynamic_pointer_cast<ui::Label>(content))
            label->setText(value);
        return;
    }
    auto button = std::dynamic_pointer_cast<ThumbnailButton>(content);
    if (!button)
        return;
    // tapImage() reads the row back from the tag, so it must be renewed with each fill.
    button->setTag(path.row);
    if (record.cellType == MultiColumnTableCellInfo::TextButton) {
        button->setTitle(value, ui::StateNormal);
        return;
    }
    // The read this button now waits for; an older one that finishes later is dropped.
    button->read = ++m_nextRead;
    // Set to no image at once, so the picture of the previous row does not linger while the file
    // loads.
    PublicFunction::ImageViewSetImg(button, nullptr);
    // Held weakly, so a load still waiting in the queue does not keep a discarded button alive.
    std::weak_ptr<ThumbnailButton> weak = button;
    (void)core::WorkQueue::shared()->submit(
        [path = value]() -> std::shared_ptr<gfx::Image> {
            // An empty path or an absent file gives no image, which the second function turns into
            // the default picture.
            if (path.empty() || !core::FileManager::exists(path))
                return nullptr;
            return gfx::Image::load(path);
        },
        [weak, read = button->read](std::shared_ptr<gfx::Image> image) {
            // Suppose a button waits for read 7 and is then reused for read 9. When the image of 7
            // arrives the numbers differ and it is dropped, even if 9 has finished already.
            auto target = weak.lock();
            if (!target || target->read != read)
                return;
            PublicFunction::ImageViewSetImg(target, image ? image : BundleImage::named("fileDefault.png"));
        });
}

void InventoryViewController::tapImage(ui::Control& sender)
{
    int row = sender.tag();
    auto navigation = navigationController();
    // Looks the record up again by row, which reads its page once more if it has been dropped
    // meanwhile. A row without a product opens nothing.
    auto product = productAt(row);
    if (!product || !navigation)
        return;
    auto detail = std::make_shared<ProductDetailController>();
    // The product and its id are set before the push, so the detail screen has them by the time it
    // is shown.
    detail->setProductEntity(product);
    detail->setProductID(product->product_id);
    detail->setDelegate(std::static_pointer_cast<ProductDetailDelegate>(self()));
    navigation->pushViewController(detail, true);
    navigation->setNavigationBarHidden(false);

    auto back = std::make_shared<ui::Button>(gfx::Rect{0, 0, 78, 34}, ui::ButtonType::Custom);
    back->setTitle(Language::stringWithName("BACK"), ui::StateNormal);
    PublicFunction::initializeToBackButtonHeight34(*back);
    back->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Center);
    // The cast picks the overload that takes a control; the class also has a back() without
    // parameters.
    back->addTarget(self(), static_cast<void (InventoryViewController::*)(ui::Control&)>(&InventoryViewController::back), ui::TouchUpInside);
    detail->navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(back));
    auto bar = navigation->navigationBar();
    auto background = std::make_shared<ui::ImageView>(gfx::Rect{-1, 0, bar->frame().size.width + 1, bar->frame().size.height});
    background->setImage(SkinManager::skinFromImageName("topbar-bg.png"));
    // Goes in behind the bar's other subviews except the first. The limit keeps the index valid
    // for a bar that has none, where it becomes 0.
    bar->insertSubview(background, std::min<size_t>(1, bar->subviews().size()));

    // One product alone: no browsing to others.
    detail->_tapToLeftProduct()->setHidden(true);
    detail->_tapToRightProduct()->setHidden(true);
    for (const auto& recognizer : detail->swipeGestureRecognizers())
        detail->view()->removeGestureRecognizer(recognizer);
}

void InventoryViewController::skuTap(ui::Control&)
{
}

void InventoryViewController::back(ui::Control&)
{
    auto navigation = navigationController();
    // Pops just when a product detail is on top of another screen, so a repeated tap after it has
    // gone cannot remove a different screen.
    if (navigation && navigation->viewControllers().size() >= 2
        && std::dynamic_pointer_cast<ProductDetailController>(navigation->topViewController()))
        navigation->popViewController(true);
}

void InventoryViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    // tapImage() shows the navigation bar for the detail screen, so it has to be hidden again on
    // the way back.
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    loadMultiColumnTableData();
}

void InventoryViewController::viewDidDisappear(bool animated)
{
    BaseViewController::viewDidDisappear(animated);
    // Stops a read that has not landed; rows already shown stay, and the next appearance starts a
    // new read.
    cancelRead();
}

void InventoryViewController::updateLanguage(BaseViewController&)
{
    // Needs the views from viewDidLoad(). The titles are translated again and written into the
    // existing labels; product rows are not read or drawn again.
    m_title->setText(Language::stringWithName("INVENTORY_"));
    loadMultiColumnTableHeaderTitles();
    for (size_t i = 0; i < m_labelArray.size() && i < m_headerTitles.size(); ++i)
        m_labelArray[i]->setText(m_headerTitles[i]);
}

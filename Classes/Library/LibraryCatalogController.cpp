/*
 * Fills the category panel from the database and tells the rest of the library, by notification,
 * which category is chosen. Row 0 stands for all categories and has the id -1; row n shows
 * m_cataArr[n - 1]. Document counts are worked out on a worker and kept in m_counts, from which
 * the cells read, so the list can be drawn before a count is ready. Changes of mode and requests
 * to drop the selection come in as notifications.
 */
#include "Classes/Library/LibraryCatalogController.h"

#include "Classes/Common/SkinManager.h"
#include "Config/ConfigManager.h"
#include "Classes/Library/LibraryCatalogCell.h"
#include "Classes/Library/LibraryDocuments.h"
#include "Classes/Library/LibraryNotifications.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/LibraryFilesModel.h"
#include "Database/DataManager/StoreReader.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TableView.h"

LibraryCatalogController::LibraryCatalogController() = default;

LibraryCatalogController::~LibraryCatalogController()
{
    cancelCount();
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

// Needs the panel to be owned by a shared_ptr, so it can't be used in the constructor or the
// destructor.
std::shared_ptr<LibraryCatalogController> LibraryCatalogController::self()
{
    return std::static_pointer_cast<LibraryCatalogController>(sharedFromThis());
}

void LibraryCatalogController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto me = self();
    view()->setBackgroundColor(gfx::Color::clear());
    m_catatable = std::make_shared<ui::TableView>(gfx::Rect{0, 64, 244, 718});
    m_catatable->setBackgroundColor(gfx::Color::clear());
    m_catatable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
    m_catatable->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(me));
    m_catatable->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(me));
    m_clickIndex = -1;
    m_tableimgbg = std::make_shared<ui::ImageView>(gfx::Rect{0, 64, 244, 723});
    m_tableimgbg->setImage(SkinManager::skinFromImageName("left-nav.png"));
    m_catatitlebg = std::make_shared<ui::ImageView>(gfx::Rect{0, 20, 244, 44});
    m_catatitlebg->setImage(SkinManager::skinFromImageName("topnavbar.png"));
    m_catatitlelb = std::make_shared<ui::Label>(gfx::Rect{72, 7, 100, 30});
    m_catatitlelb->setBackgroundColor(gfx::Color::clear());
    m_catatitlelb->setText(Language::stringWithName("CATEGORY"));
    m_catatitlelb->setFont(gfx::Font::named("Helvetica-Bold", 20));
    m_catatitlelb->setTextAlignment(ui::TextAlignment::Center);
    m_catatitlelb->setTextColor(gfx::Color::white());
    m_catatitlebg->addSubview(m_catatitlelb);
    // The order sets the stacking: background image at the bottom, table above it, title bar on
    // top.
    view()->addSubview(m_tableimgbg);
    view()->addSubview(m_catatable);
    view()->addSubview(m_catatitlebg);
    // On the first load no categories have been read, so there is no row to select. After an
    // unload m_cataArr is still filled and the top row can be highlighted at once.
    selectTopCell(*m_catatable);
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

// The observers are registered here rather than in viewDidLoad(), which runs again when an
// unloaded view is rebuilt.
void LibraryCatalogController::viewAfterFirstDidLoad()
{
    BaseViewController::viewAfterFirstDidLoad();
    auto me = self();
    m_cataArr = DataAccessManager::sharedDataModel()->getLibraryCategorys();
    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(me, library::kReloadLibraryCatalog, &LibraryCatalogController::reloadlibrarycatalog);
    center.addObserver(me, library::kDeselectLibraryCatalog, &LibraryCatalogController::deselectlibrarycatalog);
    // Returns before the numbers are known: the rows first show the counts held so far, 0 at the
    // start, and are reloaded when the result lands.
    recount();
    m_catatable->reloadData();
}

void LibraryCatalogController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    auto config = ConfigManager::sharedInstance();
    auto& flags = config->flagDic();
    // Without a pending reload request the categories and the user's selection stay, and just the
    // counts and rows are refreshed.
    if (flags["Needreloadlibrary"] != "YES") {
        if (bViewHasLoad())
            recount();
        if (m_catatable)
            reloadKeepingSelection();
        return;
    }
    m_cataArr = DataAccessManager::sharedDataModel()->getLibraryCategorys();
    // Clears the request, so that the next appearance takes the short path above.
    flags["Needreloadlibrary"] = "NO";
    recount();
    auto application = KalvoriaApplication::shared();
    if (application && config->leftPanelType() == std::optional<std::string>("normal"))
        application->setIsFileDisPlayTwoColumn(true);
    // Has to precede selectTopCell(): with m_selectRow still 0, didSelectRowAtIndexPath() would
    // return early and leave m_clickIndex as it was.
    removeSelectFlag();
    if (m_catatable)
        selectTopCell(*m_catatable);
    // Posted here as well because selectTopCell() posts nothing when there are no categories.
    auto& center = core::NotificationCenter::defaultCenter();
    if (application && application->isFileDisPlayTwoColumn())
        center.post(library::kDisplayTwoColumn, -1);
    else
        center.post(library::kSwitchProductStyle);
}

void LibraryCatalogController::updateLanguage(BaseViewController&)
{
    if (m_catatitlelb)
        m_catatitlelb->setText(Language::stringWithName("CATEGORY"));
    // Rebuilding the cells makes setIsFirstLine() look up the "ALL" title in the new language.
    reloadKeepingSelection();
}

void LibraryCatalogController::hightVersionViewDidUnload()
{
    // Drops the views only while they are off screen. Categories, counts and selection fields
    // survive, and the other methods test m_catatable for null because of this.
    if (isViewLoaded() && !view()->window()) {
        m_catatable.reset();
        m_tableimgbg.reset();
        m_catatitlebg.reset();
        m_catatitlelb.reset();
        setView(nullptr);
    }
}

int LibraryCatalogController::numberOfRowsInSection(ui::TableView&, int)
{
    // Three categories give four rows; with none, the "ALL" row is left out too.
    return m_cataArr.empty() ? 0 : int(m_cataArr.size()) + 1;
}

int LibraryCatalogController::countOf(int categoryId) const
{
    auto found = m_counts.find(categoryId);
    // A category without counted documents has no entry in the map, nor has any before the first
    // count lands.
    return found == m_counts.end() ? 0 : found->second;
}

void LibraryCatalogController::recount()
{
    // A count still running may be based on the former mode or older data, so it is given up
    // first.
    cancelCount();
    std::weak_ptr<LibraryCatalogController> weak = self();
    // The worker gets copies of the path and the mode and never touches the panel; its members are
    // used only in the completion below, which holds it weakly.
    m_countRead = core::WorkQueue::shared()->submit(
        [path = DataAccessManager::dataFilePath(), present = m_showStatus](const core::CancelToken& token) -> std::optional<std::map<int, int>> {
            // Outside my materials no file has to be looked at, so the store's own count per
            // category is enough.
            if (!present) {
                std::map<int, int> counts;
                if (!StoreReader::read(path, [&] { counts = LibraryFilesModel().countLibFilesByCategory(); }))
                    return std::nullopt;
                return counts;
            }
            std::optional<std::vector<LibraryFilesModel::Place>> places;
            if (!StoreReader::read(path, [&] { places = LibraryFilesModel().getLibFilePlaces(); }) || !places)
                return std::nullopt;
            std::map<int, int> counts;
            LibraryDocuments::CopyCheck copies;
            for (const auto& place : *places) {
                // Tested for each document, so that a cancelled count stops soon even in a long
                // list.
                if (token.isCancelled())
                    return std::nullopt;
                // With documents in categories 5, 5 and 7, and no copy of the second one, the
                // result is 5 → 1 and 7 → 1.
                if (copies.has(place.fileName, LibraryDocuments::typeOf(place.type)))
                    ++counts[place.category];
            }
            return counts;
        },
        [weak](std::optional<std::map<int, int>> counts) {
            auto panel = weak.lock();
            if (!panel)
                return;
            // Reset before the result is looked at, so that isCounting() also turns false after a
            // failed read.
            panel->m_countRead.reset();
            // A failed or cancelled count leaves the previous numbers on show.
            if (!counts)
                return;
            panel->m_counts = std::move(*counts);
            panel->reloadKeepingSelection();
        });
}

void LibraryCatalogController::cancelCount()
{
    if (m_countRead)
        m_countRead->cancel();
    m_countRead.reset();
}

std::shared_ptr<ui::TableViewCell> LibraryCatalogController::cellForRowAtIndexPath(ui::TableView& table, ui::IndexPath indexPath)
{
    auto cell = std::dynamic_pointer_cast<LibraryCatalogCell>(table.dequeueReusableCellWithIdentifier("Cell"));
    if (!cell)
        cell = std::make_shared<LibraryCatalogCell>(ui::TableViewCellStyle::Default, "Cell");
    int count = 0;
    if (indexPath.row == 0) {
        cell->setIsFirstLine(true);
        // Sums the listed categories only: counts of 4, 2 and 0 show "(6)", and a document whose
        // category isn't in m_cataArr is left out.
        for (const auto& category : m_cataArr)
            count += countOf(category->id);
    } else {
        cell->setIsFirstLine(false);
        const auto& category = m_cataArr[size_t(indexPath.row - 1)];
        cell->lbTitle()->setText(category->name.value_or(""));
        count = countOf(category->id);
    }
    cell->lbcount()->setText("(" + std::to_string(count) + ")");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    return cell;
}

void LibraryCatalogController::didSelectRowAtIndexPath(ui::TableView&, ui::IndexPath indexPath)
{
    // Choosing the current row again posts nothing. m_selectRow is -1 after removeSelectFlag(),
    // which matches no row, so the next choice always gets through.
    if (indexPath.row == m_selectRow)
        return;
    m_selectRow = indexPath.row;
    m_clickIndex = indexPath.row == 0 ? -1 : m_cataArr[size_t(indexPath.row - 1)]->id;
    core::NotificationCenter::defaultCenter().post(library::kDisplayTwoColumn, m_clickIndex);
}

// Highlights the "ALL" row and runs the selection handler itself. The handler posts only if
// m_selectRow isn't 0 already, as it is in a new panel.
void LibraryCatalogController::selectTopCell(ui::TableView& table)
{
    if (table.numberOfRowsInSection(0) == 0)
        return;
    table.selectRowAtIndexPath(ui::IndexPath{0, 0}, false, ui::TableViewScrollPosition::Top);
    didSelectRowAtIndexPath(table, {0, 0});
}

void LibraryCatalogController::removeSelectFlag()
{
    if (m_catatable)
        m_catatable->reloadData();
    m_clickIndex = -1;
    m_selectRow = -1;
}

void LibraryCatalogController::reloadKeepingSelection()
{
    if (!m_catatable)
        return;
    // Read before the reload, which drops the highlight. Only the highlight is restored;
    // m_selectRow and m_clickIndex don't change and nothing is posted.
    auto selected = m_catatable->indexPathForSelectedRow().value_or(ui::IndexPath{0, 0});
    m_catatable->reloadData();
    // If row 4 was highlighted and only three rows are left, none is highlighted.
    if (selected.row < m_catatable->numberOfRowsInSection(0))
        m_catatable->selectRowAtIndexPath(selected, false, ui::TableViewScrollPosition::None);
}

void LibraryCatalogController::reloadlibrarycatalog(const core::Notification& notification)
{
    // The pointer form of any_cast gives null instead of throwing when the object isn't a bool;
    // that counts as the all files mode.
    const bool* mode = std::any_cast<bool>(&notification.object);
    m_showStatus = mode && *mode;
    // Comes after the mode is set, because recount() copies it. Until the result lands, the rows
    // keep the numbers of the former mode.
    recount();
    reloadKeepingSelection();
}

void LibraryCatalogController::deselectlibrarycatalog(const core::Notification&)
{
    removeSelectFlag();
}

/*
 * Shows the library's files as a paged grid of tiles and opens, fetches or deletes the document
 * behind each. Notifications choose the list: a category id is read on the work queue, a ready
 * list is taken at once, and both end in showAllImageCell, which lays out the first page; pulling
 * up adds the next. Tiles are cached by file id and shared by layout, cover loading and download
 * callbacks, so a new list clears the cache first. A separate refresh runs login, file table and
 * acknowledgement one at a time, tracked by m_refreshStep and m_refreshTag and ended through
 * endRefresh.
 */
#include "Classes/Library/LibraryDetailController.h"

#include "Classes/Common/BundleImage.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/PullUpRefreshView.h"
#include "Config/ConfigManager.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/LibraryDocumentOpener.h"
#include "Classes/Library/LibraryDocuments.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Library/VideoViewController.h"
#include "Classes/Login/LoginMode.h"
#include "Core/CurrentSession.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"
#include "Classes/Sync/SyncModel.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/LibraryFilesModel.h"
#include "Database/DataManager/StoreReader.h"
#include "Network/LoginRst.h"
#include "Network/NetworkModel.h"
#include "Network/DownloadRst.h"
#include "Network/RequestDownload.h"
#include "Network/RequestLogin.h"
#include "Network/RequestSyncDataFinish.h"
#include "Network/RequestSyncFileTable.h"
#include "Network/SyncFileTableRst.h"

#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Services/DocumentInteractionController.h"
#include "Platform/UI/Animation.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/ProgressView.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <unordered_set>

namespace {

// ReciveHttpRespondInfo tells replies apart by these values. A 769 reply is handled whether or not
// a refresh is running; the other three count only while their request is the awaited one.
constexpr int kLoginCommand = 258;
constexpr int kFileTableCommand = 515;
constexpr int kSyncDataFinishCommand = 517;
constexpr int kDownloadCommand = 769;

std::shared_ptr<KalvoriaApplication> application()
{
    return KalvoriaApplication::shared();
}

// Without an application object the grid counts as not being edited.
bool editStatus()
{
    auto app = application();
    return app && app->EditStatus();
}

}

LibraryDetailController::LibraryDetailController() = default;

LibraryDetailController::~LibraryDetailController()
{
    // From here on only the raw this may be handed out: no shared_ptr to the object can be made
    // once its destruction has begun, so self() must not be reached from the destructor.
    cancelFilesRead();
    core::NotificationCenter::defaultCenter().removeObserver(this);
    // A logout may have dropped the manager already; a new one must not be made for this.
    if (auto model = SaleslibraryModel::existingInstance())
        model->removeFromCallBackList(this);
    // The grid goes at logout, with the synchronisation and its busy flag.
    m_refreshWatchdog.cancel();
}

std::shared_ptr<LibraryDetailController> LibraryDetailController::self()
{
    return std::static_pointer_cast<LibraryDetailController>(sharedFromThis());
}

// An unset panel type compares unequal to "normal", so it gives the narrow, two-column layout.
bool LibraryDetailController::isNormalPanel()
{
    return ConfigManager::sharedInstance()->leftPanelType() == std::optional<std::string>("normal");
}

// The delegate is left empty, so pressing OK here never reaches clickedButtonAtIndex, which
// deletes documents.
void LibraryDetailController::alert(const std::string& message)
{
    auto box = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), message,
                                               std::weak_ptr<ui::AlertViewDelegate>{}, Language::stringWithName("OK"));
    box->show();
}

void LibraryDetailController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    auto me = self();
    // The x offset and height are fixed; only the width depends on the panel, 1024 for the normal
    // one and 754 beside the category panel. layoutRows derives the column step from this width.
    m_productShowView = std::make_shared<ui::ScrollView>(gfx::Rect{kGridX, 0, isNormalPanel() ? 1024.0 : 754.0, kGridHeight});
    m_productShowView->setBackgroundColor(gfx::Color::clear());
    m_productShowView->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(me));
    view()->addSubview(m_productShowView);

    auto pan = ui::PanGestureRecognizer::make();
    // The controller's own view holds the recognizer, so a strong pointer in its action would keep
    // the controller alive through its own view.
    std::weak_ptr<LibraryDetailController> weak = me;
    pan->addAction([weak](ui::GestureRecognizer& recognizer) {
        auto grid = weak.lock();
        if (!grid)
            return;
        auto& panRecognizer = static_cast<ui::PanGestureRecognizer&>(recognizer);
        grid->panMove(recognizer.state(), panRecognizer.translationInView(grid->view()).x);
    });
    view()->addGestureRecognizer(pan);
    m_panDistance = 0;

    // The footer takes its width and first position from the grid, so the grid must exist by now.
    // It stays hidden until finishLayout finds that more pages follow.
    auto size = m_productShowView->frame().size;
    m_refreshHeaderView = std::make_shared<PullUpRefreshView>(gfx::Rect{0, size.height - kFooterHeight, size.width, kFooterHeight});
    m_refreshHeaderView->setBackgroundColor(gfx::Color::clear());
    m_refreshHeaderView->setDelegate(std::static_pointer_cast<PullUpRefreshViewDelegate>(me));
    m_refreshHeaderView->setHidden(true);
    m_productShowView->addSubview(m_refreshHeaderView);

    // Made later, from the first list's read, when it does not exist yet: its scan of the
    // device's copies would hold the tab's first pass.
    if (SaleslibraryModel::isMadeForCurrentClient())
        (void)downloads();
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

void LibraryDetailController::viewAfterFirstDidLoad()
{
    BaseViewController::viewAfterFirstDidLoad();
    auto me = self();
    m_showStatus = false;
    m_masterHide = false;
    m_materialsCellCache.clear();
    m_libfilesArray.clear();
    auto& center = core::NotificationCenter::defaultCenter();
    center.addObserver(me, library::kDisplayTwoColumn, &LibraryDetailController::getImgShowData);
    center.addObserver(me, library::kSwitchProductStyle, &LibraryDetailController::switchProductStyle);
    center.addObserver(me, library::kShowMyCollection, &LibraryDetailController::showMyCollection);
    center.addObserver(me, library::kAddDeleteFileBtn, &LibraryDetailController::addDeleteFileBtn);
    center.addObserver(me, library::kRemoveAllDeleteFileBtn, &LibraryDetailController::RemoveAllDeleteFileBtn);
    center.addObserver(me, library::kStopViewVideo, &LibraryDetailController::stopViewVideo);
    // Posted after the observers are registered, because this grid is itself a receiver:
    // getImgShowData takes the int -1 as "all files" and starts the first read.
    center.post(library::kDisplayTwoColumn, -1);
}

void LibraryDetailController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    auto login = LoginMode::sharedInstance();
    // The flag is kept per client id. While it is missing or has another value, showing the tab
    // starts no file-table refresh.
    if (core::UserDefaults::standard().string(login->clientID() + "-FileSynced") == std::optional<std::string>("synced"))
        checkFileStatus();
}

void LibraryDetailController::updateLanguage(BaseViewController&)
{
    if (m_refreshHeaderView)
        m_refreshHeaderView->updateStatusText();
    for (const auto& [id, cell] : m_materialsCellCache)
        cell->fileviewBtn()->reloadText();
}

void LibraryDetailController::hightVersionViewDidUnload()
{
    // The cache is dropped only when the view is off screen. Tiles in a window must stay cached,
    // since setImageforCell and updateLanguage find them there; dropped ones are made again by
    // tileFor.
    if (!isViewLoaded() || !view()->window())
        m_materialsCellCache.clear();
}

// Use this instead of SaleslibraryModel::sharedInstance() within the grid: it also registers the
// grid for the model's callbacks, so whichever call comes first is enough to receive progress and
// results.
std::shared_ptr<SaleslibraryModel> LibraryDetailController::downloads()
{
    auto model = SaleslibraryModel::sharedInstance();
    model->registerCallBackList(self());
    return model;
}

// Starts a background read of one category, or of all files for -1. The previous read is cancelled
// first, so when categories are tapped quickly the last one decides what is shown.
void LibraryDetailController::getAllfilesEntity(int categoryId)
{
    cancelFilesRead();
    std::weak_ptr<LibraryDetailController> weak = self();
    struct Read {
        library::FileList files;
        std::optional<std::vector<int>> present;
    };
    // With no download manager for this client yet, the worker also scans the device's copies. The
    // result goes to adopt before downloads() is called, so the manager need not scan on the
    // interface's time.
    bool scan = !SaleslibraryModel::isMadeForCurrentClient();
    m_filesRead = core::WorkQueue::shared()->submit(
        [path = DataAccessManager::dataFilePath(), categoryId, scan]() -> std::optional<Read> {
            Read read;
            // A failed read returns nothing, and the completion then leaves the present list and
            // tiles untouched.
            if (!StoreReader::read(path, [&] {
                    LibraryFilesModel model;
                    read.files = categoryId == -1 ? model.getAllLibFiles() : model.getLibFilesBycatalogId(categoryId);
                    if (scan)
                        read.present = SaleslibraryModel::scanExistsFiles();
                }))
                return std::nullopt;
            return read;
        },
        [weak, folder = CurrentSession::snapshot()->clientFolder](std::optional<Read> read) {
            auto grid = weak.lock();
            if (!grid)
                return;
            // The handle is dropped before the result is looked at, so a failed read does not
            // leave a finished task behind in m_filesRead.
            grid->m_filesRead.reset();
            if (!read)
                return;
            // Read for a client signed out since.
            if (read->present && !SaleslibraryModel::adopt(folder, std::move(*read->present)))
                return;
            (void)grid->downloads();
            // The order matters: old tiles leave the cache so that tileFor builds from the new
            // records, the layout fills the cache and page counters, and the cover loading then
            // depends on both.
            grid->m_materialsCellCache.clear();
            grid->m_libfilesArray = std::move(read->files);
            grid->showAllImageCell();
            grid->loadImagesForOnscreenRows(1);
        });
}

void LibraryDetailController::cancelFilesRead()
{
    if (m_filesRead)
        m_filesRead->cancel();
    m_filesRead.reset();
}

// Takes over a ready list. The pending read is cancelled so that its late result cannot replace
// this list, and null entries are dropped because layout and filter dereference every file
// unchecked.
void LibraryDetailController::chooseList(library::FileList files)
{
    cancelFilesRead();
    m_libfilesArray.clear();
    for (auto& file : files) {
        if (file)
            m_libfilesArray.push_back(std::move(file));
    }
}

void LibraryDetailController::getImgShowData(const core::Notification& notification)
{
    // Set before any layout, since showAllImageCell reads this flag for its column count: three
    // columns with the normal panel, two otherwise.
    if (auto app = application())
        app->setIsFileDisPlayTwoColumn(!isNormalPanel());
    if (const int* categoryId = std::any_cast<int>(&notification.object)) {
        // The tiles stand as they are until the list lands.
        getAllfilesEntity(*categoryId);
        return;
    }
    // Reached when the payload is not a category id. A file list replaces the current one; with
    // any other payload the current list is laid out again with newly made tiles.
    m_materialsCellCache.clear();
    if (const auto* files = std::any_cast<library::FileList>(&notification.object))
        chooseList(*files);
    showAllImageCell();
    loadImagesForOnscreenRows(1);
}

void LibraryDetailController::switchProductStyle(const core::Notification& notification)
{
    if (const auto* files = std::any_cast<library::FileList>(&notification.object)) {
        m_materialsCellCache.clear();
        chooseList(*files);
        showAllImageCell();
        return;
    }
    // In the full-width layout the grid keeps its width whatever the category panel does.
    if (isNormalPanel())
        return;
    // The cached tiles are reused here and mostly just move. This is also how an m_showStatus just
    // set by showMyCollection takes effect, because showAllImageCell applies that filter.
    showAllImageCell();
}

void LibraryDetailController::showMyCollection(const core::Notification& notification)
{
    const auto* collection = std::any_cast<library::Collection>(&notification.object);
    // A payload of another type, or a missing key, gives the fallback. So {showStatus: 1, tag: 5}
    // turns the filter on and asks for category 5, while an empty collection turns it off and asks
    // for all files.
    auto value = [&](const char* key, int fallback) {
        if (!collection)
            return fallback;
        auto found = collection->find(key);
        return found == collection->end() ? fallback : found->second;
    };
    // Set before either post, because the layout that the post leads to reads it.
    m_showStatus = value("showStatus", 0) != 0;
    auto& center = core::NotificationCenter::defaultCenter();
    if (value("ishide", 0) != 0)
        center.post(library::kSwitchProductStyle);
    else
        center.post(library::kDisplayTwoColumn, value("tag", -1));
}

std::shared_ptr<LibraryDetailCell> LibraryDetailController::tileFor(const std::shared_ptr<kalvoria_library_files_Entity>& file, const std::vector<int>& outdated)
{
    // For an unknown id this makes an empty slot, which is filled below through the reference. A
    // tile found in the cache is returned as it is, so later changes of its state must be applied
    // to the tile itself.
    auto& cell = m_materialsCellCache[file->id];
    if (cell)
        return cell;
    cell = LibraryDetailCell::make();
    cell->setDetailDelegate(std::static_pointer_cast<LibraryDetailCellDelegate>(self()));
    cell->fill(*file);
    auto model = downloads();
    if (model->isExists(file->id))
        cell->fileviewBtn()->setIconType(LibraryDetailCell::presentKind(cell->strType(), IconButton::ViewPresentationAlike));
    // The order sets the priority: an outdated document loses the icon it was just given for being
    // present and shows the update text, and a running download then overrides both.
    if (std::ranges::find(outdated, file->id) != outdated.end()) {
        cell->fileviewBtn()->setIconType(IconButton::None);
        cell->fileviewBtn()->setTitle(Language::stringWithName("UPDATE"), ui::StateNormal);
    }
    if (model->isInDownloadList(cell->filename()))
        cell->showFetching();
    return cell;
}

// Places rows firstRow up to but not including endRow, the first at height y. The page is
// zero-based and must be the one firstRow belongs to, as it decides which covers are loaded at
// once.
void LibraryDetailController::layoutRows(int firstRow, int endRow, double y, int page, const std::vector<int>& outdated)
{
    int columns = m_scrolllinestyle;
    int count = int(m_libfilesArray.size());
    double width = m_productShowView->frame().size.width;
    bool editing = editStatus();
    for (int row = firstRow; row < endRow; ++row) {
        // Only the first column uses this margin, the spare width shared over columns + 1 gaps.
        // The following tiles step by width / columns, which is 377 for two columns in a width of
        // 754.
        double x = (width - kCellWidth * columns) / (columns + 1);
        // The second test ends a partly filled last row. With 8 files in three columns, row 2
        // starts at index 6, places 6 and 7, and stops before 8.
        for (int column = 0; column < columns && column + row * columns < count; ++column) {
            int index = column + row * columns;
            const auto& file = m_libfilesArray[size_t(index)];
            auto cell = tileFor(file, outdated);
            // The first kRowsAtOnce rows of a page get their covers here, on the spot. The
            // remaining rows are left to loadImagesForOnscreenRows, whose loop starts at the same
            // row; change both together.
            if (row < page * kRowsPerPage + kRowsAtOnce)
                cell->productImageView()->setImage(PublicFunction::getLocalImage(cell->imagename(), LibraryDocuments::typeOf(file->type)));
            cell->deleteFileBtn()->setHidden(!editing);
            // The shake rotates the tile: it is placed upright, then shakes again.
            cell->setShaking(false);
            cell->setFrame({x, y, m_cellWidth, m_cellHeight});
            cell->setShaking(editing);
            // The tag records the position in the list. tileAt looks tiles up by it, and
            // tilesInGrid sorts by it.
            cell->setTag(kTileTagBase + index);
            m_productShowView->addSubview(cell);
            cell->devideImageView()->setHidden(column == columns - 1);
            x += width / columns;
        }
        y += m_cellHeight + kRowGap;
    }
}

// Takes the height below the last row placed. While pages remain, footer height is added, so the
// footer sits right under the rows; the content is never made shorter than the grid's frame.
// m_currentscrollpage must be up to date before the call.
void LibraryDetailController::finishLayout(double y)
{
    bool footer = m_currentscrollpage < m_kNumberOfPages;
    m_refreshHeaderView->setHidden(!footer);
    if (footer)
        y += kFooterHeight;
    auto size = m_productShowView->frame().size;
    m_productShowView->setContentSize({size.width, std::max(y, size.height)});
    m_refreshHeaderView->setFrame({0, y - kFooterHeight, size.width, kFooterHeight});
}

// Lays the current list out from the start: removes the tiles, applies the collection filter,
// recomputes the page counters and places the first page. It doesn't clear the cache; callers that
// bring new records do that first.
void LibraryDetailController::showAllImageCell()
{
    if (!m_productShowView)
        return;
    auto app = application();
    m_scrolllinestyle = app && app->isFileDisPlayTwoColumn() ? 2 : 3;
    m_currentscrollpage = 1;
    // Zero pages is the state an empty list leaves behind, and it makes loadImagesForOnscreenRows
    // and the page step of doneLoadingTableViewData do nothing.
    m_kNumberOfPages = 0;
    // Loops over a copy, because removeFromSuperview changes the grid's own list of subviews.
    for (const auto& view : std::vector(m_productShowView->subviews())) {
        if (auto cell = std::dynamic_pointer_cast<LibraryDetailCell>(view)) {
            cell->descriptiontext()->resignFirstResponder();
            cell->removeFromSuperview();
        }
    }
    auto outdated = DataAccessManager::sharedDataModel()->getAllLibFilesIDS();
    // The filter keeps files that are on the device or being downloaded. It erases from
    // m_libfilesArray itself, so the other files return only when a new list is set.
    if (m_showStatus) {
        auto model = downloads();
        std::unordered_set<int> present(model->existsFiles().begin(), model->existsFiles().end());
        std::erase_if(m_libfilesArray, [&](const auto& file) {
            return !present.contains(file->id) && !model->isInDownloadList(file->file_name.value_or(""));
        });
    }
    int count = int(m_libfilesArray.size());
    if (count == 0)
        return;
    m_cellHeight = kCellHeight;
    m_cellWidth = kCellWidth;
    // For 8 files in three columns this gives 8 / 3 + 1 = 3 rows. When the files fill their rows
    // exactly, the extra row holds no tile, which is why the loops test the index against the
    // count as well.
    m_stylerownum = count / m_scrolllinestyle + 1;
    // Rounds up, so a single row beyond a full page makes another page.
    m_kNumberOfPages = (m_stylerownum + kRowsPerPage - 1) / kRowsPerPage;
    int rows = std::min(m_stylerownum, kRowsPerPage);
    layoutRows(0, rows, 0, 0, outdated);
    finishLayout(rows * (m_cellHeight + kRowGap));
    m_productShowView->scrollRectToVisible({0, 0, m_productShowView->frame().size.width, kFooterHeight}, false);
}

void LibraryDetailController::doneLoadingTableViewData()
{
    // The number of pages already shown is also the zero-based index of the next one. With one
    // page shown, the new rows begin at kRowsPerPage and end at twice that, or at m_stylerownum if
    // it is smaller.
    int page = m_currentscrollpage;
    if (page < m_kNumberOfPages) {
        auto outdated = DataAccessManager::sharedDataModel()->getAllLibFilesIDS();
        double pitch = m_cellHeight + kRowGap;
        int firstRow = page * kRowsPerPage;
        int endRow = std::min(firstRow + kRowsPerPage, m_stylerownum);
        layoutRows(firstRow, endRow, firstRow * pitch, page, outdated);
        // Must come before finishLayout, which compares this counter with the page total to decide
        // whether the footer stays.
        m_currentscrollpage = page + 1;
        finishLayout(endRow * pitch);
        loadImagesForOnscreenRows(page + 1);
    }
    // Told in every case, even when no page was left to add, so that the footer leaves its loading
    // state.
    m_refreshHeaderView->pullUpRefreshScrollViewDataSourceDidFinishedLoading(m_productShowView.get());
}

// Nothing is requested from the network: the whole list is already in memory, and pulling up just
// lays out its next page.
void LibraryDetailController::pullUpRefreshViewDidTriggerRefresh(PullUpRefreshView&)
{
    doneLoadingTableViewData();
}

void LibraryDetailController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // The grid gets its delegate in viewDidLoad before the footer is made, so a scroll event may
    // arrive while there is none.
    if (m_refreshHeaderView)
        m_refreshHeaderView->pullUpRefreshScrollViewDidScroll(&scrollView);
}

// Loads the covers layoutRows left out, for a page counted from one: 2 means the second page,
// index 1. Must run after that page is laid out, as files without a cached tile are skipped.
void LibraryDetailController::loadImagesForOnscreenRows(int pageCount)
{
    int page = pageCount - 1;
    if (page < 0 || page >= m_kNumberOfPages)
        return;
    // What the worker needs, taken here by value: it never reads the list, the cache or the
    // counters, which a new list replaces meanwhile.
    struct Job {
        int fileId;
        std::weak_ptr<LibraryDetailCell> cell;
        int fileType;
        std::optional<std::filesystem::path> cover;
    };
    std::vector<Job> jobs;
    int columns = m_scrolllinestyle;
    int count = int(m_libfilesArray.size());
    for (int row = page * kRowsPerPage + kRowsAtOnce; row < page * kRowsPerPage + kRowsPerPage && row < m_stylerownum; ++row) {
        for (int column = 0; column < columns && column + row * columns < count; ++column) {
            const auto& file = m_libfilesArray[size_t(column + row * columns)];
            auto found = m_materialsCellCache.find(file->id);
            if (found == m_materialsCellCache.end())
                continue;
            const auto& cell = found->second;
            jobs.push_back({file->id, cell, LibraryDocuments::typeOf(file->type),
                            PublicFunction::filePathWithName(cell->imagename(), PublicFunction::LibraryCover)});
        }
    }
    std::weak_ptr<LibraryDetailController> weak = self();
    auto queue = core::WorkQueue::shared();
    for (auto& job : jobs) {
        (void)queue->submit(
            [cover = std::move(job.cover)]() -> std::shared_ptr<gfx::Image> {
                // A missing cover file is no error: the null image makes setImageforCell show the
                // placeholder for the file's type.
                if (!cover || !core::FileManager::exists(*cover))
                    return nullptr;
                return gfx::Image::load(*cover);
            },
            [weak, id = job.fileId, cell = job.cell, type = job.fileType](std::shared_ptr<gfx::Image> image) {
                if (auto grid = weak.lock())
                    grid->setImageforCell(id, cell, std::move(image), type);
            });
    }
}

// Applies a loaded cover only if the tile still lives, is still the cached one for this id and is
// still in the grid. A new list may hold the same id with a new tile; the cover loaded for the old
// tile is then dropped.
void LibraryDetailController::setImageforCell(int fileId, const std::weak_ptr<LibraryDetailCell>& cell, std::shared_ptr<gfx::Image> image, int fileType)
{
    auto tile = cell.lock();
    auto found = m_materialsCellCache.find(fileId);
    if (!tile || found == m_materialsCellCache.end() || found->second != tile || tile->superview() != m_productShowView)
        return;
    tile->productImageView()->setImage(image ? image : BundleImage::named(PublicFunction::placeholderOfType(fileType)));
}

void LibraryDetailController::didSelectedImage(LibraryDetailCell& cell)
{
    core::NotificationCenter::defaultCenter().post(library::kResignSearchBar);
    // Kept in a member because fetchDocument reads it for both removing the old copy and fetching
    // the new one; it must be set before that call.
    m_fileType = LibraryDocuments::typeOf(cell.strType());
    bool outdated = LibraryDocuments::isOutdated(cell.fileid());
    // A name that cannot name a file counts as not on the device; it is never fetched either.
    auto path = LibraryDocuments::documentPath(cell.filename(), m_fileType);
    if (path && core::FileManager::exists(*path) && !outdated) {
        openDocument(cell, *path);
        return;
    }
    fetchDocument(cell, path, outdated);
}

void LibraryDetailController::openDocument(LibraryDetailCell& cell, const std::filesystem::path& path)
{
    auto decision = library::decideOpen(cell.strType(), path, core::DeviceInfo::machineName(), library::Opener::Grid);
    switch (decision.action) {
    case library::OpenAction::Video: {
        auto navigation = LibraryDocumentOpener::rootNavigation();
        // One viewer at a time: one still shown would be left over the shell for good.
        stopViewVideo({});
        m_videoviewcontroller = std::make_shared<VideoViewController>();
        m_videoviewcontroller->createWithFilename(cell.filename(), path);
        // The viewer's view is laid over the root navigation rather than pushed, so closing it
        // means removing the view, as stopViewVideo does.
        if (navigation)
            navigation->view()->addSubview(m_videoviewcontroller->view());
        return;
    }
    case library::OpenAction::PagedPdf:
        (void)LibraryDocumentOpener::openPdf(path, std::static_pointer_cast<PagedPDFViewControllerDelegate>(self()));
        return;
    case library::OpenAction::Presentation:
        m_pptViewController = LibraryDocumentOpener::openPresentation(cell.filename(), path);
        return;
    case library::OpenAction::HandOver:
        // Kept in a member, like the presentation viewer above, so that it lives on after this
        // method returns.
        m_documentController = LibraryDocumentOpener::handOver(*this, path, cell.filename(), decision.alertKey,
                                                               std::static_pointer_cast<services::DocumentInteractionControllerDelegate>(self()));
        return;
    }
}

// Called by notification and also directly before a new video opens, so having no viewer is a
// normal case. The view is asked for only if loaded, to avoid loading one just to remove it.
void LibraryDetailController::stopViewVideo(const core::Notification&)
{
    if (!m_videoviewcontroller)
        return;
    m_videoviewcontroller->releaseScreen();
    if (m_videoviewcontroller->isViewLoaded())
        m_videoviewcontroller->view()->removeFromSuperview();
    m_videoviewcontroller.reset();
}

void LibraryDetailController::dismissPagedPDFViewController(PagedPDFViewController&)
{
    if (auto navigation = LibraryDocumentOpener::rootNavigation())
        navigation->popViewController(true);
}

// Nothing is released at this point: m_documentController stays until the next hand-over replaces
// it or the grid goes.
void LibraryDetailController::documentInteractionControllerDidEndPreview(services::DocumentInteractionController&)
{
}

void LibraryDetailController::fetchDocument(LibraryDetailCell& cell, const std::optional<std::filesystem::path>& path, bool outdated)
{
    // Type 2 is what a login reply with status "999" sets, and the text shown has the same key. No
    // download starts in that state, and an existing outdated copy is left in place.
    if (LoginMode::sharedInstance()->loginType() == 2) {
        alert(Language::stringWithName("999"));
        return;
    }
    if (!path)
        return;
    auto model = downloads();
    // The outdated copy goes from both disk and model before the fetch, so the document doesn't
    // count as present while the new one is on its way.
    if (outdated) {
        LibraryDocuments::removeDocument(cell.filename(), m_fileType);
        model->removeExistsFiles(cell.fileid());
    }
    cell.showFetching();
    flyCover(cell);
    LibraryDocuments::fetch(cell.fileid(), m_fileType, cell.filename());
}

// A visual effect only: a copy of the cover flies over the root view while the tile stays in
// place. Without a window or root controller it is skipped, and the fetch goes on regardless.
void LibraryDetailController::flyCover(LibraryDetailCell& cell)
{
    auto app = application();
    auto window = app ? app->window() : nullptr;
    auto root = window ? window->rootViewController() : nullptr;
    if (!root)
        return;
    auto cover = cell.productImageView();
    auto flying = std::make_shared<ui::ImageView>(gfx::Rect{kFlyStart.origin.x, kFlyStart.origin.y, cover->frame().size.width, cover->frame().size.height});
    flying->setImage(cover->image());
    flying->setContentMode(ui::ContentMode::ScaleAspectFit);
    root->view()->addSubview(flying);
    ui::Animation::beginAnimations("move");
    ui::Animation::setAnimationCurve(ui::AnimationCurve::EaseInOut);
    ui::Animation::setAnimationDuration(kFlyDuration);
    flying->setFrame(kFlyEnd);
    ui::Animation::commitAnimations();
    std::weak_ptr<ui::ImageView> weak = flying;
    // The root view owns the flying image. The timer holds it weakly, so if it has gone earlier
    // there is nothing left to remove.
    core::RunLoop::main().after(kFlyRemoval, [weak] {
        if (auto view = weak.lock())
            view->removeFromSuperview();
    });
}

void LibraryDetailController::didSelectedDeleteImage(LibraryDetailCell& cell)
{
    // DELETE is given as the first button and so has index 0, the one value clickedButtonAtIndex
    // acts on. Swapping the two texts would make Cancel delete the document.
    auto confirm = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), Language::stringWithName("AREYOUSUREWANTTODELETE"),
                                                   std::static_pointer_cast<ui::AlertViewDelegate>(self()), Language::stringWithName("DELETE"),
                                                   std::vector<std::string>{Language::stringWithName("CANCEL")});
    // The tag carries the file id to the answer, so the deletion doesn't depend on the tile still
    // being there.
    confirm->setTag(cell.fileid());
    m_deleteAlert = confirm;
    confirm->show();
}

void LibraryDetailController::clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex)
{
    // Only the latest delete question is answered. m_deleteAlert is weak, so if that alert has
    // gone the comparison is with null and fails.
    if (m_deleteAlert.lock().get() != &alert)
        return;
    m_deleteAlert.reset();
    if (buttonIndex != 0)
        return;
    core::Log::write("Delete");
    auto file = DataAccessManager::sharedDataModel()->getFilesByFileId(alert.tag());
    if (!file)
        return;
    // The next layout will build a new tile for this file. The one on screen stays in the grid and
    // is found below through tilesInGrid.
    m_materialsCellCache.erase(file->id);
    auto model = downloads();
    std::string name = file->file_name.value_or("");
    auto path = LibraryDocuments::documentPath(*file);
    if (!path)
        return;
    if (core::FileManager::exists(*path)) {
        if (!core::FileManager::removeAll(*path))
            core::Log::write("library: a document could not be deleted");
    } else {
        // With no file on disk the document may still be downloading, so that download is
        // cancelled instead.
        model->cancelDownloadFile(name);
    }
    model->removeExistsFiles(file->id);
    for (const auto& cell : tilesInGrid()) {
        if (cell->filename() != name)
            continue;
        auto overlay = std::make_shared<ui::ImageView>(gfx::Rect{0, 0, LibraryDetailCell::kWidth, LibraryDetailCell::kHeight});
        overlay->setImage(BundleImage::named("fileDelFinish.png"));
        overlay->setUserInteractionEnabled(false);
        cell->addSubview(overlay);
        cell->deleteFileBtn()->setHidden(true);
        cell->setShaking(false);
        // Keeps addDeleteFileBtn from putting the delete button and the shaking back on this tile.
        cell->setIsDelete(true);
        break;
    }
}

// Reaches only tiles already laid out. Rows added later take their button and shaking from
// editStatus in layoutRows.
void LibraryDetailController::addDeleteFileBtn(const core::Notification&)
{
    for (const auto& cell : tilesInGrid()) {
        if (cell->isDelete())
            continue;
        cell->deleteFileBtn()->setHidden(false);
        cell->setShaking(true);
    }
}

void LibraryDetailController::RemoveAllDeleteFileBtn(const core::Notification&)
{
    for (const auto& cell : tilesInGrid()) {
        cell->deleteFileBtn()->setHidden(true);
        cell->setShaking(false);
    }
}

// Sums the movement until it reaches the threshold. The event that crosses it only adds; the next
// one, of whatever state, posts and resets the sum. A drag that ends short of the threshold, or
// exactly on it, posts nothing.
void LibraryDetailController::panMove(ui::GestureState state, double translationX)
{
    bool moving = state == ui::GestureState::Began || state == ui::GestureState::Changed;
    if (moving && m_panDistance > -kSwipeThreshold && m_panDistance < kSwipeThreshold) {
        m_panDistance += translationX;
        return;
    }
    auto& center = core::NotificationCenter::defaultCenter();
    if (m_panDistance > kSwipeThreshold)
        center.post(library::kShowLibraryMasterView);
    else if (m_panDistance < -kSwipeThreshold)
        center.post(library::kHideLibraryMasterView);
    m_panDistance = 0;
}

std::shared_ptr<LibraryDetailCell> LibraryDetailController::tileAt(int index) const
{
    return m_productShowView ? std::dynamic_pointer_cast<LibraryDetailCell>(m_productShowView->viewWithTag(kTileTagBase + index)) : nullptr;
}

// Gives the tiles laid out so far, in list order whatever the order of the subviews. The result is
// a copy with its own references, so callers may change the grid while looping.
std::vector<std::shared_ptr<LibraryDetailCell>> LibraryDetailController::tilesInGrid() const
{
    std::vector<std::shared_ptr<LibraryDetailCell>> tiles;
    if (!m_productShowView)
        return tiles;
    for (const auto& view : m_productShowView->subviews()) {
        if (auto cell = std::dynamic_pointer_cast<LibraryDetailCell>(view))
            tiles.push_back(cell);
    }
    std::ranges::stable_sort(tiles, {}, [](const auto& cell) { return cell->tag(); });
    return tiles;
}

void LibraryDetailController::ReciveDownloadPercent(const DownLoadRequestInfo& info)
{
    core::Log::printf("the filename is %s,the percent is %f", info.fileName.value_or("").c_str(), double(info.downloadPercent));
    dataDownloadAtPercent(info);
}

// Downloads are matched to tiles by file name, so a tile's name must follow its record. Only the
// first matching tile shows the progress.
void LibraryDetailController::dataDownloadAtPercent(const DownLoadRequestInfo& info)
{
    for (const auto& cell : tilesInGrid()) {
        if (cell->filename() == info.fileName.value_or("")) {
            cell->downprogressview()->setProgress(info.downloadPercent);
            return;
        }
    }
}

void LibraryDetailController::downloadFileFinish(const std::string& fileName)
{
    for (const auto& cell : tilesInGrid()) {
        if (cell->filename() != fileName)
            continue;
        // A successful reply alone isn't enough: the model must also list the file as present.
        // Otherwise the tile goes back to its state without a document and the user is told.
        if (!downloads()->isExists(cell->fileid())) {
            cell->showFetchEnded(IconButton::None);
            alert(Language::stringWithName("FILENOTEXITS"));
            return;
        }
        cell->showFetchEnded(LibraryDetailCell::presentKind(cell->strType(), IconButton::ViewPresentationAlike));
        // With the collection filter on, a finished download may change what belongs in the view,
        // so a catalogue reload is asked for.
        if (m_showStatus)
            core::NotificationCenter::defaultCenter().post(library::kReloadLibraryCatalog, true);
        return;
    }
}

void LibraryDetailController::downloadFileError(const std::string& fileName)
{
    for (const auto& cell : tilesInGrid()) {
        if (cell->filename() != fileName)
            continue;
        cell->showFetchEnded(IconButton::None);
    }
}

void LibraryDetailController::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply)
{
    if (!reply)
        return;
    if (reply->cmdCode == kDownloadCommand) {
        auto download = std::dynamic_pointer_cast<DownloadRst>(reply);
        std::string name = download ? download->fileName.value_or("") : "";
        core::Log::printf("the download file is %s", name.c_str());
        if (reply->isSuccess()) {
            downloadFileFinish(name);
        } else {
            downloadFileError(name);
            alert(reply->message.value_or(""));
        }
        return;
    }
    // Drops replies to a refresh that has already ended, for example by the watchdog, so they
    // can't change the login type or start another step.
    if (!isAwaited(*reply))
        return;
    if (reply->cmdCode == kLoginCommand) {
        // Ends the login step first: requestSyncFileTable returns without waiting for anything
        // when the busy flag is taken, and the step must then already be Idle.
        endRefresh();
        auto login = LoginMode::sharedInstance();
        if (reply->isSuccess()) {
            login->setLoginType(1);
            auto loginReply = std::dynamic_pointer_cast<LoginRst>(reply);
            std::string clientId = loginReply ? loginReply->clientId.value_or("") : "";
            // The client id is adopted only if a folder name can be made from it; otherwise the
            // previous id stays.
            if (CurrentSession::clientFolderName(clientId))
                login->setClientID(clientId);
            requestSyncFileTable();
        } else if (reply->status == std::optional<std::string>("999")) {
            login->setLoginType(2);
        } else {
            login->setLoginType(-1);
        }
    } else if (reply->cmdCode == kFileTableCommand) {
        if (auto tables = std::dynamic_pointer_cast<SyncFileTableRst>(reply))
            getFileSyncTablesFinished(*tables);
        else
            endRefresh();
    } else if (reply->cmdCode == kSyncDataFinishCommand) {
        endRefresh();
    }
}

void LibraryDetailController::ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply)
{
    // The locked-user handler has taken the session's status; the wait is over.
    if (reply && isAwaited(*reply))
        endRefresh();
}

// The Idle test is needed besides the tag, because endRefresh sets the tag to 0 and a reply with
// request code 0 would match it.
bool LibraryDetailController::isAwaited(const NetBaseRst& reply) const
{
    return m_refreshStep != RefreshStep::Idle && reply.requestCode == m_refreshTag;
}

// Records which request is awaited and restarts the watchdog. The timer remembers its tag, so one
// belonging to an earlier step can't end a later one.
void LibraryDetailController::awaitRefresh(RefreshStep step, int tag)
{
    m_refreshStep = step;
    m_refreshTag = tag;
    m_refreshWatchdog.cancel();
    std::weak_ptr<LibraryDetailController> weak = self();
    m_refreshWatchdog = core::RunLoop::main().after(kRefreshWatchdog, [weak, tag] {
        auto grid = weak.lock();
        if (grid && grid->m_refreshStep != RefreshStep::Idle && grid->m_refreshTag == tag) {
            core::Log::write("library: the file-table refresh got no answer; it ends");
            grid->endRefresh();
        }
    });
}

// The single way out of a refresh, on success, failure or timeout. The flag is released before the
// step is reset, since the step tells whether it was held: the login step never takes it. Calling
// this while idle does no harm.
void LibraryDetailController::endRefresh()
{
    m_refreshWatchdog.cancel();
    if (m_refreshStep == RefreshStep::Tables || m_refreshStep == RefreshStep::Acknowledgement)
        SyncModel::sharedInstance()->releaseDownloading(SyncModel::Holder::Library);
    m_refreshStep = RefreshStep::Idle;
    m_refreshTag = 0;
}

void LibraryDetailController::checkFileStatus()
{
    if (m_refreshStep != RefreshStep::Idle)
        return;
    // Type 1 goes straight to the file table and -1 does nothing. Other values, including the 2
    // set after status "999", try the login again first.
    int loginType = LoginMode::sharedInstance()->loginType();
    if (loginType == 1)
        requestSyncFileTable();
    else if (loginType != -1)
        requestLogin();
}

void LibraryDetailController::requestLogin()
{
    auto info = LoginMode::sharedInstance()->loginInfo();
    auto request = std::make_shared<RequestLogin>();
    request->userName = info->accountId;
    request->passWord = info->passWord;
    request->clientID = info->clientId;
    request->deviceID = info->deviceId;
    request->setReceiveDelegete(std::static_pointer_cast<NetworkRecDelegate>(self()));
    awaitRefresh(RefreshStep::Login, NetworkModel::sharedInstance()->sendRequest(request));
}

void LibraryDetailController::requestSyncFileTable()
{
    // If the flag is held elsewhere, the refresh is given up silently. The step stays Idle, so the
    // next time the tab appears it can try again.
    if (!SyncModel::sharedInstance()->tryHoldDownloading(SyncModel::Holder::Library))
        return;
    auto request = std::make_shared<RequestSyncFileTable>();
    request->isFull = "false";
    request->setReceiveDelegete(std::static_pointer_cast<NetworkRecDelegate>(self()));
    int tag = NetworkModel::sharedInstance()->sendRequest(request);
    core::Log::printf("the rst is %d", tag);
    awaitRefresh(RefreshStep::Tables, tag);
}

void LibraryDetailController::getFileSyncTablesFinished(const SyncFileTableRst& reply)
{
    auto store = DataAccessManager::sharedDataModel();
    // Must be read before the tables are saved: afterwards the store has the new records, and the
    // old file names are needed to find and remove the old copies.
    std::map<int, std::shared_ptr<kalvoria_library_files_Entity>> previous;
    for (const auto& file : store->getAllLibFiles())
        previous[file->id] = file;
    endRefresh();
    if (!reply.isSuccess())
        return;
    if (!store->saveToDatabaseLibraryFiles(reply.libFileTable))
        core::Log::write("Error on Icon sync!");
    if (!store->saveToDatabaseLibraryCategory(reply.libCategoryTable))
        core::Log::write("Error on libraryCategory sync!");

    auto model = downloads();
    for (const auto& text : reply.libFileUpdateTable) {
        int id = int(ConfigManager::intValue(text));
        auto before = previous.find(id);
        // Without the record it had, the old copy has no name to remove it by: left as it is.
        if (!model->isExists(id) || before == previous.end())
            continue;
        auto now = store->getFilesByFileId(id);
        std::string oldName = before->second->file_name.value_or("");
        // An unchanged name leaves the copy alone. If "a.pdf" became "b.pdf", the id is marked,
        // "a.pdf" is removed and the tile offers an update. A record that is gone after the save
        // takes that second path too.
        if (now && now->file_name.value_or("") == oldName)
            continue;
        if (!store->saveToDatabaseLibraryFileId(id))
            core::Log::printf("library: document %d could not be marked outdated", id);
        LibraryDocuments::removeDocument(oldName, LibraryDocuments::typeOf(before->second->type));
        for (const auto& cell : tilesInGrid()) {
            if (cell->fileid() != id)
                continue;
            cell->fileviewBtn()->setIconType(IconButton::None);
            cell->fileviewBtn()->setTitle(Language::stringWithName("UPDATE"), ui::StateNormal);
        }
    }

    auto& center = core::NotificationCenter::defaultCenter();
    if (editStatus())
        center.post(library::kAddDeleteFileBtn);
    // With both tables empty there is nothing to acknowledge. The refresh was ended above, so
    // returning here leaves no flag held. Ids in the update table alone don't lead to an
    // acknowledgement.
    if (reply.libFileTable.empty() && reply.libCategoryTable.empty())
        return;
    for (const auto& file : reply.libFileTable) {
        if (!file)
            continue;
        // Tiles on screen are updated in place, without a new layout, so the scroll position and
        // pages stay as they are.
        for (const auto& cell : tilesInGrid()) {
            if (cell->fileid() != file->id)
                continue;
            cell->catalogNameLabel()->setText(file->title.value_or(""));
            // Needed beyond display: the progress, finish and error callbacks find their tile by
            // this name.
            cell->setFilename(file->file_name.value_or(""));
            cell->infoLabel()->setText(file->infoShow());
            cell->descriptiontext()->setText(file->description.value_or(""));
            cell->dateContentLabel()->setText(PublicFunction::formatDate(file->date).value_or(""));
            if (cell->strType() == "VEDIO")
                cell->durationContentLabel()->setText(file->duration());
        }
    }
    auto finish = std::make_shared<RequestSyncDataFinish>();
    finish->tableType = "file";
    finish->setReceiveDelegete(std::static_pointer_cast<NetworkRecDelegate>(self()));
    // endRefresh released the flag above, so it is taken again for this last step. If another
    // holder got in between, that is logged and the acknowledgement is sent all the same.
    if (!SyncModel::sharedInstance()->tryHoldDownloading(SyncModel::Holder::Library))
        core::Log::write("library: the busy flag was taken before the file table's acknowledgement");
    int tag = NetworkModel::sharedInstance()->sendRequest(finish);
    core::Log::printf("the request is %d", tag);
    awaitRefresh(RefreshStep::Acknowledgement, tag);
}

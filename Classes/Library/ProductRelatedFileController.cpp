/*
 * Shows a list of library files as a grid of tiles and opens or downloads the one tapped.
 * getlibraryFilesShowData rebuilds the grid from m_libraryFileArray, and a tile's tag carries its
 * index. A tapped file with a current local copy goes to openDocument; otherwise a download may
 * start. Progress and replies come back through the SaleslibraryModel callback list and are
 * matched to tiles by file name.
 */
#include "Classes/Library/ProductRelatedFileController.h"

#include "Classes/Common/IconButton.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Library/LibraryDetailCell.h"
#include "Classes/Library/LibraryDocumentOpener.h"
#include "Classes/Library/LibraryDocuments.h"
#include "Classes/Library/LibraryNotifications.h"
#include "Classes/Library/SaleslibraryModel.h"
#include "Classes/Library/VideoViewController.h"
#include "Classes/Login/LoginMode.h"
#include "Core/Language.h"
#include "Network/DownloadRst.h"

#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ProgressView.h"
#include "Platform/UI/ScrollView.h"

#include <algorithm>

namespace {

constexpr int kDownloadCommand = 769;

void notice(const std::string& message)
{
    auto box = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), message,
                                               std::weak_ptr<ui::AlertViewDelegate>{}, Language::stringWithName("OK"));
    box->show();
}

}

ProductRelatedFileController::ProductRelatedFileController(std::string nibName)
    : PopBaseController(std::move(nibName))
{
}

// Asks for an existing model, so that tearing down the controller does not create one.
ProductRelatedFileController::~ProductRelatedFileController()
{
    core::NotificationCenter::defaultCenter().removeObserver(this);
    if (auto model = SaleslibraryModel::existingInstance())
        model->removeFromCallBackList(this);
}

// Works only once a shared_ptr owns the controller, so not in the constructor.
std::shared_ptr<ProductRelatedFileController> ProductRelatedFileController::self()
{
    return std::static_pointer_cast<ProductRelatedFileController>(sharedFromThis());
}

void ProductRelatedFileController::viewDidLoad()
{
    PopBaseController::viewDidLoad();
    view()->setBackgroundColor(gfx::Color::white());
    lblTittle()->setText(Language::stringWithName("RELATEDMATERIALS"));
    m_libraryFileScrollView = std::make_shared<ui::ScrollView>(kScrollFrame);
    m_libraryFileScrollView->setBackgroundColor(gfx::Color::clear());
    view()->addSubview(m_libraryFileScrollView);
    // A view that loads again must not register the callbacks a second time. The grid is filled
    // last because it needs the scroller.
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
    getlibraryFilesShowData();
}

void ProductRelatedFileController::viewAfterFirstDidLoad()
{
    PopBaseController::viewAfterFirstDidLoad();
    auto me = self();
    core::NotificationCenter::defaultCenter().addObserver(me, library::kStopViewVideo, &ProductRelatedFileController::stopViewVideo);
    SaleslibraryModel::sharedInstance()->registerCallBackList(me);
}

void ProductRelatedFileController::updateLanguage(BaseViewController&)
{
    PopBaseController::updateLanguage();
    // The label may not exist yet when the language changes before the view has loaded.
    if (lblTittle())
        lblTittle()->setText(Language::stringWithName("RELATEDMATERIALS"));
}

int ProductRelatedFileController::imageWithType(const std::string& type)
{
    return LibraryDetailCell::presentKind(type, IconButton::ViewPresentation);
}

void ProductRelatedFileController::getlibraryFilesShowData()
{
    if (!m_libraryFileScrollView)
        return;
    // tiles() returns its own list, so taking tiles out of the scroller does not disturb the loop.
    // An empty file array leaves the grid cleared.
    for (const auto& tile : tiles())
        tile->removeFromSuperview();
    int count = int(m_libraryFileArray.size());
    if (count == 0)
        return;
    auto model = SaleslibraryModel::sharedInstance();
    m_cellHeight = 220;
    m_cellWidth = 320;
    int rows = count / 3 + 1;
    double width = m_libraryFileScrollView->frame().size.width;
    double y = 0;
    for (int row = 0; row < rows; ++row) {
        // At a width of 1020 the first tile starts at (1020 - 960) / 4 = 15 and the next ones 340
        // further each, at 355 and 695.
        double x = (width - 3 * m_cellWidth) / 4;
        for (int column = 0; column < 3 && 3 * row + column < count; ++column) {
            int index = 3 * row + column;
            const auto& file = m_libraryFileArray[size_t(index)];
            auto cell = LibraryDetailCell::make();
            cell->setDetailDelegate(std::static_pointer_cast<LibraryDetailCellDelegate>(self()));
            // tileAt finds a tile again by the same sum of base and index.
            cell->setTag(kTileTagBase + index);
            cell->setFrame({x, y, m_cellWidth, m_cellHeight});
            cell->fill(*file);
            auto path = LibraryDocuments::documentPath(*file);
            if (path && core::FileManager::exists(*path))
                cell->fileviewBtn()->setIconType(imageWithType(cell->strType()));
            // Comes after the check for a local copy, since an outdated copy may exist too and
            // must show the update title in place of its icon.
            if (LibraryDocuments::isOutdated(file->id)) {
                cell->fileviewBtn()->setIconType(IconButton::None);
                cell->fileviewBtn()->setTitle(Language::stringWithName("UPDATE"), ui::StateNormal);
            }
            // A grid rebuilt during a download shows the fetching state again.
            if (model->isInDownloadList(cell->filename()))
                cell->showFetching();
            cell->productImageView()->setImage(PublicFunction::getLocalImage(cell->imagename(), LibraryDocuments::typeOf(file->type)));
            m_libraryFileScrollView->addSubview(cell);
            cell->devideImageView()->setHidden(column == 2);
            x += width / 3;
        }
        y += m_cellHeight + 100;
        // One row gives 220 + 100 = 320 of height; the content is never made lower than the
        // scroller's own frame.
        m_libraryFileScrollView->setContentSize({width, std::max(y, m_libraryFileScrollView->frame().size.height)});
        m_libraryFileScrollView->scrollRectToVisible({0, 0, width, 80}, false);
    }
}

std::shared_ptr<LibraryDetailCell> ProductRelatedFileController::tileAt(int index) const
{
    return m_libraryFileScrollView ? std::dynamic_pointer_cast<LibraryDetailCell>(m_libraryFileScrollView->viewWithTag(kTileTagBase + index)) : nullptr;
}

std::vector<std::shared_ptr<LibraryDetailCell>> ProductRelatedFileController::tiles() const
{
    std::vector<std::shared_ptr<LibraryDetailCell>> found;
    if (!m_libraryFileScrollView)
        return found;
    for (const auto& view : m_libraryFileScrollView->subviews()) {
        if (auto cell = std::dynamic_pointer_cast<LibraryDetailCell>(view))
            found.push_back(cell);
    }
    return found;
}

// A current local copy opens whatever the login type. Login type 2 is turned away before the
// outdated copy is deleted, so that copy stays. Without a path the tap does nothing, as there is
// no place known for the file.
void ProductRelatedFileController::didSelectedImage(LibraryDetailCell& cell)
{
    int type = LibraryDocuments::typeOf(cell.strType());
    bool outdated = LibraryDocuments::isOutdated(cell.fileid());
    auto path = LibraryDocuments::documentPath(cell.filename(), type);
    if (path && core::FileManager::exists(*path) && !outdated) {
        openDocument(cell, *path);
        return;
    }
    if (LoginMode::sharedInstance()->loginType() == 2) {
        notice(Language::stringWithName("999"));
        return;
    }
    if (!path)
        return;
    if (outdated) {
        LibraryDocuments::removeDocument(cell.filename(), type);
        SaleslibraryModel::sharedInstance()->removeExistsFiles(cell.fileid());
    }
    // Marked before the fetch starts, so that a quick reply ends a state already set.
    cell.showFetching();
    LibraryDocuments::fetch(cell.fileid(), type, cell.filename());
}

// decideOpen picks the way by type, path and device. The video, presentation and hand-over
// controllers are kept in members so that they outlive this call; the PDF viewer reports back
// through dismissPagedPDFViewController.
void ProductRelatedFileController::openDocument(LibraryDetailCell& cell, const std::filesystem::path& path)
{
    auto decision = library::decideOpen(cell.strType(), path, core::DeviceInfo::machineName(), library::Opener::RelatedFiles);
    switch (decision.action) {
    case library::OpenAction::Video:
        m_videoviewcontroller = std::make_shared<VideoViewController>();
        m_videoviewcontroller->createWithFilename(cell.filename(), path);
        presentViewController(m_videoviewcontroller, true);
        m_videoviewcontroller->view()->setFrame({0, 0, 1024, 768});
        return;
    case library::OpenAction::PagedPdf:
        (void)LibraryDocumentOpener::openPdf(path, std::static_pointer_cast<PagedPDFViewControllerDelegate>(self()));
        return;
    case library::OpenAction::Presentation:
        m_pptViewController = LibraryDocumentOpener::openPresentation(cell.filename(), path);
        return;
    case library::OpenAction::HandOver:
        m_documentController = LibraryDocumentOpener::handOver(*this, path, cell.filename(), decision.alertKey,
                                                               std::static_pointer_cast<services::DocumentInteractionControllerDelegate>(self()));
        return;
    }
}

void ProductRelatedFileController::dismissPagedPDFViewController(PagedPDFViewController&)
{
    if (auto navigation = LibraryDocumentOpener::rootNavigation())
        navigation->popViewController(true);
}

// Replies of another class or with another command code are passed over. On failure the tile is
// reset before the message appears.
void ProductRelatedFileController::ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply)
{
    auto download = std::dynamic_pointer_cast<DownloadRst>(reply);
    if (!download || reply->cmdCode != kDownloadCommand)
        return;
    std::string name = download->fileName.value_or("");
    if (reply->isSuccess()) {
        downloadFileFinish(name);
    } else {
        downloadFileError(name);
        notice(reply->message.value_or(""));
    }
}

void ProductRelatedFileController::ReciveDownloadPercent(const DownLoadRequestInfo& info)
{
    dataDownloadAtPercent(info);
}

// Sets the fetching state with each report, which also covers a tile rebuilt since the download
// began; a name not in the grid is ignored.
void ProductRelatedFileController::dataDownloadAtPercent(const DownLoadRequestInfo& info)
{
    for (const auto& cell : tiles()) {
        if (cell->filename() != info.fileName.value_or(""))
            continue;
        cell->showFetching();
        cell->downprogressview()->setProgress(info.downloadPercent);
        return;
    }
}

// A successful reply is not enough: the model must also report the file as existing. If it does
// not, the tile ends without an icon and a notice is shown. The first tile with the name is the
// one updated.
void ProductRelatedFileController::downloadFileFinish(const std::string& fileName)
{
    for (const auto& cell : tiles()) {
        if (cell->filename() != fileName)
            continue;
        if (SaleslibraryModel::sharedInstance()->isExists(cell->fileid())) {
            cell->showFetchEnded(imageWithType(cell->strType()));
        } else {
            cell->showFetchEnded(IconButton::None);
            notice(Language::stringWithName("FILENOTEXITS"));
        }
        return;
    }
}

// Goes on after a match, so each tile with the name is reset.
void ProductRelatedFileController::downloadFileError(const std::string& fileName)
{
    for (const auto& cell : tiles()) {
        if (cell->filename() != fileName)
            continue;
        cell->showFetchEnded(IconButton::None);
    }
}

// Dismisses the video just when it is still the controller presented here, and lets go of it in
// either case.
void ProductRelatedFileController::stopViewVideo(const core::Notification&)
{
    if (!m_videoviewcontroller)
        return;
    if (presentedViewController() == m_videoviewcontroller)
        dismissViewController(true);
    m_videoviewcontroller.reset();
}

#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Common/PullUpRefreshViewDelegate.h"
#include "Classes/Library/LibraryDetailCellDelegate.h"
#include "Classes/Library/LibraryNotifications.h"
#include "Classes/Library/PagedPDFViewController.h"
#include "Network/DownloadProgressDelegate.h"
#include "Network/NetworkRecDelegate.h"
#include "Platform/Foundation/CancelToken.h"
#include "Platform/Services/DocumentInteractionController.h"

#include "Platform/Foundation/Notification.h"
#include "Platform/Foundation/TimerHandle.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ScrollViewDelegate.h"

#include <filesystem>
#include <map>
#include <optional>
#include <memory>
#include <string>

class LibraryDetailCell;
class VideoViewController;
class PullUpRefreshView;
class SaleslibraryModel;
class SyncFileTableRst;
namespace gfx {
class Image;
}
namespace ui {
class ScrollView;
}

// The sales library's file grid: the chosen list (all files, a category, a search result; in my
// materials only what is on the device or being fetched) as 320 x 220 tiles in 3 or 2 columns,
// laid out six rows a page with a load-more footer, one tile per file id kept for reuse. It
// follows the download manager's events on its tiles and, each time it is about to show, asks the
// server for the changes of the library tables (the file-table refresh).
//
// Rules:
// - Rows 1-2 of a page get their covers while the page is laid out; the covers of rows 3-6 are
//   decoded on the shared work queue from a snapshot (file id, tile, cover path) taken on the
//   main thread, and set on the main thread only while the cache still maps that id to that tile
//   and the tile stands in the grid.
// - The refresh holds the synchronisation's busy flag only while one of its requests is
//   outstanding and lets go on every outcome: a reply, a withheld reply, or none within
//   kRefreshWatchdog seconds of the run loop's clock. A reply it no longer waits for changes
//   nothing.
// - Main thread only, apart from the decoding and the reads of a category's list.
class LibraryDetailController : public BaseViewController,
                                public LibraryDetailCellDelegate,
                                public PullUpRefreshViewDelegate,
                                public ui::ScrollViewDelegate,
                                public ui::AlertViewDelegate,
                                public NetworkRecDelegate,
                                public DownloadProgressDelegate,
                                public services::DocumentInteractionControllerDelegate,
                                public PagedPDFViewControllerDelegate {
public:
    static constexpr int kTileTagBase = 2500;
    static constexpr int kRowsPerPage = 6;
    static constexpr int kRowsAtOnce = 2;
    static constexpr double kCellWidth = 320;
    static constexpr double kCellHeight = 220;
    static constexpr double kRowGap = 100;
    static constexpr double kFooterHeight = 80;
    static constexpr double kGridX = 270;
    static constexpr double kGridHeight = 638;
    static constexpr double kSwipeThreshold = 100;
    // Past the transport's own time-outs, so that only a reply that will never come meets it.
    static constexpr double kRefreshWatchdog = 90;

    LibraryDetailController();
    ~LibraryDetailController() override;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void viewWillAppear(bool animated) override;
    void updateLanguage(BaseViewController& sender) override;
    void hightVersionViewDidUnload() override;

    // Notification handlers.
    void getImgShowData(const core::Notification& notification);
    void switchProductStyle(const core::Notification& notification);
    void showMyCollection(const core::Notification& notification);
    void addDeleteFileBtn(const core::Notification& notification);
    void RemoveAllDeleteFileBtn(const core::Notification& notification);

    // Reads the category's files (-1 all) on a worker and, when they land, shows them from the
    // first page with a fresh tile cache. A newer list, or the grid's end, cancels the read. While
    // the download manager is not made yet, the same read scans the device's copies for it.
    void getAllfilesEntity(int categoryId);
    void showAllImageCell();
    void doneLoadingTableViewData();
    void loadImagesForOnscreenRows(int pageCount);
    void panMove(ui::GestureState state, double translationX);

    // A tile's view/download button: opens a current document on the device, else fetches it.
    void didSelectedImage(LibraryDetailCell& cell) override;
    // A tile's delete button in edit mode: asks, then deletes the local copy or stops the fetch.
    void didSelectedDeleteImage(LibraryDetailCell& cell) override;
    void clickedButtonAtIndex(ui::AlertView& alert, int buttonIndex) override;
    void stopViewVideo(const core::Notification& notification);
    void dismissPagedPDFViewController(PagedPDFViewController& viewer) override;
    void documentInteractionControllerDidEndPreview(services::DocumentInteractionController& controller) override;
    const std::shared_ptr<VideoViewController>& videoviewcontroller() const { return m_videoviewcontroller; }
    const std::shared_ptr<ui::ViewController>& pptViewController() const { return m_pptViewController; }
    const std::shared_ptr<services::DocumentInteractionController>& documentController() const { return m_documentController; }

    void pullUpRefreshViewDidTriggerRefresh(PullUpRefreshView& view) override;
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;

    // Download events of every document download.
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;
    void ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply) override;
    void ReciveDownloadPercent(const DownLoadRequestInfo& info) override;
    void dataDownloadAtPercent(const DownLoadRequestInfo& info);
    void downloadFileFinish(const std::string& fileName);
    void downloadFileError(const std::string& fileName);

    // The file-table refresh.
    void checkFileStatus();
    void requestLogin();
    void requestSyncFileTable();
    void getFileSyncTablesFinished(const SyncFileTableRst& reply);

    const std::shared_ptr<ui::ScrollView>& productShowView() const { return m_productShowView; }
    const std::shared_ptr<PullUpRefreshView>& refreshHeaderView() const { return m_refreshHeaderView; }
    const library::FileList& libfilesArray() const { return m_libfilesArray; }
    bool isReadingFiles() const { return m_filesRead.has_value(); }
    const std::map<int, std::shared_ptr<LibraryDetailCell>>& materialsCellCache() const { return m_materialsCellCache; }
    // The tile of that list index while it stands in the grid.
    std::shared_ptr<LibraryDetailCell> tileAt(int index) const;
    // The tiles standing in the grid, in list order.
    std::vector<std::shared_ptr<LibraryDetailCell>> tilesInGrid() const;
    int scrolllinestyle() const { return m_scrolllinestyle; }
    int stylerownum() const { return m_stylerownum; }
    int kNumberOfPages() const { return m_kNumberOfPages; }
    int currentscrollpage() const { return m_currentscrollpage; }
    bool showStatus() const { return m_showStatus; }
    bool masterHide() const { return m_masterHide; }
    void setMasterHide(bool hidden) { m_masterHide = hidden; }
    double panDistance() const { return m_panDistance; }
    int fileType() const { return m_fileType; }
    bool isRefreshing() const { return m_refreshStep != RefreshStep::Idle; }

    static constexpr double kFlyDuration = 0.7;
    static constexpr double kFlyRemoval = 0.8;
    static inline const gfx::Rect kFlyStart {450, 250, 0, 0};
    static inline const gfx::Rect kFlyEnd {939, 25, 28, 40};

protected:
    std::shared_ptr<LibraryDetailController> self();
    static void alert(const std::string& message);
    // Opens the document of a tile whose current copy is on the device.
    virtual void openDocument(LibraryDetailCell& cell, const std::filesystem::path& path);
    // Starts the fetch of a tile's missing or outdated document.
    void fetchDocument(LibraryDetailCell& cell, const std::optional<std::filesystem::path>& path, bool outdated);
    void flyCover(LibraryDetailCell& cell);

    int m_fileType = 0;

private:
    enum class RefreshStep { Idle, Login, Tables, Acknowledgement };

    bool isNormalPanel();
    // The download manager, with this grid among its screens.
    std::shared_ptr<SaleslibraryModel> downloads();
    std::shared_ptr<LibraryDetailCell> tileFor(const std::shared_ptr<kalvoria_library_files_Entity>& file, const std::vector<int>& outdated);
    void layoutRows(int firstRow, int endRow, double y, int page, const std::vector<int>& outdated);
    void finishLayout(double y);
    void setImageforCell(int fileId, const std::weak_ptr<LibraryDetailCell>& cell, std::shared_ptr<gfx::Image> image, int fileType);
    void chooseList(library::FileList files);
    // Sends a refresh request and waits for it; false when it could not be sent.
    void awaitRefresh(RefreshStep step, int tag);
    void endRefresh();
    bool isAwaited(const NetBaseRst& reply) const;

    std::shared_ptr<ui::ScrollView> m_productShowView;
    std::shared_ptr<PullUpRefreshView> m_refreshHeaderView;
    library::FileList m_libfilesArray;
    std::optional<core::CancelToken> m_filesRead;
    void cancelFilesRead();
    std::map<int, std::shared_ptr<LibraryDetailCell>> m_materialsCellCache;
    double m_cellWidth = kCellWidth;
    double m_cellHeight = kCellHeight;
    int m_scrolllinestyle = 3;
    int m_stylerownum = 0;
    int m_kNumberOfPages = 0;
    int m_currentscrollpage = 0;
    bool m_showStatus = false;
    bool m_masterHide = false;
    double m_panDistance = 0;

    std::shared_ptr<VideoViewController> m_videoviewcontroller;
    std::shared_ptr<ui::ViewController> m_pptViewController;
    // The last document handed to another application.
    std::shared_ptr<services::DocumentInteractionController> m_documentController;
    // The confirmation on screen, which alone may delete.
    std::weak_ptr<ui::AlertView> m_deleteAlert;
    RefreshStep m_refreshStep = RefreshStep::Idle;
    int m_refreshTag = 0;
    core::TimerHandle m_refreshWatchdog;
};

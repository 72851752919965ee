#pragma once

#include "Classes/Common/PopBaseController.h"
#include "Classes/Library/LibraryDetailCellDelegate.h"
#include "Classes/Library/PagedPDFViewController.h"
#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_library_files_Entity.h"
#include "Network/DownloadProgressDelegate.h"
#include "Network/NetworkRecDelegate.h"
#include "Platform/Services/DocumentInteractionController.h"

#include "Platform/Foundation/Notification.h"

#include <filesystem>
#include <memory>
#include <string>

class LibraryDetailCell;
class VideoViewController;
namespace ui {
class ScrollView;
}

// A product's related library documents as tiles in three columns, all at once, under the
// pop-up's title bar. A tap opens a current document on the device or fetches it through the
// download manager; the pop-up follows every document download on its tiles. A document counts
// as on the device when its file is on disk. Main thread only.
class ProductRelatedFileController : public PopBaseController,
                                     public LibraryDetailCellDelegate,
                                     public NetworkRecDelegate,
                                     public DownloadProgressDelegate,
                                     public services::DocumentInteractionControllerDelegate,
                                     public PagedPDFViewControllerDelegate {
public:
    static constexpr int kTileTagBase = 5500;
    static constexpr double kRowPitch = 320;
    static constexpr gfx::Rect kScrollFrame {0, 55, 1024, 638};

    explicit ProductRelatedFileController(std::string nibName = "ProductRelatedFileController");
    ~ProductRelatedFileController() override;

    void viewDidLoad() override;
    void viewAfterFirstDidLoad() override;
    void updateLanguage(BaseViewController& sender) override;

    const RecordList<kalvoria_library_files_Entity>& libraryFileArray() const { return m_libraryFileArray; }
    void setLibraryFileArray(RecordList<kalvoria_library_files_Entity> files) { m_libraryFileArray = std::move(files); }

    void getlibraryFilesShowData();
    void didSelectedImage(LibraryDetailCell& cell) override;
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override;
    void ReciveDownloadPercent(const DownLoadRequestInfo& info) override;
    void dataDownloadAtPercent(const DownLoadRequestInfo& info);
    void downloadFileFinish(const std::string& fileName);
    void downloadFileError(const std::string& fileName);
    void stopViewVideo(const core::Notification& notification);
    void dismissPagedPDFViewController(PagedPDFViewController& viewer) override;
    const std::shared_ptr<VideoViewController>& videoviewcontroller() const { return m_videoviewcontroller; }
    const std::shared_ptr<ui::ViewController>& pptViewController() const { return m_pptViewController; }
    // The button kind of a document on the device: PDF 4, video 3, any other 5.
    static int imageWithType(const std::string& type);

    const std::shared_ptr<ui::ScrollView>& libraryFileScrollView() const { return m_libraryFileScrollView; }
    std::shared_ptr<LibraryDetailCell> tileAt(int index) const;
    std::vector<std::shared_ptr<LibraryDetailCell>> tiles() const;

protected:
    // Opens a current document on the device.
    virtual void openDocument(LibraryDetailCell& cell, const std::filesystem::path& path);

private:
    std::shared_ptr<ProductRelatedFileController> self();

    RecordList<kalvoria_library_files_Entity> m_libraryFileArray;
    std::shared_ptr<ui::ScrollView> m_libraryFileScrollView;
    double m_cellWidth = 320;
    double m_cellHeight = 220;
    std::shared_ptr<services::DocumentInteractionController> m_documentController;
    std::shared_ptr<VideoViewController> m_videoviewcontroller;
    std::shared_ptr<ui::ViewController> m_pptViewController;
};

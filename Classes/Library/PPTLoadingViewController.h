#pragma once

#include "Classes/Common/BaseViewController.h"
#include "Classes/Library/SharePopViewController.h"

#include "Platform/Media/PresentationView.h"
#include "Platform/Services/DocumentInteractionController.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/Services/PrintInteractionController.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace gfx {
class Image;
}
namespace ui {
class ActivityIndicatorView;
class Button;
class PopoverController;
}

// Shows one library presentation (ppt, pptx) converted and scaled to fit, under the navigation
// bar with back, the file's name and a share button whose popover mails the file, prints the
// pages as they show, or hands the file to another application.
//
// Rules: main thread only. While the presentation loads the window takes no touches; the load
// always ends, in success or failure (the conversion has a time-out), and gives them back.
class PPTLoadingViewController : public BaseViewController,
                                 public media::PresentationViewDelegate,
                                 public SharePopViewControllerDelegate,
                                 public services::MailComposeDelegate,
                                 public services::PrintInteractionControllerDelegate,
                                 public services::DocumentInteractionControllerDelegate {
public:
    static constexpr gfx::Rect kOpenInRect{1000, 70, 100, 100};
    static constexpr gfx::Rect kShareRect{1000, 0, 10, 10};

    PPTLoadingViewController();
    ~PPTLoadingViewController() override;

    const std::filesystem::path& filePath() const { return m_filePath; }
    void setFilePath(std::filesystem::path path) { m_filePath = std::move(path); }
    const std::string& fileName() const { return m_fileName; }
    void setFileName(std::string name) { m_fileName = std::move(name); }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void updateLanguage(BaseViewController& sender) override;

    void btnBackClick();
    void shareButton();
    void emailAction() override;
    void printAction() override;
    void thirdAction() override;
    void displayComposerSheet();

    void presentationViewDidStartLoad(media::PresentationView& view) override;
    void presentationViewDidFinishLoad(media::PresentationView& view) override;
    void presentationViewDidFailLoad(media::PresentationView& view, const std::string& error) override;
    void mailComposeControllerDidFinish(services::MailComposer& composer, services::MailComposeResult result,
                                        const std::optional<std::string>& error) override;
    void printInteractionControllerDidFinishJob(services::PrintInteractionController& controller) override;

    // The parts of the document that the print pages show, for a content and view height: full
    // view heights from the top, then the rest less 5 points; no part is ever empty.
    static std::vector<gfx::Rect> printSlices(double contentHeight, double viewHeight, double width);
    // The pages as they show, one per slice; the view is back at the top afterwards.
    std::vector<std::shared_ptr<gfx::Image>> capturePages();
    // The attachment type of a presentation, by its extension.
    static std::string mimeTypeOf(const std::filesystem::path& file);

    std::shared_ptr<media::PresentationView> webView() const { return m_webView; }
    std::shared_ptr<ui::ActivityIndicatorView> loadingView() const { return m_loadingView; }
    std::shared_ptr<ui::PopoverController> popViewController() const { return m_popViewController; }
    std::shared_ptr<services::DocumentInteractionController> documentController() const { return m_documentController; }
    std::shared_ptr<services::MailComposer> mailComposer() const { return m_composer; }
    std::shared_ptr<ui::Button> backButton() const { return m_back; }
    std::shared_ptr<ui::Button> shareBarButton() const { return m_share; }

private:
    void dismissSharePopover();
    void showSpinner();
    void showNavigationBar();
    void showAlert(const char* messageKey);

    std::filesystem::path m_filePath;
    std::string m_fileName;
    std::shared_ptr<media::PresentationView> m_webView;
    std::shared_ptr<ui::ActivityIndicatorView> m_loadingView;
    std::shared_ptr<ui::PopoverController> m_popViewController;
    std::shared_ptr<services::DocumentInteractionController> m_documentController;
    std::shared_ptr<services::MailComposer> m_composer;
    std::shared_ptr<ui::Button> m_back;
    std::shared_ptr<ui::Button> m_share;
    std::shared_ptr<ui::View> m_barImage;
};

#pragma once

#include "Classes/Library/PagedPDFPagebar.h"
#include "Classes/Library/PagedPDFToolbar.h"

#include "Platform/Media/PDFDocumentAccess.h"
#include "Platform/Media/PagedPDFContentView.h"
#include "Platform/Services/DocumentInteractionController.h"
#include "Platform/Services/MailComposer.h"
#include "Platform/Services/PrintInteractionController.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/ScrollViewDelegate.h"
#include "Platform/UI/ViewController.h"

#include <functional>
#include <map>
#include <memory>

namespace media {
class PagedPDFDocument;
}
namespace ui {
class ScrollView;
class TapGestureRecognizer;
}

class PagedPDFViewController;

class PagedPDFViewControllerDelegate {
public:
    virtual ~PagedPDFViewControllerDelegate() = default;
    virtual void dismissPagedPDFViewController(PagedPDFViewController& viewer) = 0;
};

// The full-screen viewer of a library PDF: one page at a time in a horizontally paged scroller
// that holds at most three zoomable page views, a toolbar (back, mail, print, share, title) and a
// page bar. Touching a page hides the bars, a tap brings them back, taps at the side edges turn
// pages; links open (web and mail addresses outside, pages inside).
//
// Rules:
// - Main thread only; a plain view controller that does not follow language changes.
// - The record's page is saved on back and when the application resigns or ends.
// - On the desktop a change of the view's size stands for a rotation.
class PagedPDFViewController : public ui::ViewController,
                               public ui::ScrollViewDelegate,
                               public ui::GestureRecognizerDelegate,
                               public services::MailComposeDelegate,
                               public services::DocumentInteractionControllerDelegate,
                               public PagedPDFToolbarDelegate,
                               public PagedPDFPagebarDelegate,
                               public media::PagedPDFContentViewDelegate {
    struct Key { };

public:
    static constexpr double kEdge = 48;
    static constexpr double kShowDelay = 0.02;
    static constexpr double kBarReturnDelay = 0.75;

    PagedPDFViewController(Key, std::shared_ptr<media::PagedPDFDocument> document);
    ~PagedPDFViewController() override;

    // Null without a record.
    static std::shared_ptr<PagedPDFViewController> initWithPagedPDFDocument(std::shared_ptr<media::PagedPDFDocument> document);

    void setDelegate(std::weak_ptr<PagedPDFViewControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    const std::shared_ptr<media::PagedPDFDocument>& document() const { return m_document; }

    // Where links come from (the page views by default); tests put in their own.
    using LinkSource = std::function<media::PDFLinkTarget(media::PagedPDFContentView& page, gfx::Point point)>;
    void setLinkSource(LinkSource source) { m_linkSource = std::move(source); }

    void loadView() override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void showDocumentPage(int page);
    void showDocument();
    void updateScrollViewContentSize();
    void updateScrollViewContentViews();
    void incrementPageNumber();
    void decrementPageNumber();
    void handleSingleTap(ui::GestureRecognizer& recognizer);
    void handleDoubleTap(ui::GestureRecognizer& recognizer);
    void applicationWill();
    // The view's size changed (a window resize stands for a rotation).
    void viewDidResize();

    void contentViewTouchesBegan(media::PagedPDFContentView& view, const ui::TouchList& touches) override;
    void tappedInToolbarDoneButton(PagedPDFToolbar& toolbar, ui::Button& button) override;
    void tappedInToolbarEmailButton(PagedPDFToolbar& toolbar, ui::Button& button) override;
    void tappedInToolbarPrintButton(PagedPDFToolbar& toolbar, ui::Button& button) override;
    void tappedInToolbarShareButton(PagedPDFToolbar& toolbar, ui::Button& button) override;
    void pagebarGotoPage(PagedPDFPagebar& pagebar, int page) override;
    void mailComposeControllerDidFinish(services::MailComposer& composer, services::MailComposeResult result,
                                        const std::optional<std::string>& error) override;

    void scrollViewWillBeginDragging(ui::ScrollView& scrollView) override;
    void scrollViewDidEndDecelerating(ui::ScrollView& scrollView) override;
    void scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView) override;
    bool gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer& recognizer, ui::Touch& touch) override;

    // What the viewer shows, for its tests.
    std::shared_ptr<ui::ScrollView> theScrollView() const { return m_scrollView; }
    std::shared_ptr<PagedPDFToolbar> mainToolbar() const { return m_mainToolbar; }
    std::shared_ptr<PagedPDFPagebar> mainPagebar() const { return m_mainPagebar; }
    const std::map<int, std::shared_ptr<media::PagedPDFContentView>>& contentViews() const { return m_contentViews; }
    int currentPage() const { return m_currentPage; }
    bool isVisible() const { return m_isVisible; }
    std::shared_ptr<services::MailComposer> mailComposer() const { return m_composer; }
    std::shared_ptr<services::DocumentInteractionController> documentController() const { return m_documentController; }

private:
    gfx::Rect slotRect(int index) const;
    void openLink(const media::PDFLinkTarget& target);
    bool barsHidden() const;

    std::shared_ptr<media::PagedPDFDocument> m_document;
    std::weak_ptr<PagedPDFViewControllerDelegate> m_delegate;
    std::shared_ptr<ui::ScrollView> m_scrollView;
    std::shared_ptr<PagedPDFToolbar> m_mainToolbar;
    std::shared_ptr<PagedPDFPagebar> m_mainPagebar;
    std::map<int, std::shared_ptr<media::PagedPDFContentView>> m_contentViews;
    std::shared_ptr<services::PrintInteractionController> m_printInteraction;
    std::shared_ptr<services::DocumentInteractionController> m_documentController;
    std::shared_ptr<services::MailComposer> m_composer;
    int m_currentPage = 0;
    gfx::Size m_lastAppearSize;
    gfx::Size m_laidOutSize;
    double m_lastHideTime = 0;
    bool m_isVisible = false;
    core::TimerHandle m_showTimer;
    LinkSource m_linkSource;
};

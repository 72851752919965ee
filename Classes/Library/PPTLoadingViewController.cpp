/*
 * Shows one presentation full screen, with a spinner on the window while it loads and a share
 * panel that mails it, prints it or hands it to another application. The file name and path must
 * be set before the view loads, because viewDidLoad() reads them once for the title and the load.
 * The navigation bar is shared with other screens, so its image and visibility are taken on each
 * appearance and given back on each disappearance. Printing has no page source of its own: it
 * scrolls the live view and pictures it slice by slice.
 */
#include "Classes/Library/PPTLoadingViewController.h"

#include "Classes/Common/PrintFeedback.h"
#include "Classes/Common/PublicFunction.h"
#include "Classes/Common/SkinManager.h"
#include "Core/Language.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Graphics/Context.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/DocumentPreviewController.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/BarButtonItem.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/NavigationBar.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cctype>

PPTLoadingViewController::PPTLoadingViewController() = default;

PPTLoadingViewController::~PPTLoadingViewController()
{
    // A load cut short by the viewer going away still gives the window its touches back.
    if (m_loadingView && m_loadingView->superview()) {
        if (auto window = m_loadingView->superview())
            PublicFunction::hideDial(*window, m_loadingView);
    }
    if (m_popViewController && m_popViewController->isPopoverVisible())
        m_popViewController->dismissPopoverAnimated(false);
}

void PPTLoadingViewController::viewDidLoad()
{
    BaseViewController::viewDidLoad();
    // This needs the viewer to be owned by a shared pointer already, so the set-up cannot move
    // into the constructor.
    auto self = std::static_pointer_cast<PPTLoadingViewController>(sharedFromThis());
    // Made before showNavigationBar() is called, which does nothing while there is no bar image.
    m_barImage = std::make_shared<ui::ImageView>(SkinManager::skinFromImageName("topbar-bg.png"));
    m_barImage->setFrame({0, 0, 1024, 44});
    showNavigationBar();
    m_back = std::make_shared<ui::Button>(gfx::Rect{0, 0, 60, 34});
    PublicFunction::initializeToBackButtonHeight34(*m_back);
    m_back->setTitle(Language::stringWithName("BACK"), ui::StateNormal);
    m_back->addTarget(self, &PPTLoadingViewController::btnBackClick, ui::TouchUpInside);
    navigationItem().setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(m_back));
    m_share = std::make_shared<ui::Button>(gfx::Rect{0, 0, 34, 34});
    m_share->setBackgroundColor(gfx::Color::clear());
    m_share->setBackgroundImage(SkinManager::skinFromImageName("btn-share.png"), ui::StateNormal);
    m_share->addTarget(self, &PPTLoadingViewController::shareButton, ui::TouchUpInside);
    navigationItem().setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(m_share));

    // Must exist before the load starts, since the load callbacks use it without a null test.
    m_loadingView = std::make_shared<ui::ActivityIndicatorView>(gfx::Rect{330, 450, 60, 60}, ui::ActivityIndicatorStyle::Gray);
    m_webView = std::make_shared<media::PresentationView>(gfx::Rect{0, 0, 1024, 768});
    m_webView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // Set ahead of loadFile(), so that the start of the load is not missed.
    m_webView->setDelegate(self);
    if (!m_fileName.empty()) {
        auto title = std::make_shared<ui::Label>(gfx::Rect{50, 0, 900, 50});
        title->setText(m_fileName);
        title->setTextColor(gfx::Color::white());
        title->setTextAlignment(ui::TextAlignment::Center);
        title->setBackgroundColor(gfx::Color::clear());
        navigationItem().setTitleView(title);
    }
    view()->addSubview(m_webView);
    if (!m_filePath.empty())
        m_webView->loadFile(m_filePath);
    if (!bViewHasLoad())
        viewAfterFirstDidLoad();
}

// Every appearance, not only the first: a modal preview over the viewer makes it disappear, and
// without its bar on the way back the user could not leave it.
void PPTLoadingViewController::viewWillAppear(bool animated)
{
    BaseViewController::viewWillAppear(animated);
    showNavigationBar();
}

void PPTLoadingViewController::showNavigationBar()
{
    auto navigation = navigationController();
    if (!navigation || !m_barImage)
        return;
    navigation->setNavigationBarHidden(false);
    auto bar = navigation->navigationBar();
    // Called from viewDidLoad() and again on each appearance, hence the test against a second
    // insertion. The image goes just above the bar's lowest subview: index 1 in a bar that has
    // subviews, 0 in an empty one.
    if (m_barImage->superview() != bar)
        bar->insertSubview(m_barImage, std::min<size_t>(1, bar->subviews().size()));
}

// Also runs when a modal screen covers the viewer; viewWillAppear() then puts back what is taken
// down here.
void PPTLoadingViewController::viewWillDisappear(bool animated)
{
    BaseViewController::viewWillDisappear(animated);
    if (m_barImage)
        m_barImage->removeFromSuperview();
    if (auto navigation = navigationController())
        navigation->setNavigationBarHidden(true);
}

void PPTLoadingViewController::updateLanguage(BaseViewController&)
{
    // A language change may come before the view is loaded, when there is no button. Alerts look
    // their texts up as they are shown and need nothing here.
    if (m_back)
        m_back->setTitle(Language::stringWithName("BACK"), ui::StateNormal);
}

void PPTLoadingViewController::btnBackClick()
{
    if (auto navigation = navigationController())
        (void)navigation->popViewController(true);
}

void PPTLoadingViewController::presentationViewDidStartLoad(media::PresentationView&)
{
    showSpinner();
}

void PPTLoadingViewController::showSpinner()
{
    // The load starts while the view is being pushed; the spinner goes up once it is on screen.
    if (auto window = view()->window()) {
        m_loadingView->setFrame({330, 450, 60, 60});
        PublicFunction::showDial(*window, m_loadingView);
    }
}

void PPTLoadingViewController::viewDidAppear(bool animated)
{
    BaseViewController::viewDidAppear(animated);
    // Catches a load that began before the view had a window, when showSpinner() could do nothing.
    // A load that is already over is passed by, as no later callback would take the spinner down.
    if (m_webView && m_webView->isLoading() && !m_loadingView->superview())
        showSpinner();
}

void PPTLoadingViewController::presentationViewDidFinishLoad(media::PresentationView&)
{
    // The spinner's own superview is asked rather than this view's window, since the view may have
    // left the window by now. It is null when the load ended before the spinner went up.
    if (auto window = m_loadingView->superview())
        PublicFunction::hideDial(*window, m_loadingView);
}

void PPTLoadingViewController::presentationViewDidFailLoad(media::PresentationView&, const std::string& error)
{
    core::Log::printf("Presentation %s did not load: %s", m_fileName.c_str(), error.c_str());
    // A failed load has to take the spinner down as well, or the window would stay without its
    // touches.
    if (auto window = m_loadingView->superview())
        PublicFunction::hideDial(*window, m_loadingView);
}

void PPTLoadingViewController::shareButton()
{
    // Panel and popover are made at the first press and kept for the next ones; a press while the
    // popover is visible changes nothing.
    if (!m_popViewController) {
        auto panel = std::make_shared<SharePopViewController>();
        panel->setDelegate(std::static_pointer_cast<PPTLoadingViewController>(sharedFromThis()));
        m_popViewController = std::make_shared<ui::PopoverController>(panel);
        m_popViewController->setPopoverContentSize({200, 116});
    }
    if (!m_popViewController->isPopoverVisible())
        m_popViewController->presentPopoverFromRect(kShareRect, view(), ui::PopoverArrowUp, true);
}

void PPTLoadingViewController::dismissSharePopover()
{
    if (m_popViewController && m_popViewController->isPopoverVisible())
        m_popViewController->dismissPopoverAnimated(true);
}

void PPTLoadingViewController::showAlert(const char* messageKey)
{
    auto alert = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), Language::stringWithName(messageKey),
                                                 std::weak_ptr<ui::AlertViewDelegate>(), Language::stringWithName("OK"));
    alert->show();
}

void PPTLoadingViewController::emailAction()
{
    dismissSharePopover();
    if (services::MailComposer::canSendMail())
        displayComposerSheet();
    else
        showAlert("NOEMAILCONFIG");
}

std::string PPTLoadingViewController::mimeTypeOf(const std::filesystem::path& file)
{
    std::string extension = file.extension().string();
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // non-ASCII byte gives where char is signed.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".pptx")
        return "application/vnd.openxmlformats-officedocument.presentationml.presentation";
    if (extension == ".ppt")
        return "application/vnd.ms-powerpoint";
    return "application/octet-stream";
}

void PPTLoadingViewController::displayComposerSheet()
{
    auto composer = std::make_shared<services::MailComposer>();
    composer->setMailComposeDelegate(std::static_pointer_cast<PPTLoadingViewController>(sharedFromThis()));
    // The attachment comes first, so that no mail sheet opens without the file.
    if (!composer->addAttachmentFile(m_filePath, mimeTypeOf(m_filePath), m_fileName)) {
        core::Log::printf("Presentation mail: %s cannot be attached", m_fileName.c_str());
        return;
    }
    composer->setSubject("[" + m_fileName + "]");
    // Held before the sheet is presented, so that the finish callback finds it and can let it go.
    m_composer = composer;
    (void)composer->present();
}

void PPTLoadingViewController::mailComposeControllerDidFinish(services::MailComposer& composer,
                                                              services::MailComposeResult result,
                                                              const std::optional<std::string>&)
{
    if (result == services::MailComposeResult::Sent)
        showAlert("FILEHAVSBEENEMAILED");
    // A callback from an earlier composer must not drop a newer one that is still in use.
    if (m_composer.get() == &composer)
        m_composer.reset();
}

// Cuts the document into view-high pages from the top down. With a view 768 high, content of 2000
// gives pages at 0 and 768 and a last one at 1536 of 464 - 5 = 459. Content of 1600 leaves 64,
// under 76.8, so the second page grows to 768 + 59 = 827. Content of 1540 leaves 4, which is
// dropped. Content of 60 has no page to join and gets its own, 55 high.
std::vector<gfx::Rect> PPTLoadingViewController::printSlices(double contentHeight, double viewHeight, double width)
{
    std::vector<gfx::Rect> slices;
    // With a height of zero or less the rest would never run out and the loop would add pages
    // without end.
    if (viewHeight <= 0)
        return slices;
    for (int k = 0;; ++k) {
        double top = k * viewHeight;
        double rest = contentHeight - top;
        if (rest <= 0)
            break;
        if (rest >= viewHeight) {
            slices.push_back({0, top, width, viewHeight});
            continue;
        }
        // The last part, less 5 points; a sliver of 5 points or less gives no page. A strip under a
        // tenth of a page would print as a sheet that looks blank, so it joins the page before.
        if (rest - 5 > 0) {
            if (rest < viewHeight / 10 && !slices.empty())
                slices.back() = {0, slices.back().y(), width, viewHeight + rest - 5};
            else
                slices.push_back({0, top, width, rest - 5});
        }
        break;
    }
    return slices;
}

std::vector<std::shared_ptr<gfx::Image>> PPTLoadingViewController::capturePages()
{
    std::vector<std::shared_ptr<gfx::Image>> pages;
    auto scroll = m_webView->scrollView();
    double width = m_webView->bounds().width();
    double height = m_webView->bounds().height();
    double content = scroll->contentSize().height;
    for (const gfx::Rect& slice : printSlices(content, height, width)) {
        // A slice is taken view by view, each scrolled so that its part shows with the end of the
        // document at the bottom edge at most; a joined last page takes two.
        auto page = gfx::Image::create({width, slice.height()});
        if (!page)
            continue;
        auto context = page->beginDrawing();
        bool drawn = false;
        // For the joined page above (top 768, height 827, content 1600), the first pass scrolls to
        // 768 and takes 768 points. The second wants 1536 but can scroll to 832 at most, so its
        // part starts 704 down the view; 59 points are cropped there and drawn at 768 on the page.
        for (double y = slice.y(); y < slice.maxY();) {
            double offset = std::max(0.0, std::min(y, content - height));
            scroll->setContentOffset({0, offset});
            double part = std::min(height - (y - offset), slice.maxY() - y);
            // A part without height would not move y on, and the loop would not end.
            if (part <= 0)
                break;
            auto shot = ui::Renderer::snapshot(*m_webView, 1);
            auto piece = shot ? shot->cropped({0, y - offset, width, part}) : nullptr;
            // A part that could not be pictured stays empty on its page; a page with no part at
            // all is left out.
            if (piece) {
                context->drawImage(*piece, {0, y - slice.y(), width, part});
                drawn = true;
            }
            y += part;
        }
        // Drawing ends before the page joins the list.
        context.reset();
        if (drawn)
            pages.push_back(page);
    }
    // The user's own view was scrolled for the pictures, so it is left at the start of the
    // document.
    scroll->setContentOffset({0, 0});
    return pages;
}

void PPTLoadingViewController::printAction()
{
    dismissSharePopover();
    if (!services::PrintInteractionController::isPrintingAvailable()) {
        PrintFeedback::showUnavailable();
        return;
    }
    // Pages are taken before the print controller is touched: it is shared, and an empty capture
    // leaves its settings alone.
    auto pages = capturePages();
    if (pages.empty()) {
        core::Log::write("Print: the presentation gave no page; nothing was sent");
        return;
    }
    auto controller = services::PrintInteractionController::sharedPrintController();
    services::PrintInfo info;
    info.outputType = services::PrintInfo::OutputType::General;
    info.jobName = m_fileName;
    controller->setPrintInfo(info);
    controller->setShowsPageRange(false);
    controller->setDelegate(std::static_pointer_cast<PPTLoadingViewController>(sharedFromThis()));
    controller->setPrintingItems(std::move(pages));
    // The options point at the share button, from whose panel Print was chosen.
    if (!controller->presentFromRect(kShareRect, view(), true, PrintFeedback::completion()))
        PrintFeedback::showUnavailable();
}

void PPTLoadingViewController::printInteractionControllerDidFinishJob(services::PrintInteractionController&)
{
    core::Log::write("printInteractionControllerDidFinishJob success");
}

void PPTLoadingViewController::thirdAction()
{
    dismissSharePopover();
    // The controller of an earlier hand-over is let go first; the new one is stored before it is
    // presented, so that it lives while its preview and menu are up.
    m_documentController.reset();
    auto controller = services::DocumentInteractionController::interactionControllerWithURL(m_filePath);
    controller->setName(m_fileName);
    controller->setDelegate(std::static_pointer_cast<PPTLoadingViewController>(sharedFromThis()));
    m_documentController = controller;
    media::DocumentPreviewController::presentPreview(controller, *this, true);
    // As in the library's hand-over, the menu decides and the preview's outcome does not count.
    // Without a menu the controller is released at once.
    if (!controller->presentOpenInMenuFromRect(kOpenInRect, view(), true)) {
        m_documentController.reset();
        showAlert("PLEASEDOWNLOADREADER");
    }
}

/*
 * Shows the document through a sliding window of up to three page views laid side by side in the
 * scroller. showDocumentPage builds that window round a page, sets the scroller's offset and
 * writes the page number into the document record. Edge taps and drags move the scroller first,
 * and its end callbacks then call showDocumentPage. The scroller's tag holds the target page of an
 * animated step and is zero otherwise. The first page waits for viewDidAppear, whose timer runs
 * showDocument; that must size the scroller's content before it places a page.
 */
#include "Classes/Library/PagedPDFViewController.h"

#include "Classes/Common/PrintFeedback.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UrlOpener.h"
#include "Platform/Media/PagedPDFDocument.h"
#include "Platform/Media/PagedPDFThumbCache.h"
#include "Platform/Services/PrintInteractionController.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TapGestureRecognizer.h"

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>

namespace {

// The viewer's root view: tells the viewer when its size changes.
class ResizingView : public ui::View {
public:
    using ui::View::View;
    std::function<void()> onResize;

    // Layout can run with the size unchanged, so onResize is called just for a new size. The size
    // is stored before the call, so that a layout pass set off by the callback does not report it
    // again.
    void layoutSubviews() override
    {
        if (bounds().size != m_lastSize) {
            m_lastSize = bounds().size;
            if (onResize)
                onResize();
        }
    }

private:
    gfx::Size m_lastSize;
};

gfx::Rect inset(gfx::Rect rect, double left, double top, double right, double bottom)
{
    return {rect.x() + left, rect.y() + top, rect.width() - left - right, rect.height() - top - bottom};
}

// Returns the lower-cased text before the first colon, or nothing if there is no colon, it comes
// first, or a character other than a letter, digit, plus, minus or dot precedes it. "MAILTO:x"
// gives "mailto", while "a/b:c" gives nothing because of the slash.
std::string schemeOf(const std::string& url)
{
    auto colon = url.find(':');
    if (colon == std::string::npos || colon == 0)
        return {};
    std::string scheme = url.substr(0, colon);
    for (char c : scheme) {
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return {};
    }
    std::transform(scheme.begin(), scheme.end(), scheme.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return scheme;
}

}

PagedPDFViewController::PagedPDFViewController(Key, std::shared_ptr<media::PagedPDFDocument> document)
    : m_document(std::move(document))
{
}

PagedPDFViewController::~PagedPDFViewController()
{
    m_showTimer.cancel();
    core::NotificationCenter::defaultCenter().removeObserver(this);
}

std::shared_ptr<PagedPDFViewController> PagedPDFViewController::initWithPagedPDFDocument(
    std::shared_ptr<media::PagedPDFDocument> document)
{
    if (!document)
        return nullptr;
    auto viewer = std::make_shared<PagedPDFViewController>(Key{}, document);
    std::weak_ptr<PagedPDFViewController> weak = viewer;
    for (const char* name : {KalvoriaApplication::kWillTerminateNotification, KalvoriaApplication::kWillResignActiveNotification}) {
        core::NotificationCenter::defaultCenter().addObserver(weak, name, [weak](const core::Notification&) {
            if (auto self = weak.lock())
                self->applicationWill();
        });
    }
    document->updateProperties();
    media::PagedPDFThumbCache::touchThumbCacheWithGUID(document->guid());
    viewer->m_linkSource = [](media::PagedPDFContentView& page, gfx::Point point) { return page.processSingleTap(point); };
    return viewer;
}

void PagedPDFViewController::loadView()
{
    auto root = std::make_shared<ResizingView>(gfx::Rect{0, 0, 1024, 768});
    root->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // The controller owns the root view, which owns this callback; a strong pointer in it would
    // keep both alive for ever.
    std::weak_ptr<PagedPDFViewController> weak = std::static_pointer_cast<PagedPDFViewController>(sharedFromThis());
    root->onResize = [weak] {
        if (auto self = weak.lock())
            self->viewDidResize();
    };
    setView(root);
}

void PagedPDFViewController::viewDidLoad()
{
    assert(m_document);
    auto root = view();
    root->setBackgroundColor(gfx::Color::rgb255(111, 113, 121));
    gfx::Rect bounds = root->bounds();
    auto self = std::static_pointer_cast<PagedPDFViewController>(sharedFromThis());

    m_scrollView = std::make_shared<ui::ScrollView>(bounds);
    m_scrollView->setPagingEnabled(true);
    m_scrollView->setScrollsToTop(false);
    m_scrollView->setDelaysContentTouches(false);
    m_scrollView->setShowsHorizontalScrollIndicator(false);
    m_scrollView->setShowsVerticalScrollIndicator(false);
    m_scrollView->setContentMode(ui::ContentMode::Redraw);
    m_scrollView->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_scrollView->setBackgroundColor(gfx::Color::clear());
    m_scrollView->setUserInteractionEnabled(true);
    m_scrollView->setAutoresizesSubviews(false);
    m_scrollView->setDelegate(self);
    root->addSubview(m_scrollView);

    m_mainToolbar = PagedPDFToolbar::make({bounds.origin, {bounds.width(), 44}}, m_document);
    m_mainToolbar->setDelegate(self);
    root->addSubview(m_mainToolbar);
    m_mainPagebar = PagedPDFPagebar::make({0, bounds.height() - PagedPDFPagebar::kHeight, bounds.width(), PagedPDFPagebar::kHeight},
                                          m_document);
    m_mainPagebar->setDelegate(self);
    root->addSubview(m_mainPagebar);

    auto singleTap = ui::TapGestureRecognizer::make(1);
    singleTap->addTarget(self, &PagedPDFViewController::handleSingleTap);
    singleTap->setDelegate(self);
    auto doubleTap = ui::TapGestureRecognizer::make(2);
    doubleTap->addTarget(self, &PagedPDFViewController::handleDoubleTap);
    doubleTap->setDelegate(self);
    // Without this the first tap of a double tap would already open a link, bring back the bars or
    // turn a page.
    singleTap->requireGestureRecognizerToFail(doubleTap);
    root->addGestureRecognizer(doubleTap);
    root->addGestureRecognizer(singleTap);

    m_contentViews.clear();
    m_lastHideTime = core::RunLoop::main().now();
    m_laidOutSize = bounds.size;
}

void PagedPDFViewController::viewDidUnload()
{
    m_mainToolbar.reset();
    m_mainPagebar.reset();
    m_scrollView.reset();
    m_contentViews.clear();
    m_lastAppearSize = {};
    // showDocumentPage returns early for the page it already shows; zero is no page number, so the
    // pages are built anew after a reload.
    m_currentPage = 0;
}

// Lays the pages out again if the size changed while the view was off screen. A content size still
// at zero marks a scroller that has shown no page, so the timer for showDocument is started for it
// and not on later returns.
void PagedPDFViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    if (m_lastAppearSize != gfx::Size{} && m_lastAppearSize != view()->bounds().size)
        updateScrollViewContentViews();
    m_lastAppearSize = {};
    if (m_scrollView && m_scrollView->contentSize() == gfx::Size{0, 0}) {
        std::weak_ptr<PagedPDFViewController> weak = std::static_pointer_cast<PagedPDFViewController>(sharedFromThis());
        m_showTimer = core::RunLoop::main().after(kShowDelay, weak, &PagedPDFViewController::showDocument);
    }
}

void PagedPDFViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    if (isViewLoaded())
        m_lastAppearSize = view()->bounds().size;
}

void PagedPDFViewController::showDocument()
{
    updateScrollViewContentSize();
    showDocumentPage(m_document->pageNumber());
    m_document->setLastOpen(std::chrono::duration_cast<std::chrono::seconds>(
                                std::chrono::system_clock::now().time_since_epoch())
                                .count());
    m_isVisible = true;
}

void PagedPDFViewController::updateScrollViewContentSize()
{
    // The content is as wide as the window, not the document: at a width of 1024, two pages need
    // 2048 and ten pages 3072.
    int count = std::min(m_document->pageCount(), 3);
    gfx::Size size = m_scrollView->bounds().size;
    m_scrollView->setContentSize({size.width * count, size.height});
}

gfx::Rect PagedPDFViewController::slotRect(int index) const
{
    gfx::Size size = m_scrollView->bounds().size;
    return {size.width * index, 0, size.width, size.height};
}

// Reuses the page views that stay in the window, creates the new ones, drops the rest, then moves
// the scroller, the record and the page bar along. A page out of range or already shown changes
// nothing.
void PagedPDFViewController::showDocumentPage(int page)
{
    int pages = m_document->pageCount();
    if (!m_scrollView || page == m_currentPage || page < 1 || page > pages)
        return;
    // Up to three pages are all held. In a document of ten, page 1 holds 1 to 3, page 5 holds 4 to
    // 6 and page 10 holds 8 to 10.
    int lo = 1, hi = pages;
    if (pages > 3) {
        if (page == 1) {
            lo = 1;
            hi = 3;
        } else if (page == pages) {
            lo = pages - 2;
            hi = pages;
        } else {
            lo = page - 1;
            hi = page + 1;
        }
    }
    std::vector<int> created;
    auto self = std::static_pointer_cast<PagedPDFViewController>(sharedFromThis());
    for (int q = lo, slot = 0; q <= hi; ++q, ++slot) {
        gfx::Rect frame = slotRect(slot);
        // Going from page 5 to 6 of ten, views 5 and 6 each move one slot to the left and lose
        // their zoom, 7 is created, and the loop below removes 4.
        if (auto held = m_contentViews.find(q); held != m_contentViews.end()) {
            held->second->setFrame(frame);
            held->second->zoomReset();
        } else {
            auto content = media::PagedPDFContentView::make(frame, m_document->fileURL(), q, m_document->password());
            content->setMessage(self);
            m_scrollView->addSubview(content);
            m_contentViews[q] = content;
            created.push_back(q);
        }
    }
    for (auto it = m_contentViews.begin(); it != m_contentViews.end();) {
        if (it->first < lo || it->first > hi) {
            it->second->removeFromSuperview();
            it = m_contentViews.erase(it);
        } else {
            ++it;
        }
    }

    double width = m_scrollView->bounds().width();
    // At a width of 1024, page 5 of ten rests in the middle slot at 1024. An animated step from 5
    // to 6 ends at 2048, and this brings the offset back to 1024, where view 6 now lies. The last
    // page stays in the right slot.
    double x = 0;
    if (pages < 3)
        x = page == 2 ? width : 0;
    else
        x = page == pages ? 2 * width : page == 1 ? 0 : width;
    if (m_scrollView->contentOffset() != gfx::Point{x, 0})
        m_scrollView->setContentOffset({x, 0});
    if (m_document->pageNumber() != page)
        m_document->setPageNumber(page);

    // The page shown first, then its new neighbours, the later ones first.
    auto thumb = [this](int q) {
        m_contentViews[q]->showPageThumb(m_document->fileURL(), q, m_document->password(), m_document->guid());
    };
    if (std::find(created.begin(), created.end(), page) != created.end())
        thumb(page);
    // Sorting through reverse iterators puts the list in descending order: with 4, 5 and 6 new and
    // page 5 shown, the thumbs start in the order 5, 6, 4.
    std::sort(created.rbegin(), created.rend());
    for (int q : created) {
        if (q != page)
            thumb(q);
    }
    m_mainPagebar->updatePagebar();
    m_currentPage = page;
}

// Fits the held pages to the scroller's size without changing the window. The map runs in
// ascending page order, so each view gets the slot showDocumentPage gave it, and the offset
// follows the document's page.
void PagedPDFViewController::updateScrollViewContentViews()
{
    if (!m_scrollView)
        return;
    updateScrollViewContentSize();
    gfx::Point offset{0, 0};
    int slot = 0;
    for (const auto& [page, content] : m_contentViews) {
        gfx::Rect frame = slotRect(slot++);
        content->setFrame(frame);
        if (page == m_document->pageNumber())
            offset = frame.origin;
    }
    if (m_scrollView->contentOffset() != offset)
        m_scrollView->setContentOffset(offset);
}

void PagedPDFViewController::viewDidResize()
{
    if (!m_scrollView || view()->bounds().size == m_laidOutSize)
        return;
    // Stored even before showDocument has run, when the pages are still left alone.
    m_laidOutSize = view()->bounds().size;
    if (!m_isVisible)
        return;
    if (m_printInteraction)
        m_printInteraction->dismissAnimated(false);
    updateScrollViewContentViews();
    m_lastAppearSize = {};
}

// Starts an animated step and leaves the page number as it is; scrollViewDidEndScrollingAnimation
// makes the change. From page 5 of ten at offset 1024 the tag becomes 6 and the target offset
// 2048. A second request during the step is dropped because the tag is not zero.
void PagedPDFViewController::incrementPageNumber()
{
    if (m_scrollView->tag() != 0)
        return;
    int pages = m_document->pageCount();
    int current = m_document->pageNumber();
    if (pages < 2 || current >= pages)
        return;
    gfx::Point offset = m_scrollView->contentOffset();
    offset.x += m_scrollView->bounds().width();
    m_scrollView->setTag(current + 1);
    m_scrollView->setContentOffset(offset, true);
}

void PagedPDFViewController::decrementPageNumber()
{
    if (m_scrollView->tag() != 0)
        return;
    int pages = m_document->pageCount();
    int current = m_document->pageNumber();
    if (pages < 2 || current <= 1)
        return;
    gfx::Point offset = m_scrollView->contentOffset();
    offset.x -= m_scrollView->bounds().width();
    m_scrollView->setTag(current - 1);
    m_scrollView->setContentOffset(offset, true);
}

void PagedPDFViewController::scrollViewDidEndScrollingAnimation(ui::ScrollView& scrollView)
{
    if (&scrollView != m_scrollView.get() || scrollView.tag() == 0)
        return;
    int page = scrollView.tag();
    scrollView.setTag(0);
    showDocumentPage(page);
}

// A tag left behind by an interrupted step would make both step methods return at once.
void PagedPDFViewController::scrollViewWillBeginDragging(ui::ScrollView& scrollView)
{
    // A drag takes over from a step under way; its end shows whatever page it settles on.
    if (&scrollView == m_scrollView.get())
        scrollView.setTag(0);
}

// Page frames begin at multiples of the scroller's width, where paging comes to rest, so the
// offset is matched by plain equality; at another offset the page stays as it was.
void PagedPDFViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView)
{
    if (&scrollView != m_scrollView.get())
        return;
    double x = scrollView.contentOffset().x;
    for (const auto& [page, content] : m_contentViews) {
        if (content->frame().x() == x) {
            showDocumentPage(page);
            // showDocumentPage can add and erase entries of the map being walked, so the loop must
            // end here.
            return;
        }
    }
}

bool PagedPDFViewController::gestureRecognizerShouldReceiveTouch(ui::GestureRecognizer&, ui::Touch& touch)
{
    return std::dynamic_pointer_cast<ui::ScrollView>(touch.view()) != nullptr;
}

bool PagedPDFViewController::barsHidden() const
{
    return m_mainToolbar->isHidden() && m_mainPagebar->isHidden();
}

// Page links stay in the viewer, where showDocumentPage checks the number. For others the scheme
// decides; an address that starts with www and has none is given http first, and the scheme is
// read again after that.
void PagedPDFViewController::openLink(const media::PDFLinkTarget& target)
{
    if (target.kind == media::PDFLinkTarget::Kind::Page) {
        showDocumentPage(target.page);
        return;
    }
    std::string url = target.url;
    if (schemeOf(url).empty() && url.rfind("www", 0) == 0)
        url = "http://" + url;
    std::string scheme = schemeOf(url);
    // Only web and mail addresses leave the application; a link of any other kind is data.
    if (scheme != "http" && scheme != "https" && scheme != "mailto") {
        core::Log::printf("PDF link ignored: the scheme \"%s\" is not opened", scheme.c_str());
        return;
    }
    if (!core::UrlOpener::shared()->open(url))
        core::Log::printf("PDF link: the address could not be opened");
}

// The middle area looks for a link first and then for hidden bars, while the side strips turn the
// page. In a view 1024 wide, x below 48 goes back and x from 976 goes on.
void PagedPDFViewController::handleSingleTap(ui::GestureRecognizer& recognizer)
{
    if (recognizer.state() != ui::GestureState::Ended)
        return;
    gfx::Rect bounds = view()->bounds();
    gfx::Point point = recognizer.locationInView(view());
    gfx::Rect centre = inset(bounds, kEdge, 0, kEdge, 0);
    if (centre.contains(point)) {
        auto page = m_contentViews.find(m_document->pageNumber());
        media::PDFLinkTarget target;
        if (page != m_contentViews.end() && m_linkSource)
            target = m_linkSource(*page->second, page->second->convertPointFrom(point, view().get()));
        if (target.kind != media::PDFLinkTarget::Kind::None) {
            openLink(target);
            return;
        }
        // The touch that starts a tap may just have hidden the bars through
        // contentViewTouchesBegan. Without the 0.75 second wait the end of that same tap would
        // bring them straight back.
        if (core::RunLoop::main().now() - m_lastHideTime > kBarReturnDelay
            && (m_mainToolbar->isHidden() || m_mainPagebar->isHidden())) {
            m_mainToolbar->showToolbar();
            m_mainPagebar->showPagebar();
        }
        return;
    }
    if (point.x >= bounds.maxX() - kEdge)
        incrementPageNumber();
    else if (point.x < bounds.x() + kEdge)
        decrementPageNumber();
}

// Zooms inside a margin of 48 on all four sides. In the side strips it turns one page, as a single
// tap does, and at the top or bottom between them it does nothing.
void PagedPDFViewController::handleDoubleTap(ui::GestureRecognizer& recognizer)
{
    if (recognizer.state() != ui::GestureState::Ended)
        return;
    gfx::Rect bounds = view()->bounds();
    gfx::Point point = recognizer.locationInView(view());
    if (inset(bounds, kEdge, kEdge, kEdge, kEdge).contains(point)) {
        if (auto page = m_contentViews.find(m_document->pageNumber()); page != m_contentViews.end())
            page->second->zoomIncrement();
        return;
    }
    if (point.x >= bounds.maxX() - kEdge)
        incrementPageNumber();
    else if (point.x < bounds.x() + kEdge)
        decrementPageNumber();
}

// A single finger in the 48-wide margin leaves the bars alone, so turning pages at the edge does
// not hide them; two or more fingers hide them wherever they land.
void PagedPDFViewController::contentViewTouchesBegan(media::PagedPDFContentView& contentView, const ui::TouchList& touches)
{
    if (barsHidden())
        return;
    if (touches.size() == 1) {
        (void)contentView;
        gfx::Point point = view()->convertPointFrom(touches.front()->locationInWindow(), nullptr);
        if (!inset(view()->bounds(), kEdge, kEdge, kEdge, kEdge).contains(point))
            return;
    }
    m_mainToolbar->hideToolbar();
    m_mainPagebar->hidePagebar();
    m_lastHideTime = core::RunLoop::main().now();
}

void PagedPDFViewController::tappedInToolbarDoneButton(PagedPDFToolbar&, ui::Button&)
{
    (void)m_document->archiveDocument();
    auto cache = media::PagedPDFThumbCache::sharedInstance();
    // Waiting thumb requests go first, so that they do not fill the cache again after it is
    // emptied.
    cache->cancelRequestsWithGUID(m_document->guid());
    cache->removeAllObjects();
    if (m_printInteraction)
        m_printInteraction->dismissAnimated(false);
    auto delegate = m_delegate.lock();
    assert(delegate && "the opener closes the viewer");
    // The delegate may let go of the viewer here, so nothing after this call uses its members.
    if (delegate)
        delegate->dismissPagedPDFViewController(*this);
}

// Checks mail and size once more at the time of the tap; a file of exactly 52,428,800 bytes is
// already too large. A file that cannot be attached ends the attempt before a composer is shown.
void PagedPDFViewController::tappedInToolbarEmailButton(PagedPDFToolbar&, ui::Button&)
{
    if (!services::MailComposer::canSendMail())
        return;
    if (m_printInteraction)
        m_printInteraction->dismissAnimated(true);
    if (m_document->fileSize() >= PagedPDFToolbar::kMailSizeLimit)
        return;
    auto composer = std::make_shared<services::MailComposer>();
    if (!composer->addAttachmentFile(m_document->fileURL(), "application/pdf", m_document->fileName()))
        return;
    composer->setSubject(m_document->fileName());
    composer->setMailComposeDelegate(std::static_pointer_cast<PagedPDFViewController>(sharedFromThis()));
    // Keeps the composer alive until mailComposeControllerDidFinish drops it.
    m_composer = composer;
    (void)composer->present();
}

// Comparing the pointers keeps a late finish of an older composer from dropping a newer one.
void PagedPDFViewController::mailComposeControllerDidFinish(services::MailComposer& composer, services::MailComposeResult,
                                                            const std::optional<std::string>&)
{
    if (m_composer.get() == &composer)
        m_composer.reset();
}

void PagedPDFViewController::tappedInToolbarPrintButton(PagedPDFToolbar&, ui::Button& button)
{
    // The button was offered while a printer was there; it may have gone since.
    if (!services::PrintInteractionController::isPrintingAvailable()) {
        PrintFeedback::showUnavailable();
        return;
    }
    m_printInteraction = services::PrintInteractionController::sharedPrintController();
    if (!services::PrintInteractionController::canPrintURL(m_document->fileURL()))
        return;
    services::PrintInfo info;
    info.outputType = services::PrintInfo::OutputType::General;
    info.duplex = services::PrintDuplex::LongEdge;
    info.jobName = m_document->fileName();
    m_printInteraction->setPrintInfo(info);
    m_printInteraction->setPrintingItem(m_document->fileURL());
    m_printInteraction->setShowsPageRange(true);
    m_printInteraction->setDelegate({});
    if (!m_printInteraction->presentFromRect(button.convertRectTo(button.bounds(), view().get()), view(), true,
                                             PrintFeedback::completion()))
        PrintFeedback::showUnavailable();
}

// The member keeps the controller alive after this call returns. If the menu cannot be presented,
// the user gets an alert instead.
void PagedPDFViewController::tappedInToolbarShareButton(PagedPDFToolbar&, ui::Button& button)
{
    m_documentController = services::DocumentInteractionController::interactionControllerWithURL(m_document->fileURL());
    m_documentController->setDelegate(std::static_pointer_cast<PagedPDFViewController>(sharedFromThis()));
    if (!m_documentController->presentOpenInMenuFromRect(button.frame(), view(), true)) {
        auto alert = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"),
                                                     Language::stringWithName("PLEASEDOWNLOADREADER"),
                                                     std::weak_ptr<ui::AlertViewDelegate>(), Language::stringWithName("OK"));
        alert->show();
    }
}

void PagedPDFViewController::pagebarGotoPage(PagedPDFPagebar&, int page)
{
    showDocumentPage(page);
}

void PagedPDFViewController::applicationWill()
{
    (void)m_document->archiveDocument();
    if (m_printInteraction)
        m_printInteraction->dismissAnimated(false);
}

#pragma once

#include "Platform/Media/PDFDocumentAccess.h"
#include "Platform/Foundation/CancelToken.h"
#include "Platform/UI/ScrollView.h"

#include <filesystem>
#include <memory>
#include <string>

namespace ui {
class ImageView;
class Label;
}

namespace media {

class PagedPDFContentView;
class PagedPDFThumbView;

class PagedPDFContentViewDelegate {
public:
    virtual ~PagedPDFContentViewDelegate() = default;
    virtual void contentViewTouchesBegan(PagedPDFContentView& view, const ui::TouchList& touches) = 0;
};

// One page of a PDF, fitted into the view and zoomable: a quick thumbnail shows until the page is
// drawn by the helper process (from a worker); a page that the helper could not draw within its
// limits keeps the white placeholder with a message. A tap can be asked for the link under it, and
// answers at once, whatever is being drawn. The view's tag is its page.
class PagedPDFContentView : public ui::ScrollView, public ui::ScrollViewDelegate {
public:
    static constexpr double kMargin = 4;
    static constexpr double kMaximumZoom = 4;

    PagedPDFContentView(gfx::Rect frame, std::filesystem::path fileURL, int page, std::string password);
    ~PagedPDFContentView() override;

    static std::shared_ptr<PagedPDFContentView> make(gfx::Rect frame, const std::filesystem::path& fileURL, int page,
                                                     const std::string& password);

    void setMessage(std::weak_ptr<PagedPDFContentViewDelegate> delegate) { m_message = std::move(delegate); }
    int page() const { return m_page; }
    void zoomReset();
    // One step in, or back to the smallest scale when at the largest.
    void zoomIncrement();
    void showPageThumb(const std::filesystem::path& fileURL, int page, const std::string& password, const std::string& guid);
    // The link under a point given in this view's coordinates.
    PDFLinkTarget processSingleTap(gfx::Point point) const;
    // The page as drawn (null until its render came back) and the placeholder thumbnail.
    std::shared_ptr<gfx::Image> pageImage() const;
    std::shared_ptr<gfx::Image> thumbImage() const;
    // The message over the placeholder of a page that could not be drawn; empty while there is none.
    std::string placeholderMessage() const;
    std::shared_ptr<ui::View> pageContainer() const { return m_container; }

    // The page drawn on white at a size and scale, as the view draws it.
    static PageRendering renderPage(const PDFDocumentAccess& document, int page, gfx::Size size, double scale,
                                    const core::CancelToken& token = core::CancelToken());

    // The observer gets every finger that is down on the page, the new one among them.
    void touchesBegan(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesEnded(const ui::TouchList& touches, const ui::Event& event) override;
    void touchesCancelled(const ui::TouchList& touches, const ui::Event& event) override;
    void layoutSubviews() override;
    std::shared_ptr<ui::View> viewForZoomingInScrollView(ui::ScrollView&) override { return m_container; }
    void scrollViewDidEndZooming(ui::ScrollView& scrollView, ui::View* view, double scale) override;
    void didMoveToWindow() override;
    // Pixels per point of the page as last asked to be drawn.
    double renderedScale() const { return m_renderedScale; }

private:
    void start(double scale);
    void showFailure();
    double screenScale() const;
    void forget(const ui::TouchList& touches);
    gfx::Size fittedSize() const;

    std::filesystem::path m_fileURL;
    std::string m_password;
    int m_page;
    std::shared_ptr<PDFDocumentAccess> m_document;
    gfx::Size m_pageSize;
    std::shared_ptr<ui::View> m_container;
    std::shared_ptr<ui::ImageView> m_pageView;
    std::shared_ptr<PagedPDFThumbView> m_thumbView;
    std::shared_ptr<ui::Label> m_failureLabel;
    std::weak_ptr<PagedPDFContentViewDelegate> m_message;
    core::CancelToken m_render;
    double m_renderedScale = 0;
    ui::TouchList m_down;
};

}

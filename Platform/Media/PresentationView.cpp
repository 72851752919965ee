/*
 * Shows a document as a vertical stack of page images in a scroll view. A PDF is opened directly,
 * while any other file goes through the converter first, and both paths meet in showPDF(). That
 * lays out blank white pages at once, then draws them on a worker and hands over the images
 * together. Each load has its own cancel token in m_work, and the delegate hears of the start and
 * then of the finish or failure.
 */
#include "Platform/Media/PresentationView.h"

#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Media/MediaActivity.h"
#include "Platform/Media/PDFDocumentAccess.h"
#include "Platform/Media/PresentationConverter.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace media {

PresentationView::PresentationView(gfx::Rect frame) : ui::View(frame)
{
    setBackgroundColor(gfx::Color::rgb255(128, 128, 128));
    m_scroll = std::make_shared<ui::ScrollView>(bounds());
    m_scroll->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    m_scroll->setBackgroundColor(gfx::Color::clear());
    addSubview(m_scroll);
}

PresentationView::~PresentationView()
{
    m_work.cancel();
}

void PresentationView::loadFile(const std::filesystem::path& file)
{
    m_work.cancel();
    // The cancelled token stays with the old load's callbacks; the new load needs a fresh one or
    // it would count as cancelled from the start.
    m_work = core::CancelToken();
    for (const auto& page : m_pages)
        page->removeFromSuperview();
    m_pages.clear();
    m_pageSizes.clear();
    m_loading = true;
    if (auto delegate = m_delegate.lock())
        delegate->presentationViewDidStartLoad(*this);
    std::string extension = file.extension().string();
    // Lowercased so that ".PDF" also skips the converter; the unsigned char parameter keeps
    // tolower defined for bytes above 127.
    std::transform(extension.begin(), extension.end(), extension.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    if (extension == ".pdf") {
        showPDF(file);
        return;
    }
    // A weak pointer lets the view go away while a conversion waits. sharedFromThis() needs the
    // view to be owned by a shared_ptr already.
    std::weak_ptr<PresentationView> weak = std::static_pointer_cast<PresentationView>(sharedFromThis());
    core::CancelToken token = m_work;
    auto conversion = PresentationConverter::sharedInstance()->convert(file, [weak, token](const PresentationConverter::Result& result) {
        auto view = weak.lock();
        if (!view || token.isCancelled())
            return;
        if (result.pdf.empty())
            view->fail(result.error);
        else
            view->showPDF(result.pdf);
    });
    (void)conversion;
}

void PresentationView::fail(const std::string& error)
{
    m_loading = false;
    if (auto delegate = m_delegate.lock())
        delegate->presentationViewDidFailLoad(*this, error);
}

void PresentationView::showPDF(const std::filesystem::path& pdf)
{
    auto document = PDFDocumentAccess::open(pdf);
    if (!document) {
        fail("the document does not open");
        return;
    }
    m_pdf = pdf;
    int count = document->pageCount();
    for (int page = 1; page <= count; ++page) {
        // m_pageSizes and m_pages grow in step, since layoutSubviews() pairs them by index.
        // Document pages count from 1, so page 1 sits at index 0.
        m_pageSizes.push_back(document->pageSize(page));
        auto view = std::make_shared<ui::ImageView>();
        view->setBackgroundColor(gfx::Color::white());
        m_scroll->addSubview(view);
        m_pages.push_back(view);
    }
    // Must run before the sizes are collected below, because the new page views have no frame
    // until then.
    layoutSubviews();
    // Every page is drawn before the load counts as finished, so what shows is complete.
    struct Rendered {
        std::vector<std::shared_ptr<gfx::Image>> images;
    };
    std::vector<gfx::Size> sizes;
    for (const auto& page : m_pages)
        sizes.push_back(page->frame().size);
    // Drawn for the screen's pixels and no more: every page is held at once, and the view never zooms.
    const ui::Window* screen = window() ? window() : ui::Window::keyWindow();
    // A view not yet in a window borrows the key window's scale, or 1 if there is none.
    double scale = screen ? screen->scale() : 1;
    std::weak_ptr<PresentationView> weak = std::static_pointer_cast<PresentationView>(sharedFromThis());
    auto busy = std::make_shared<MediaActivity::Scope>();
    (void)core::WorkQueue::shared()->submit(
        [document, sizes, scale](const core::CancelToken& token) {
            Rendered rendered;
            for (size_t i = 0; i < sizes.size() && !token.isCancelled(); ++i)
                rendered.images.push_back(document->render(int(i) + 1, sizes[i], scale, token).image);
            return rendered;
        },
        [weak, busy](Rendered rendered) {
            auto view = weak.lock();
            if (!view)
                return;
            // A cancelled drawing loop can return fewer images than there are pages, so both
            // lengths bound the copy.
            for (size_t i = 0; i < rendered.images.size() && i < view->m_pages.size(); ++i)
                view->m_pages[i]->setImage(rendered.images[i]);
            view->m_loading = false;
            if (auto delegate = view->m_delegate.lock())
                delegate->presentationViewDidFinishLoad(*view);
        },
        m_work, core::WorkQueue::Share::AllButOne);
}

void PresentationView::layoutSubviews()
{
    double width = bounds().width();
    double y = 0;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        gfx::Size page = m_pageSizes[i];
        // Pages fill the width and keep their shape: at width 800, a 600 by 450 page becomes 600
        // high. A page without width gets height 0 instead of a division by zero.
        double height = page.width > 0 ? std::floor(width * page.height / page.width) : 0;
        m_pages[i]->setFrame({0, y, width, height});
        // The gap goes between pages only, so the content ends at the last page's bottom edge.
        y += height + (i + 1 < m_pages.size() ? kPageGap : 0);
    }
    m_scroll->setContentSize({width, y});
}

}

#pragma once

#include "Platform/Foundation/CancelToken.h"
#include "Platform/UI/View.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class ImageView;
class ScrollView;
}

namespace media {

class PresentationView;

class PresentationViewDelegate {
public:
    virtual ~PresentationViewDelegate() = default;
    virtual void presentationViewDidStartLoad(PresentationView&) { }
    virtual void presentationViewDidFinishLoad(PresentationView&) { }
    virtual void presentationViewDidFailLoad(PresentationView&, const std::string& error) { (void)error; }
};

// Shows a document's pages stacked top to bottom, each scaled to the view's width, in an inner
// scroll view: a PDF as it is, an office document through the presentation converter. Loading
// reports its start, and then its end or failure, to the delegate (held weakly).
class PresentationView : public ui::View {
public:
    static constexpr double kPageGap = 10;

    explicit PresentationView(gfx::Rect frame);
    ~PresentationView() override;

    void setDelegate(std::weak_ptr<PresentationViewDelegate> delegate) { m_delegate = std::move(delegate); }
    void loadFile(const std::filesystem::path& file);
    bool isLoading() const { return m_loading; }
    int pageCount() const { return int(m_pages.size()); }
    std::shared_ptr<ui::ScrollView> scrollView() const { return m_scroll; }
    // The PDF shown (the converted one for an office document).
    const std::filesystem::path& shownPDF() const { return m_pdf; }
    std::vector<std::shared_ptr<ui::ImageView>> pageViews() const { return m_pages; }

    void layoutSubviews() override;

private:
    void showPDF(const std::filesystem::path& pdf);
    void fail(const std::string& error);

    std::shared_ptr<ui::ScrollView> m_scroll;
    std::vector<std::shared_ptr<ui::ImageView>> m_pages;
    std::vector<gfx::Size> m_pageSizes;
    std::weak_ptr<PresentationViewDelegate> m_delegate;
    std::filesystem::path m_pdf;
    core::CancelToken m_work;
    bool m_loading = false;
};

}

#pragma once

#include "Classes/Library/PagedPDFToolbarView.h"

#include <memory>

namespace media {
class PagedPDFDocument;
}
namespace ui {
class Button;
class Label;
}

class PagedPDFToolbar;

class PagedPDFToolbarDelegate {
public:
    virtual ~PagedPDFToolbarDelegate() = default;
    virtual void tappedInToolbarDoneButton(PagedPDFToolbar& toolbar, ui::Button& button) = 0;
    virtual void tappedInToolbarPrintButton(PagedPDFToolbar& toolbar, ui::Button& button) = 0;
    virtual void tappedInToolbarEmailButton(PagedPDFToolbar& toolbar, ui::Button& button) = 0;
    virtual void tappedInToolbarShareButton(PagedPDFToolbar& toolbar, ui::Button& button) = 0;
};

// The PDF viewer's top bar: the back button, then from the right mail (when mail can go and the
// file is under 50 MB), print (when there is no password and printing is available) and share,
// and the file's name between them. Fades out and in on request.
class PagedPDFToolbar : public PagedPDFToolbarView {
public:
    static constexpr std::uintmax_t kMailSizeLimit = 52'428'800;

    PagedPDFToolbar(gfx::Rect frame, const std::shared_ptr<media::PagedPDFDocument>& document);
    static std::shared_ptr<PagedPDFToolbar> make(gfx::Rect frame, const std::shared_ptr<media::PagedPDFDocument>& document);

    void setDelegate(std::weak_ptr<PagedPDFToolbarDelegate> delegate) { m_delegate = std::move(delegate); }
    void hideToolbar();
    void showToolbar();

    void doneButtonTapped(ui::Button& button);
    void emailButtonTapped(ui::Button& button);
    void printButtonTapped(ui::Button& button);
    void shareButtonTapped(ui::Button& button);

    std::shared_ptr<ui::Button> backButton() const { return m_back; }
    std::shared_ptr<ui::Button> emailButton() const { return m_email; }
    std::shared_ptr<ui::Button> printButton() const { return m_print; }
    std::shared_ptr<ui::Button> shareButton() const { return m_share; }
    std::shared_ptr<ui::Label> titleLabel() const { return m_title; }

private:
    void build(const media::PagedPDFDocument& document);

    std::weak_ptr<PagedPDFToolbarDelegate> m_delegate;
    std::shared_ptr<ui::Button> m_back;
    std::shared_ptr<ui::Button> m_email;
    std::shared_ptr<ui::Button> m_print;
    std::shared_ptr<ui::Button> m_share;
    std::shared_ptr<ui::Label> m_title;
};

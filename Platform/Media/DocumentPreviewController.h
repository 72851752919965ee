#pragma once

#include "Platform/Media/PresentationView.h"
#include "Platform/UI/ViewController.h"

#include <filesystem>
#include <memory>

namespace ui {
class Button;
class Label;
}
namespace services {
class DocumentInteractionController;
}

namespace media {

// The desktop's preview of a file, shown modally: a PDF or office document page by page, an image,
// or else the file's name, type and size; Done closes it (the document interaction delegate hears
// of it) and Open with shows the open-in menu.
class DocumentPreviewController : public ui::ViewController, public PresentationViewDelegate {
public:
    explicit DocumentPreviewController(std::shared_ptr<services::DocumentInteractionController> document);

    // Presents the preview of the controller's file over a screen.
    static std::shared_ptr<DocumentPreviewController> presentPreview(
        const std::shared_ptr<services::DocumentInteractionController>& document, ui::ViewController& over, bool animated);

    void viewDidLoad() override;
    void done();
    void openIn();

    enum class Kind { Pages, Image, Details };
    Kind kind() const { return m_kind; }
    std::shared_ptr<PresentationView> pagesView() const { return m_pages; }
    std::shared_ptr<ui::Label> titleLabel() const { return m_title; }
    std::vector<std::string> detailTexts() const;

    static constexpr gfx::Rect kOpenInButton{904, 5, 110, 34};

private:
    std::shared_ptr<services::DocumentInteractionController> m_document;
    Kind m_kind = Kind::Details;
    std::shared_ptr<PresentationView> m_pages;
    std::shared_ptr<ui::Label> m_title;
    std::vector<std::shared_ptr<ui::Label>> m_details;
};

}

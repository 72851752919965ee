/*
 * Builds a full-screen modal preview of one document and picks what to show from its content type.
 * viewDidLoad() lays out the top bar first, then takes one of three branches: a page view, an
 * image, or three centred labels. Done and Open with reach back through weak pointers to done()
 * and openIn(), which use the document's delegate and its open-in menu.
 */
#include "Platform/Media/DocumentPreviewController.h"

#include "Platform/Graphics/Image.h"
#include "Platform/Services/DocumentInteractionController.h"
#include "Platform/Services/ServiceTexts.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"

#include <gio/gio.h>

#include <cstdio>

namespace media {

namespace {

bool startsWith(const std::string& text, const char* prefix)
{
    // With position 0, rfind can match only at the start, so a mismatch does not search the rest
    // of the text.
    return text.rfind(prefix, 0) == 0;
}

// Units step at 1024, the larger tested first: 1023 gives "1023 bytes", 1536 gives "1.5 KB" and
// 1048576 gives "1.0 MB".
std::string sizeText(std::uintmax_t bytes)
{
    char text[64];
    if (bytes >= 1024 * 1024)
        std::snprintf(text, sizeof text, "%.1f MB", double(bytes) / (1024 * 1024));
    else if (bytes >= 1024)
        std::snprintf(text, sizeof text, "%.1f KB", double(bytes) / 1024);
    else
        std::snprintf(text, sizeof text, "%ju bytes", bytes);
    return text;
}

std::string typeDescription(const std::string& type)
{
    if (type.empty())
        return services::ServiceTexts::text("UNKNOWNTYPE", "Unknown type");
    // GLib returns a newly allocated string, so it is copied and then freed; g_free() accepts
    // null, which covers the fallback to the raw type.
    gchar* description = g_content_type_get_description(type.c_str());
    std::string text = description ? description : type;
    g_free(description);
    return text;
}

}

DocumentPreviewController::DocumentPreviewController(std::shared_ptr<services::DocumentInteractionController> document)
    : m_document(std::move(document))
{
    setModalPresentationStyle(ui::ModalPresentationStyle::FullScreen);
}

std::shared_ptr<DocumentPreviewController> DocumentPreviewController::presentPreview(
    const std::shared_ptr<services::DocumentInteractionController>& document, ui::ViewController& over, bool animated)
{
    if (!document)
        return nullptr;
    auto preview = std::make_shared<DocumentPreviewController>(document);
    over.presentViewController(preview, animated);
    return preview;
}

void DocumentPreviewController::viewDidLoad()
{
    auto root = view();
    root->setBackgroundColor(gfx::Color::rgb255(236, 238, 241));
    gfx::Rect area = root->bounds();

    auto bar = std::make_shared<ui::View>(gfx::Rect{0, 0, area.width(), 44});
    bar->setBackgroundColor(gfx::Color::rgb255(247, 247, 247));
    bar->setAutoresizingMask(ui::FlexibleWidth);
    root->addSubview(bar);
    // The buttons sit in this controller's own view, so their actions hold it weakly; a strong
    // capture could keep it alive through its own buttons. sharedFromThis() needs the controller
    // to be held by a shared_ptr already, as presentPreview() does.
    std::weak_ptr<DocumentPreviewController> weak = std::static_pointer_cast<DocumentPreviewController>(sharedFromThis());
    auto done = std::make_shared<ui::Button>(gfx::Rect{10, 5, 80, 34});
    done->setTitle(services::ServiceTexts::text("DONE", "Done"), ui::StateNormal);
    done->setTitleColor(gfx::Color::rgb255(0, 122, 255), ui::StateNormal);
    done->titleLabel()->setFont(gfx::Font::boldSystemFont(17));
    done->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->done();
    });
    bar->addSubview(done);
    // The bar starts at the root view's origin, so kOpenInButton is the same place in both;
    // openIn() passes it as a rect in view(). Moving the bar would part the menu from the button.
    auto openIn = std::make_shared<ui::Button>(kOpenInButton);
    openIn->setTitle(services::ServiceTexts::text("OPENWITH", "Open with"), ui::StateNormal);
    openIn->setTitleColor(gfx::Color::rgb255(0, 122, 255), ui::StateNormal);
    openIn->addAction(ui::TouchUpInside, [weak](ui::Control&) {
        if (auto self = weak.lock())
            self->openIn();
    });
    bar->addSubview(openIn);
    // The 220 is 100 on the left and 120 on the right: at a width of 1024 the title runs from 100
    // to 904, where the Open with button begins.
    m_title = std::make_shared<ui::Label>(gfx::Rect{100, 0, area.width() - 220, 44});
    m_title->setText(m_document->name());
    m_title->setFont(gfx::Font::boldSystemFont(17));
    m_title->setTextAlignment(ui::TextAlignment::Center);
    m_title->setBackgroundColor(gfx::Color::clear());
    bar->addSubview(m_title);

    gfx::Rect content{0, 44, area.width(), area.height() - 44};
    const std::string& type = m_document->contentType();
    // These are prefix matches, so the whole "application/vnd." branch goes to the page view, for
    // example application/vnd.ms-excel.
    bool office = startsWith(type, "application/vnd.") || startsWith(type, "application/msword")
        || startsWith(type, "application/x-iwork") || startsWith(type, "application/rtf");
    if (type == "application/pdf" || office) {
        m_kind = Kind::Pages;
        m_pages = std::make_shared<PresentationView>(content);
        m_pages->setDelegate(weak);
        root->addSubview(m_pages);
        m_pages->loadFile(m_document->url());
        return;
    }
    if (startsWith(type, "image/")) {
        // The kind is set only once the image has loaded; a file that cannot be read as an image
        // falls through to the details below.
        if (auto image = gfx::Image::load(m_document->url())) {
            m_kind = Kind::Image;
            auto picture = std::make_shared<ui::ImageView>(content);
            picture->setContentMode(ui::ContentMode::ScaleAspectFit);
            picture->setImage(image);
            root->addSubview(picture);
            return;
        }
    }
    m_kind = Kind::Details;
    // The error_code overload does not throw when the size cannot be read; the third label is then
    // left empty but still added.
    std::error_code error;
    auto bytes = std::filesystem::file_size(m_document->url(), error);
    const std::string lines[] = {m_document->name(), typeDescription(type), error ? std::string() : sizeText(bytes)};
    // With a content area 724 high starting at 44, the first label is at 44 + 362 - 60 = 346, the
    // next at 386 and 426.
    double y = content.y() + content.height() / 2 - 60;
    for (const auto& text : lines) {
        auto label = std::make_shared<ui::Label>(gfx::Rect{40, y, area.width() - 80, 36});
        label->setText(text);
        label->setTextAlignment(ui::TextAlignment::Center);
        // m_details is empty only for the first label, so the name alone is bold and black;
        // push_back must stay after these tests.
        label->setFont(m_details.empty() ? gfx::Font::boldSystemFont(22) : gfx::Font::systemFont(17));
        label->setTextColor(m_details.empty() ? gfx::Color::black() : gfx::Color::darkGray());
        label->setBackgroundColor(gfx::Color::clear());
        root->addSubview(label);
        m_details.push_back(label);
        y += 40;
    }
}

// Gives name, type and size in that order, or nothing when pages or an image are shown.
std::vector<std::string> DocumentPreviewController::detailTexts() const
{
    std::vector<std::string> texts;
    for (const auto& label : m_details)
        texts.push_back(label->text());
    return texts;
}

void DocumentPreviewController::done()
{
    // The closure owns the document, so it can still be told of the end if this controller is gone
    // by then. The delegate is looked up when the closure runs, not when Done is pressed.
    auto document = m_document;
    dismissViewController(true, [document] {
        if (auto delegate = document->delegate())
            delegate->documentInteractionControllerDidEndPreview(*document);
    });
}

void DocumentPreviewController::openIn()
{
    (void)m_document->presentOpenInMenuFromRect(kOpenInButton, view(), true);
}

}

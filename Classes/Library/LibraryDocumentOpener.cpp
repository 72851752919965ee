#include "Classes/Library/LibraryDocumentOpener.h"

#include "Classes/Services/Language.h"

#include "Platform/Services/DocumentInteractionController.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/ViewController.h"

std::shared_ptr<services::DocumentInteractionController> LibraryDocumentOpener::handOver(
    ui::ViewController& screen, const std::filesystem::path& path, const std::string& name, const std::string& alertKey,
    const std::weak_ptr<services::DocumentInteractionControllerDelegate>& delegate)
{
    auto document = services::DocumentInteractionController::interactionControllerWithURL(path);
    document->setName(name);
    document->setDelegate(delegate);
    if (document->presentOpenInMenuFromRect(kOpenInRect, screen.view(), true))
        return document;
    auto box = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), Language::stringWithName(alertKey),
                                               std::weak_ptr<ui::AlertViewDelegate>{}, Language::stringWithName("OK"));
    box->show();
    return nullptr;
}

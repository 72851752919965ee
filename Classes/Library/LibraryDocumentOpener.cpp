/*
 * Puts a library document in front of the user, either in a viewer pushed on the root navigation
 * controller or through a preview and an open-in menu for another application. The functions keep
 * nothing between calls: the document controller or presentation viewer goes back to the caller,
 * who holds it as long as it is needed. A viewer gets its file and delegate before it is pushed,
 * so it is complete when its view loads.
 */
#include "Classes/Library/LibraryDocumentOpener.h"

#include "Classes/Library/PPTLoadingViewController.h"
#include "Classes/Library/PagedPDFViewController.h"
#include "Core/KalvoriaApplication.h"
#include "Core/Language.h"

#include "Platform/Media/DocumentPreviewController.h"
#include "Platform/Media/PagedPDFDocument.h"
#include "Platform/Services/DocumentInteractionController.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/NavigationController.h"
#include "Platform/UI/ViewController.h"
#include "Platform/UI/Window.h"

namespace {

void notice(const std::string& key)
{
    auto box = std::make_shared<ui::AlertView>(Language::stringWithName("NOTIFICATION"), Language::stringWithName(key),
                                               std::weak_ptr<ui::AlertViewDelegate>{}, Language::stringWithName("OK"));
    box->show();
}

}

std::shared_ptr<services::DocumentInteractionController> LibraryDocumentOpener::handOver(
    ui::ViewController& screen, const std::filesystem::path& path, const std::string& name, const std::string& alertKey,
    const std::weak_ptr<services::DocumentInteractionControllerDelegate>& delegate)
{
    auto document = services::DocumentInteractionController::interactionControllerWithURL(path);
    document->setName(name);
    // The delegate is set before anything is presented, so that it can hear the preview as well as
    // the menu.
    document->setDelegate(delegate);
    (void)media::DocumentPreviewController::presentPreview(document, screen, true);
    // The menu alone decides the answer; whether the preview came up is not looked at.
    if (document->presentOpenInMenuFromRect(kOpenInRect, screen.view(), true))
        return document;
    notice(alertKey);
    return nullptr;
}

std::shared_ptr<ui::NavigationController> LibraryDocumentOpener::rootNavigation()
{
    auto application = KalvoriaApplication::shared();
    auto window = application ? application->window() : nullptr;
    // Null when there is no application or window yet, or when the root is another kind of
    // controller; both open functions test for it before they push.
    return window ? std::dynamic_pointer_cast<ui::NavigationController>(window->rootViewController()) : nullptr;
}

bool LibraryDocumentOpener::openPdf(const std::filesystem::path& path, const std::weak_ptr<PagedPDFViewControllerDelegate>& delegate)
{
    // Opening the document comes before any viewer is made, so a file that fails leaves the
    // navigation stack as it was.
    auto document = media::PagedPDFDocument::withDocumentFilePath(path);
    if (!document) {
        notice("THEFILEISCORRUPTED");
        return false;
    }
    auto viewer = PagedPDFViewController::initWithPagedPDFDocument(document);
    viewer->setDelegate(delegate);
    if (auto navigation = rootNavigation())
        navigation->pushViewController(viewer, true);
    return true;
}

std::shared_ptr<ui::ViewController> LibraryDocumentOpener::openPresentation(const std::string& name, const std::filesystem::path& path)
{
    auto viewer = std::make_shared<PPTLoadingViewController>();
    viewer->setFileName(name);
    viewer->setFilePath(path);
    if (auto navigation = rootNavigation())
        navigation->pushViewController(viewer, true);
    return viewer;
}

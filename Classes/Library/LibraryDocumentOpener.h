#pragma once

#include "Classes/Library/LibraryOpenDecision.h"

#include <filesystem>
#include <memory>
#include <string>

namespace services {
class DocumentInteractionController;
class DocumentInteractionControllerDelegate;
}
class PagedPDFViewControllerDelegate;
namespace ui {
class NavigationController;
class ViewController;
}

// Opens a current library document the way its decision says; the one place the grid and the
// related-files pop-up share for it.
class LibraryDocumentOpener {
public:
    // The rectangle of the screen's view the open-in menu comes from.
    static constexpr gfx::Rect kOpenInRect {500, -200, 200, 200};

    // Hands the file to another application: its open-in menu, which never offers a file that
    // calls a program; the alert of `alertKey` when no application takes it. Answers the
    // controller to keep while its menu shows, none after the alert.
    static std::shared_ptr<services::DocumentInteractionController> handOver(
        ui::ViewController& screen, const std::filesystem::path& path, const std::string& name, const std::string& alertKey,
        const std::weak_ptr<services::DocumentInteractionControllerDelegate>& delegate);
    // The paged PDF viewer pushed on the window's root navigation controller; false, with the
    // alert "THEFILEISCORRUPTED", for a file that does not open as a PDF without a password.
    static bool openPdf(const std::filesystem::path& path, const std::weak_ptr<PagedPDFViewControllerDelegate>& delegate);
    // The presentation viewer pushed on the window's root navigation controller.
    static std::shared_ptr<ui::ViewController> openPresentation(const std::string& name, const std::filesystem::path& path);
    static std::shared_ptr<ui::NavigationController> rootNavigation();
};

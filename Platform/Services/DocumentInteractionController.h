#pragma once

#include "Platform/Graphics/Rect.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class PopoverController;
class PopoverControllerDelegate;
class View;
}

namespace services {

class DocumentInteractionController;

class DocumentInteractionControllerDelegate {
public:
    virtual ~DocumentInteractionControllerDelegate() = default;
    virtual void documentInteractionControllerDidDismissOpenInMenu(DocumentInteractionController&) { }
    virtual void documentInteractionControllerDidEndPreview(DocumentInteractionController&) { }
};

// An application of the desktop that opens a type of file.
struct OpenInApplication {
    std::string id;
    std::string name;
};

// Hands a file to another application of the desktop ("open in"). The file's type comes from the
// MIME database by name and by content; a file that either calls a program, script, desktop entry
// or library is never offered. The applications registered for the type are listed in a popover
// from a rect; the one chosen is started through GIO with the file as its argument.
//
// Rules: main thread only; the delegate is held weakly; a visible menu keeps its controller alive.
class DocumentInteractionController : public std::enable_shared_from_this<DocumentInteractionController> {
    struct Key { };

public:
    explicit DocumentInteractionController(Key, std::filesystem::path file);
    ~DocumentInteractionController();

    static std::shared_ptr<DocumentInteractionController> interactionControllerWithURL(std::filesystem::path file);

    const std::filesystem::path& url() const { return m_file; }
    const std::string& name() const { return m_name; }
    void setName(std::string name) { m_name = std::move(name); }
    void setDelegate(std::weak_ptr<DocumentInteractionControllerDelegate> delegate) { m_delegate = std::move(delegate); }
    std::shared_ptr<DocumentInteractionControllerDelegate> delegate() const { return m_delegate.lock(); }
    // The MIME type found for the file; empty when it is refused or unknown.
    const std::string& contentType() const { return m_type; }
    bool isRefused() const { return m_refused; }

    // The applications that open the file's type; none for a refused file.
    std::vector<OpenInApplication> applications() const;
    // False, and nothing shown, when no application takes the file.
    bool presentOpenInMenuFromRect(gfx::Rect rect, const std::shared_ptr<ui::View>& view, bool animated);
    void dismissMenuAnimated(bool animated);
    bool isMenuVisible() const;
    std::shared_ptr<ui::PopoverController> menuPopover() const { return m_popover; }

    // Starts the application with the file; false when it cannot be started (logged).
    bool openWith(const std::string& applicationId);
    // Called by the menu when a tap outside closes it.
    void menuDismissed();

private:
    std::filesystem::path m_file;
    std::string m_name;
    std::string m_type;
    bool m_refused = false;
    std::weak_ptr<DocumentInteractionControllerDelegate> m_delegate;
    std::shared_ptr<ui::PopoverController> m_popover;
    std::shared_ptr<ui::PopoverControllerDelegate> m_popoverDelegate;
};

}

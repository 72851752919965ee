/*
 * Settles at construction whether a file may be handed on, then lists, shows and starts the
 * applications registered for its type. applications() feeds the popover menu, and openWith()
 * looks the chosen id up again before launching. m_popover and m_popoverDelegate live and end
 * together. A menu closes either through dismissMenuAnimated(), called by code, or through
 * menuDismissed(), reached from the popover's own callback; both clear that state before telling
 * the delegate.
 */
#include "Platform/Services/DocumentInteractionController.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Services/ContentType.h"
#include "Platform/Services/OpenInMenuViewController.h"
#include "Platform/UI/PopoverController.h"

#include <gio/gio.h>

namespace services {

namespace {

// Passes the popover's dismissal on to the controller. The owner is held weakly because the
// controller holds this object in m_popoverDelegate, and a strong pointer back would keep both
// alive for good.
class MenuPopoverDelegate final : public ui::PopoverControllerDelegate {
public:
    explicit MenuPopoverDelegate(std::weak_ptr<DocumentInteractionController> owner) : m_owner(std::move(owner)) { }
    void popoverControllerDidDismissPopover(ui::PopoverController&) override
    {
        if (auto owner = m_owner.lock())
            owner->menuDismissed();
    }

private:
    std::weak_ptr<DocumentInteractionController> m_owner;
};

}

DocumentInteractionController::DocumentInteractionController(Key, std::filesystem::path file)
    : m_file(std::move(file)), m_name(m_file.filename().string())
{
    ContentType type = ContentType::ofFile(m_file);
    m_refused = type.executable;
    // For a refused file m_type stays empty.
    if (!m_refused)
        m_type = type.type;
}

DocumentInteractionController::~DocumentInteractionController() = default;

std::shared_ptr<DocumentInteractionController> DocumentInteractionController::interactionControllerWithURL(std::filesystem::path file)
{
    // Shared ownership is required, since presenting the menu calls weak_from_this().
    return std::make_shared<DocumentInteractionController>(Key{}, std::move(file));
}

std::vector<OpenInApplication> DocumentInteractionController::applications() const
{
    std::vector<OpenInApplication> found;
    if (m_refused || m_type.empty())
        return found;
    GList* all = g_app_info_get_all_for_type(m_type.c_str());
    for (GList* item = all; item; item = item->next) {
        auto* info = G_APP_INFO(item->data);
        const char* id = g_app_info_get_id(info);
        const char* name = g_app_info_get_display_name(info);
        // An entry without an id is dropped because openWith() finds applications by id;
        // should_show leaves out those the desktop hides. The strings belong to the info object,
        // so they are copied before the list is freed.
        if (id && name && g_app_info_should_show(info))
            found.push_back({id, name});
    }
    g_list_free_full(all, g_object_unref);
    return found;
}

bool DocumentInteractionController::presentOpenInMenuFromRect(gfx::Rect rect, const std::shared_ptr<ui::View>& view,
                                                              bool animated)
{
    if (!view)
        return false;
    // The search comes before the old menu is closed, so a call that finds no application leaves a
    // menu already on screen untouched.
    auto found = applications();
    if (found.empty())
        return false;
    // A menu still visible is closed first, and the delegate hears of that dismissal before the
    // new one appears.
    dismissMenuAnimated(false);
    auto menu = std::make_shared<OpenInMenuViewController>(weak_from_this(), std::move(found));
    m_popover = std::make_shared<ui::PopoverController>(menu);
    m_popover->setPopoverContentSize(menu->preferredSize());
    auto delegate = std::make_shared<MenuPopoverDelegate>(weak_from_this());
    m_popoverDelegate = delegate;
    m_popover->setDelegate(delegate);
    m_popover->presentPopoverFromRect(rect, view, ui::PopoverArrowAny, animated);
    return true;
}

bool DocumentInteractionController::isMenuVisible() const
{
    return m_popover && m_popover->isPopoverVisible();
}

void DocumentInteractionController::dismissMenuAnimated(bool animated)
{
    // Moving the popover out first makes isMenuVisible() answer false during the callbacks below,
    // and a menu that the delegate presents from its callback is not cleared afterwards. When no
    // menu is visible the delegate hears nothing.
    auto popover = std::move(m_popover);
    m_popoverDelegate.reset();
    if (popover && popover->isPopoverVisible()) {
        popover->dismissPopoverAnimated(animated);
        if (auto delegate = m_delegate.lock())
            delegate->documentInteractionControllerDidDismissOpenInMenu(*this);
    }
}

void DocumentInteractionController::menuDismissed()
{
    m_popover.reset();
    m_popoverDelegate.reset();
    if (auto delegate = m_delegate.lock())
        delegate->documentInteractionControllerDidDismissOpenInMenu(*this);
}

bool DocumentInteractionController::openWith(const std::string& applicationId)
{
    if (m_refused || m_type.empty())
        return false;
    // Only an application that is registered for the file's type is started.
    GAppInfo* chosen = nullptr;
    GList* all = g_app_info_get_all_for_type(m_type.c_str());
    for (GList* item = all; item && !chosen; item = item->next) {
        const char* id = g_app_info_get_id(G_APP_INFO(item->data));
        // The extra reference keeps the chosen application alive when the list and its own
        // references are freed below.
        if (id && applicationId == id)
            chosen = G_APP_INFO(g_object_ref(item->data));
    }
    g_list_free_full(all, g_object_unref);
    if (!chosen) {
        core::Log::printf("Open in: %s does not open %s", applicationId.c_str(), m_type.c_str());
        return false;
    }
    GFile* file = g_file_new_for_path(m_file.c_str());
    // GIO takes a list of files; this one-node list lives on the stack, so only the GFile inside
    // it needs releasing.
    GList files = {file, nullptr, nullptr};
    GError* error = nullptr;
    bool launched = g_app_info_launch(chosen, &files, nullptr, &error);
    if (!launched) {
        core::Log::printf("Open in: %s did not start: %s", applicationId.c_str(), error ? error->message : "unknown error");
        g_clear_error(&error);
    }
    g_object_unref(file);
    g_object_unref(chosen);
    return launched;
}

}

/*
 * Hands touches up the responder chain by default and keeps track of the one first responder.
 * becomeFirstResponder asks the current holder to resign, takes over the shared reference and then
 * tells the window, so a direct hand-over gives one notice.
 */
#include "Platform/UI/Responder.h"

#include "Platform/UI/Window.h"

namespace ui {

namespace {
// Weak, so a responder destroyed while it is first simply leaves none.
std::weak_ptr<Responder> g_firstResponder;
// While first-responder status moves straight from one responder to another, the keyboard stays.
int g_transfers = 0;
}

void Responder::touchesBegan(const TouchList& touches, const Event& event)
{
    if (auto next = nextResponder())
        next->touchesBegan(touches, event);
}

void Responder::touchesMoved(const TouchList& touches, const Event& event)
{
    if (auto next = nextResponder())
        next->touchesMoved(touches, event);
}

void Responder::touchesEnded(const TouchList& touches, const Event& event)
{
    if (auto next = nextResponder())
        next->touchesEnded(touches, event);
}

void Responder::touchesCancelled(const TouchList& touches, const Event& event)
{
    if (auto next = nextResponder())
        next->touchesCancelled(touches, event);
}

bool Responder::isFirstResponder() const
{
    return g_firstResponder.lock().get() == this;
}

bool Responder::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!canBecomeFirstResponder())
        return false;
    if (auto current = g_firstResponder.lock()) {
        // Raised around this call alone, so that the resigning side leaves the notice to the code
        // below. A count rather than a flag lets hand-overs nest.
        ++g_transfers;
        bool resigned = current->resignFirstResponder();
        --g_transfers;
        if (!resigned)
            return false;
    }
    g_firstResponder = weak_from_this();
    didBecomeFirstResponder();
    Window::firstResponderChanged();
    return true;
}

bool Responder::resignFirstResponder()
{
    if (!isFirstResponder())
        return true;
    // Cleared before the hook, in which isFirstResponder is then already false.
    g_firstResponder.reset();
    didResignFirstResponder();
    if (g_transfers == 0)
        Window::firstResponderChanged();
    return true;
}

std::shared_ptr<Responder> Responder::currentFirstResponder()
{
    return g_firstResponder.lock();
}

}

/*
 * Forwards injected input straight to the window and returns its rendered image, keeping no state
 * of its own beyond a frame count.
 */
#include "Platform/UI/HeadlessPresenter.h"

#include "Platform/UI/Window.h"

namespace ui {

HeadlessPresenter::HeadlessPresenter(std::shared_ptr<Window> window) : m_window(std::move(window))
{
    // The window must not be null, as it is used at once.
    m_window->makeKeyAndVisible();
}

void HeadlessPresenter::touch(int identifier, TouchPhase phase, gfx::Point location)
{
    m_window->sendTouch(identifier, phase, location);
}

void HeadlessPresenter::key(Key key)
{
    m_window->sendKey(key);
}

void HeadlessPresenter::text(const std::string& text)
{
    m_window->sendText(text);
}

void HeadlessPresenter::markedText(const std::string& text)
{
    m_window->sendMarkedText(text);
}

std::shared_ptr<gfx::Image> HeadlessPresenter::render(bool force)
{
    // With nothing to redraw, the previous image is returned and the frame count stays unchanged.
    if (!force && !m_window->needsRender())
        return m_window->lastRender();
    ++m_frames;
    return m_window->render();
}

}

#pragma once

#include "Platform/UI/TextInput.h"
#include "Platform/UI/Touch.h"

#include <memory>
#include <string>

namespace gfx {
class Image;
}

namespace ui {

class Window;

// Shows a window without a display: events are injected as calls, and rendering goes into an
// offscreen image. Every test runs the UI through one of these (usually via the test driver).
class HeadlessPresenter {
public:
    explicit HeadlessPresenter(std::shared_ptr<Window> window);

    Window& window() const { return *m_window; }
    const std::shared_ptr<Window>& sharedWindow() const { return m_window; }

    void touch(int identifier, TouchPhase phase, gfx::Point location);
    void key(Key key);
    void text(const std::string& text);
    void markedText(const std::string& text);

    // Renders when something changed since the last frame (or always with force).
    std::shared_ptr<gfx::Image> render(bool force = true);
    size_t framesRendered() const { return m_frames; }

private:
    std::shared_ptr<Window> m_window;
    size_t m_frames = 0;
};

}

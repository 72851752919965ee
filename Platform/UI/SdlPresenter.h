#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace ui {

class Window;

// Shows the window in a real desktop window through SDL2: resizable, the content scaled to fit
// and centred. It opens at the size the user gave it last time (kept in the user defaults), or
// else at the largest size of the content's aspect up to the content's own, either within the
// display's usable area with the window's borders. The mouse acts as one finger, touch screens give real touches, the
// wheel scrolls what is under the pointer, keys and the input method's text and composition go to
// the window as a physical keyboard's, and the desktop's clipboard serves copy and paste. Ctrl+Q
// and the window's close ask to end (onQuitRequest); a signal (SIGINT, SIGTERM) ends at once. It
// drives the main run loop: between events it runs what is due, and redraws only when the window
// changed or animates.
class SdlPresenter {
public:
    // An empty title names the window after the application (AppIdentity).
    explicit SdlPresenter(std::shared_ptr<Window> window, std::string title = {});
    ~SdlPresenter();
    SdlPresenter(const SdlPresenter&) = delete;
    SdlPresenter& operator=(const SdlPresenter&) = delete;

    // A message box of the desktop that waits for its answer; false when no display shows it.
    static bool showErrorBox(const std::string& title, const std::string& message);

    // A window's inner size in desktop pixels.
    struct WindowSize {
        int width = 0;
        int height = 0;
        bool operator==(const WindowSize&) const = default;
    };
    // The user defaults that keep the size the user gave the window.
    static constexpr const char* kWidthDefault = "WindowWidth";
    static constexpr const char* kHeightDefault = "WindowHeight";
    // The size to open at for a content of that size in a room of that size (the usable area less
    // the borders): the remembered size, or the largest of the content's aspect and at most the
    // content's own; never larger than the room.
    static WindowSize startSize(WindowSize content, WindowSize room, std::optional<WindowSize> remembered);

    [[nodiscard]] bool open(std::string* error = nullptr);
    void close();
    bool isOpen() const { return m_sdlWindow != nullptr; }

    // Runs until the desktop window is closed or quit() is called; returns 0.
    int run();
    // One round: waits up to maxWait seconds for an event or due work, handles it, redraws if needed.
    void pumpOnce(double maxWait);
    void quit() { m_running = false; }
    bool isRunning() const { return m_running; }
    size_t framesPresented() const { return m_frames; }
    // The text-input rectangle last given to SDL, in desktop window pixels; none while no text
    // input is focused.
    struct TextInputRect {
        int x = 0, y = 0, w = 0, h = 0;
    };
    std::optional<TextInputRect> textInputRect() const { return m_textInputRect; }

    // The desktop's counterpart of an application leaving and re-entering the foreground: the
    // window is minimised, then restored.
    std::function<void()> onDidEnterBackground;
    std::function<void()> onWillEnterForeground;
    // The user asks to end: the handler calls quit() when the application may end. Without one
    // the presenter ends at once.
    std::function<void()> onQuitRequest;

private:
    void handle(const SDL_Event& event);
    void requestQuit();
    void present();
    void followTextInput();
    // Sizes and places the window within the display's usable area with the borders the window
    // manager reported; again when it reports other borders, until the user gives it a size.
    void fitToScreen();
    void rememberUserSize(WindowSize size);
    // Where the content lies in the desktop window: its scale and the offset of its corner.
    struct Fit {
        double scale = 1;
        double x = 0;
        double y = 0;
    };
    std::optional<Fit> fit() const;
    bool toWindowPoint(double x, double y, double& outX, double& outY) const;

    std::shared_ptr<Window> m_window;
    std::string m_title;
    SDL_Window* m_sdlWindow = nullptr;
    SDL_Renderer* m_renderer = nullptr;
    SDL_Texture* m_texture = nullptr;
    int m_textureWidth = 0;
    int m_textureHeight = 0;
    bool m_running = false;
    bool m_mouseDown = false;
    bool m_ownsVideo = false;
    bool m_inBackground = false;
    size_t m_frames = 0;
    double m_lastPresent = -1;
    unsigned m_wakeEvent = 0;
    std::optional<TextInputRect> m_textInputRect;
    WindowSize m_requested;
    std::optional<int> m_fittedBorders;
    bool m_userSized = false;
};

}

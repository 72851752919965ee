/*
 * Shows a Window inside a resizable SDL window and feeds SDL input back to it. After open has set
 * up the window, renderer, wake handler and clipboard, run repeats pumpOnce: wait for events, let
 * handle turn them into touches, scrolls, keys and text, run the main run loop, then present the
 * rendered image if something changed. The content keeps its proportions and is centred; fit holds
 * that mapping for pointer input and the caret. A failed window or renderer creation, the end of
 * run and the destructor lead to close.
 */
#include "Platform/UI/SdlPresenter.h"

#include "Platform/Foundation/AppIdentity.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/Window.h"

#include <SDL.h>
#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Finger ids are mapped in handle to start at 1, which leaves 0 to the mouse.
constexpr int kMouseTouch = 0;
// Seconds. The longest wait that run allows; pending events, due work and animation end it sooner.
constexpr double kIdleWait = 0.25;
constexpr double kFrameWait = 1.0 / 60;

// Points scrolled by one notch of a mouse wheel.
constexpr double kWheelStep = 40;

// Tests Ctrl first, then Shift, then the bare key, so Ctrl+Shift+Insert copies. A Ctrl combination
// without a case of its own falls through: Ctrl+Left is still Left. Ctrl together with Alt is not
// taken as Ctrl, since AltGr can arrive as that pair while typing characters. An empty result
// means the key is no editing command.
std::optional<Key> keyFor(SDL_Keycode code, Uint16 modifiers)
{
    bool control = (modifiers & KMOD_CTRL) != 0 && (modifiers & KMOD_ALT) == 0;
    if (control) {
        switch (code) {
        case SDLK_a:
            return Key::SelectAll;
        case SDLK_c:
        case SDLK_INSERT:
            return Key::Copy;
        case SDLK_x:
            return Key::Cut;
        case SDLK_v:
            return Key::Paste;
        default:
            break;
        }
    }
    if ((modifiers & KMOD_SHIFT) != 0) {
        if (code == SDLK_INSERT)
            return Key::Paste;
        if (code == SDLK_DELETE)
            return Key::Cut;
    }
    switch (code) {
    case SDLK_BACKSPACE:
        return Key::Backspace;
    case SDLK_DELETE:
        return Key::Delete;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
        return Key::Return;
    case SDLK_TAB:
        return (modifiers & KMOD_SHIFT) != 0 ? Key::BackTab : Key::Tab;
    case SDLK_ESCAPE:
        return Key::Escape;
    case SDLK_LEFT:
        return Key::Left;
    case SDLK_RIGHT:
        return Key::Right;
    case SDLK_UP:
        return Key::Up;
    case SDLK_DOWN:
        return Key::Down;
    case SDLK_HOME:
    case SDLK_KP_7:
        return Key::Home;
    case SDLK_END:
        return Key::End;
    default:
        return std::nullopt;
    }
}

// A width or height of zero or less counts as no remembered size, so startSize falls back to the
// content's own.
std::optional<SdlPresenter::WindowSize> rememberedSize()
{
    auto& defaults = core::UserDefaults::standard();
    SdlPresenter::WindowSize size{int(defaults.integer(SdlPresenter::kWidthDefault)), int(defaults.integer(SdlPresenter::kHeightDefault))};
    if (size.width <= 0 || size.height <= 0)
        return std::nullopt;
    return size;
}

// The display's area that panels and docks leave free, for the display the window is on.
SDL_Rect usableArea(SDL_Window* window)
{
    // SDL reports failure with a negative index; the max below turns that into display 0, which is
    // also used while there is no window.
    int display = window ? SDL_GetWindowDisplayIndex(window) : 0;
    SDL_Rect area{};
    if (SDL_GetDisplayUsableBounds(std::max(display, 0), &area) != 0 || area.w <= 0 || area.h <= 0)
        (void)SDL_GetDisplayBounds(std::max(display, 0), &area);
    return area;
}

}

// A remembered size is clamped on each axis by itself; otherwise the content is shrunk in
// proportion and not enlarged. Content of 400 x 800 in a room of 1000 x 600 gets scale min(1, 2.5,
// 0.75) = 0.75, so 300 x 600. A remembered 1200 x 500 becomes 1000 x 500 in the same room.
SdlPresenter::WindowSize SdlPresenter::startSize(WindowSize content, WindowSize room, std::optional<WindowSize> remembered)
{
    // Subtracting the borders may leave nothing or less, and std::clamp needs an upper bound no
    // smaller than its lower bound of 1.
    room = {std::max(room.width, 1), std::max(room.height, 1)};
    if (remembered)
        return {std::clamp(remembered->width, 1, room.width), std::clamp(remembered->height, 1, room.height)};
    double scale = std::min({1.0, double(room.width) / content.width, double(room.height) / content.height});
    return {std::max(1, int(std::floor(content.width * scale))), std::max(1, int(std::floor(content.height * scale)))};
}

SdlPresenter::SdlPresenter(std::shared_ptr<Window> window, std::string title)
    : m_window(std::move(window)), m_title(title.empty() ? core::AppIdentity::current()->displayName : std::move(title))
{
}

SdlPresenter::~SdlPresenter()
{
    close();
}

// No parent window is passed, so the box can appear before open has made one. True means that the
// box was shown.
bool SdlPresenter::showErrorBox(const std::string& title, const std::string& message)
{
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), message.c_str(), nullptr) == 0;
}

// Opening again while the window exists changes nothing and succeeds. On failure the error text is
// stored if the caller passed a place for it, and whatever was acquired is released.
bool SdlPresenter::open(std::string* error)
{
    if (m_sdlWindow)
        return true;
    // Video that was already running belongs to someone else; m_ownsVideo makes close shut down
    // just what was started here.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            if (error)
                *error = SDL_GetError();
            return false;
        }
        m_ownsVideo = true;
    }
    // The scale quality is read when a texture is created, so it is set before present makes one.
    // Turning off mouse events made from touches keeps a finger from arriving twice, as a finger
    // and as a mouse.
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // The window's close is a question to the application, not the end by itself.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    // The borders are known once the window shows; until then the usable area alone bounds it.
    SDL_Rect usable = usableArea(nullptr);
    WindowSize content{int(m_window->bounds().size.width), int(m_window->bounds().size.height)};
    m_requested = startSize(content, {usable.w, usable.h}, rememberedSize());
    m_sdlWindow = SDL_CreateWindow(m_title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, m_requested.width,
                                   m_requested.height, SDL_WINDOW_RESIZABLE);
    if (!m_sdlWindow) {
        // The text is taken before close, whose SDL calls could replace it.
        if (error)
            *error = SDL_GetError();
        close();
        return false;
    }
    fitToScreen();
    // Any suitable driver is tried first, then the software renderer, so a machine without usable
    // acceleration can still show the window.
    m_renderer = SDL_CreateRenderer(m_sdlWindow, -1, 0);
    if (!m_renderer)
        m_renderer = SDL_CreateRenderer(m_sdlWindow, -1, SDL_RENDERER_SOFTWARE);
    if (!m_renderer) {
        if (error)
            *error = SDL_GetError();
        close();
        return false;
    }
    // The event carries no data and handle ignores it; its arrival ends the wait in pumpOnce, so
    // newly posted run loop work need not sit out the timeout. The handler captures the event
    // number by value and so does not depend on this object.
    m_wakeEvent = SDL_RegisterEvents(1);
    unsigned wake = m_wakeEvent;
    core::RunLoop::main().setWakeHandler([wake] {
        SDL_Event event{};
        event.type = wake;
        SDL_PushEvent(&event);
    });
    Pasteboard::setBackend({[] {
                                std::string text;
                                // SDL allocates this buffer for the caller, so it is copied and
                                // then released with SDL_free.
                                if (char* clipboard = SDL_GetClipboardText()) {
                                    text = clipboard;
                                    SDL_free(clipboard);
                                }
                                return text;
                            },
                            [](const std::string& text) { SDL_SetClipboardText(text.c_str()); }});
    // Typed characters and input method compositions arrive as text events just while text input
    // is on.
    SDL_StartTextInput();
    m_window->makeKeyAndVisible();
    m_window->setNeedsRender();
    m_running = true;
    return true;
}

// Releases in reverse order of creation: the texture belongs to the renderer, and the renderer to
// the window. Each handle is tested and then cleared, so closing twice does no harm and open can
// be called again.
void SdlPresenter::close()
{
    // The global handlers go first, while SDL is still up. A repeated close finds neither window
    // nor renderer and leaves the handlers alone, whoever set them since.
    if (m_sdlWindow || m_renderer) {
        core::RunLoop::main().setWakeHandler({});
        Pasteboard::setBackend({});
    }
    m_textInputRect.reset();
    if (SDL_WasInit(SDL_INIT_VIDEO))
        SDL_StopTextInput();
    if (m_texture)
        SDL_DestroyTexture(m_texture);
    m_texture = nullptr;
    if (m_renderer)
        SDL_DestroyRenderer(m_renderer);
    m_renderer = nullptr;
    if (m_sdlWindow)
        SDL_DestroyWindow(m_sdlWindow);
    m_sdlWindow = nullptr;
    if (m_ownsVideo) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        m_ownsVideo = false;
    }
    m_running = false;
}

// Sizes and centres the window within the usable area, less its borders. It runs from open and
// again on window events, because the borders may become known later; it does the work again when
// their sum has changed.
void SdlPresenter::fitToScreen()
{
    // Once the user has chosen a size, automatic fitting must not override it.
    if (m_userSized)
        return;
    int top = 0, left = 0, bottom = 0, right = 0;
    if (SDL_GetWindowBordersSize(m_sdlWindow, &top, &left, &bottom, &right) != 0)
        top = left = bottom = right = 0;
    int borders = top + left + bottom + right;
    if (m_fittedBorders == borders)
        return;
    m_fittedBorders = borders;
    SDL_Rect usable = usableArea(m_sdlWindow);
    WindowSize room{usable.w - left - right, usable.h - top - bottom};
    WindowSize content{int(m_window->bounds().size.width), int(m_window->bounds().size.height)};
    WindowSize size = startSize(content, room, rememberedSize());
    int w = 0, h = 0;
    SDL_GetWindowSize(m_sdlWindow, &w, &h);
    if (size != WindowSize{w, h}) {
        // Recorded before the call, so that the resize event it causes is recognised in handle as
        // asked for and not stored as the user's choice.
        m_requested = size;
        SDL_SetWindowSize(m_sdlWindow, size.width, size.height);
    }
    // SDL positions the area inside the borders, hence the added left and top. With usable x 0 and
    // width 1000, side borders of 10 and a window 500 wide, the room is 980 and x is 0 + 10 + 240
    // = 250.
    SDL_SetWindowPosition(m_sdlWindow, usable.x + left + (room.width - size.width) / 2, usable.y + top + (room.height - size.height) / 2);
}

// Sets the flag even if the size is already stored, since it also stops fitToScreen; the defaults
// are written just when the size differs.
void SdlPresenter::rememberUserSize(WindowSize size)
{
    m_userSized = true;
    auto& defaults = core::UserDefaults::standard();
    if (rememberedSize() == size)
        return;
    defaults.set(kWidthDefault, std::int64_t(size.width));
    defaults.set(kHeightDefault, std::int64_t(size.height));
}

// The largest scale at which the whole content fits, with the margins that centre it. A 1000 x 800
// window with 200 x 400 content gives scale min(5, 2) = 2, x = (1000 - 400) / 2 = 300 and y = 0.
// Empty when the window has no area.
std::optional<SdlPresenter::Fit> SdlPresenter::fit() const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(m_sdlWindow, &w, &h);
    gfx::Size content = m_window->bounds().size;
    if (w <= 0 || h <= 0)
        return std::nullopt;
    double scale = std::min(double(w) / content.width, double(h) / content.height);
    return Fit{scale, (double(w) - content.width * scale) / 2, (double(h) - content.height * scale) / 2};
}

// Inverts fit: with scale 2 and margins 300 and 0, the SDL point (500, 100) becomes (100, 50). A
// point on the margins gives coordinates outside the content; they are not clamped. On failure the
// outputs stay untouched.
bool SdlPresenter::toWindowPoint(double x, double y, double& outX, double& outY) const
{
    auto f = fit();
    if (!f)
        return false;
    outX = (x - f->x) / f->scale;
    outY = (y - f->y) / f->scale;
    return true;
}

void SdlPresenter::handle(const SDL_Event& event)
{
    double x = 0, y = 0;
    switch (event.type) {
    // This ends the loop at once, while closing the window or pressing Ctrl+Q goes through
    // requestQuit.
    case SDL_QUIT:
        m_running = false;
        break;
    case SDL_WINDOWEVENT:
        if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
            requestQuit();
            break;
        }
        // A size that the window manager reports and that was not asked for is the user's.
        if (event.window.event == SDL_WINDOWEVENT_RESIZED && WindowSize{event.window.data1, event.window.data2} != m_requested)
            rememberUserSize({event.window.data1, event.window.data2});
        else
            fitToScreen();
        // The flag pairs the two callbacks: repeated minimize, restore or show events do not
        // repeat them, and the first show of a new window is no return to the foreground.
        if (event.window.event == SDL_WINDOWEVENT_MINIMIZED && !m_inBackground) {
            m_inBackground = true;
            if (onDidEnterBackground)
                onDidEnterBackground();
        } else if ((event.window.event == SDL_WINDOWEVENT_RESTORED || event.window.event == SDL_WINDOWEVENT_SHOWN) && m_inBackground) {
            m_inBackground = false;
            if (onWillEnterForeground)
                onWillEnterForeground();
        }
        m_window->setNeedsRender();
        break;
    case SDL_MOUSEBUTTONDOWN:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT)
            break;
        // The button counts as down just when Began could be sent, so a later move or release is
        // not forwarded without it.
        if (toWindowPoint(event.button.x, event.button.y, x, y)) {
            m_mouseDown = true;
            m_window->sendTouch(kMouseTouch, TouchPhase::Began, {x, y});
        }
        break;
    case SDL_MOUSEMOTION:
        if (event.motion.which == SDL_TOUCH_MOUSEID || !m_mouseDown)
            break;
        if (toWindowPoint(event.motion.x, event.motion.y, x, y))
            m_window->sendTouch(kMouseTouch, TouchPhase::Moved, {x, y});
        break;
    case SDL_MOUSEBUTTONUP:
        if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT || !m_mouseDown)
            break;
        m_mouseDown = false;
        if (toWindowPoint(event.button.x, event.button.y, x, y))
            m_window->sendTouch(kMouseTouch, TouchPhase::Ended, {x, y});
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // SDL gives finger positions as fractions of the window, so they are multiplied by its
        // size before the mapping.
        int w = 0, h = 0;
        SDL_GetWindowSize(m_sdlWindow, &w, &h);
        if (!toWindowPoint(event.tfinger.x * w, event.tfinger.y * h, x, y))
            break;
        // Brings SDL's 64-bit id into int range and past the mouse's 0: finger 100005 becomes 6.
        int id = int(event.tfinger.fingerId % 100000) + 1;
        TouchPhase phase = event.type == SDL_FINGERDOWN ? TouchPhase::Began
                           : event.type == SDL_FINGERUP ? TouchPhase::Ended
                                                        : TouchPhase::Moved;
        m_window->sendFingerTouch(id, phase, {x, y});
        break;
    }
    case SDL_MOUSEWHEEL: {
        if (event.wheel.which == SDL_TOUCH_MOUSEID)
            break;
        // Touchpads give fractions of a notch; SDL's y grows away from the user, which scrolls
        // the content back.
        double dx = event.wheel.preciseX, dy = event.wheel.preciseY;
        // A flipped direction means that the system has already reversed the values; negating them
        // gives both settings the same sense.
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            dx = -dx;
            dy = -dy;
        }
        // One notch towards the user has y = -1, which becomes +40 points and so makes the offset
        // grow.
        if (toWindowPoint(event.wheel.mouseX, event.wheel.mouseY, x, y))
            m_window->sendScroll({x, y}, {dx * kWheelStep, -dy * kWheelStep});
        break;
    }
    // The quit combination is tested before the editing keys. Any other key without a command
    // still tells the window that a physical keyboard is in use; its characters come separately as
    // SDL_TEXTINPUT.
    case SDL_KEYDOWN:
        if (event.key.keysym.sym == SDLK_q && (event.key.keysym.mod & KMOD_CTRL) && !(event.key.keysym.mod & KMOD_ALT))
            requestQuit();
        else if (auto key = keyFor(event.key.keysym.sym, event.key.keysym.mod))
            m_window->sendPhysicalKey(*key);
        else
            m_window->usePhysicalKeyboard();
        break;
    case SDL_TEXTINPUT:
        // The composition is cleared before the final text goes in, so the marked text does not
        // remain beside it.
        m_window->sendMarkedText("");
        m_window->sendPhysicalText(event.text.text);
        break;
    case SDL_TEXTEDITING:
        // Only the input methods of Chinese and similar scripts compose; plain layouts type directly.
        if (event.edit.text[0] != '\0')
            m_window->setInputLanguage("zh-Hans");
        // An empty text is passed on too: it ends the composition without switching the language.
        m_window->sendMarkedText(event.edit.text);
        break;
    default:
        break;
    }
}

// With a handler installed, the loop goes on until the application itself quits.
void SdlPresenter::requestQuit()
{
    if (onQuitRequest)
        onQuitRequest();
    else
        quit();
}

// Called on each pass of the loop, but SDL hears of the caret just when its rounded rectangle has
// changed. Losing the caret forgets the last one, so the next focus reports it again even at the
// same place.
void SdlPresenter::followTextInput()
{
    // The input method's candidate window opens beside the caret of the focused field.
    std::optional<gfx::Rect> caret = m_window->textInputRect();
    if (!caret) {
        m_textInputRect.reset();
        return;
    }
    auto f = fit();
    if (!f)
        return;
    // Content to window coordinates, the reverse of toWindowPoint: at scale 2 with margins 300 and
    // 0, a caret at (10, 20) lands at (320, 40). A thin caret could round to zero width, hence the
    // minimum of 1.
    SDL_Rect rect{int(std::lround(f->x + caret->origin.x * f->scale)), int(std::lround(f->y + caret->origin.y * f->scale)),
                  std::max(1, int(std::lround(caret->size.width * f->scale))),
                  std::max(1, int(std::lround(caret->size.height * f->scale)))};
    if (m_textInputRect && m_textInputRect->x == rect.x && m_textInputRect->y == rect.y && m_textInputRect->w == rect.w
        && m_textInputRect->h == rect.h)
        return;
    m_textInputRect = TextInputRect{rect.x, rect.y, rect.w, rect.h};
    SDL_SetTextInputRect(&rect);
}

void SdlPresenter::present()
{
    auto image = m_window->render();
    if (!image)
        return;
    cairo_surface_t* surface = image->surface();
    // Cairo requires a flush before its pixels are read directly, or pending drawing could be
    // missing.
    cairo_surface_flush(surface);
    int pw = cairo_image_surface_get_width(surface), ph = cairo_image_surface_get_height(surface);
    // The texture is kept while the image size stays the same. If creation fails it remains null,
    // so the next frame tries again.
    if (!m_texture || pw != m_textureWidth || ph != m_textureHeight) {
        if (m_texture)
            SDL_DestroyTexture(m_texture);
        m_texture = SDL_CreateTexture(m_renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, pw, ph);
        m_textureWidth = pw;
        m_textureHeight = ph;
        if (!m_texture) {
            core::Log::printf("display: cannot create texture: %s", SDL_GetError());
            return;
        }
    }
    // The stride is passed along because cairo may pad its rows.
    SDL_UpdateTexture(m_texture, nullptr, cairo_image_surface_get_data(surface), cairo_image_surface_get_stride(surface));
    int w = 0, h = 0;
    // Output pixels can differ from window units on high-density displays, so the target is
    // computed here and not taken from fit.
    SDL_GetRendererOutputSize(m_renderer, &w, &h);
    gfx::Size content = m_window->bounds().size;
    double scale = std::min(double(w) / content.width, double(h) / content.height);
    SDL_Rect target{int(std::lround((w - content.width * scale) / 2)), int(std::lround((h - content.height * scale) / 2)),
                    int(std::lround(content.width * scale)), int(std::lround(content.height * scale))};
    // Black fills the margins that the content leaves free.
    SDL_SetRenderDrawColor(m_renderer, 0, 0, 0, 255);
    SDL_RenderClear(m_renderer);
    SDL_RenderCopy(m_renderer, m_texture, nullptr, &target);
    SDL_RenderPresent(m_renderer);
    ++m_frames;
}

// One pass: wait, handle input, run due work, then draw, so that changes made by input or timers
// show in the same pass. The wait is the shortest of maxWait, the next run loop work and the next
// frame. With an interval of 0.1 s and the last frame 0.04 s ago, that frame is due in 0.06 s.
void SdlPresenter::pumpOnce(double maxWait)
{
    if (!m_sdlWindow)
        return;
    auto& loop = core::RunLoop::main();
    double wait = maxWait;
    if (auto due = loop.secondsUntilNextWork())
        wait = std::min(wait, *due);
    double interval = m_window->animationFrameInterval();
    if (m_window->hasPendingChanges())
        wait = std::min(wait, kFrameWait);
    else if (interval > 0)
        wait = std::min(wait, std::max(0.0, m_lastPresent + interval - loop.now()));
    SDL_Event event;
    // Milliseconds are cut off, so 1/60 s waits 16 ms; a wait of 0 merely polls.
    if (SDL_WaitEventTimeout(&event, std::max(0, int(wait * 1000)))) {
        handle(event);
        // Emptying the queue lets a burst of motion events cost one frame instead of one each.
        while (SDL_PollEvent(&event))
            handle(event);
    }
    loop.runOnePass(0);
    followTextInput();
    // Read again, because the events and the work just run may have started or stopped an
    // animation.
    interval = m_window->animationFrameInterval();
    // The 0.9 allows for waking slightly early: at 1/60 s a frame is accepted from 15 ms on, so
    // the 16 ms wait suffices.
    if (m_window->hasPendingChanges() || (interval > 0 && loop.now() - m_lastPresent >= interval * 0.9)) {
        // Taken before drawing, so the drawing time counts towards the interval.
        m_lastPresent = loop.now();
        present();
    }
}

// Needs a successful open, which sets m_running; otherwise it closes and returns at once.
int SdlPresenter::run()
{
    while (m_running && m_sdlWindow)
        pumpOnce(kIdleWait);
    close();
    return 0;
}

}

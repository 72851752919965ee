#pragma once

#include "Platform/UI/TextInput.h"
#include "Platform/UI/Touch.h"
#include "Platform/UI/View.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace gfx {
class Image;
}

namespace ui {

class KeyboardView;
class ViewController;

// The one full-screen window: the root of the view tree, the dispatcher of touches and keys, and
// the owner of the on-screen keyboard.
//
// Top-level subviews are ordered by window level: the root view controller's view at the bottom,
// then what is added with addSubview (toasts), then overlays of higher levels (alerts, popovers,
// the keyboard above popovers, alerts and wait boxes above the keyboard, toasts above alerts), and
// over all of them the status bar: an opaque strip across the top 20 points that takes the
// touches falling on it. The root view controller's view begins below the status
// bar unless the controller wants full-screen layout (ViewController.h). Touches go to the view
// hit where they began and to the gesture recognizers of that view and its ancestors, until they
// end or are cancelled.
//
// Keys and text go to the topmost layer: the newest alert (Return presses its default button,
// Escape its cancel button; nothing is typed under it), else a popover (its own fields, or the
// field it was shown for), else a presented screen, else the root; toasts take none. They reach
// the first responder only when it takes text and lies in that layer. Tab and Shift+Tab move
// between the text fields of the layer, Escape closes it or, when it stays, ends the editing.
//
// A key pressed on a physical keyboard hides the on-screen keyboard until a finger touches a text
// field; meanwhile the keyboard notifications still come and go with the first responder, with a
// frame of no height. While the on-screen keyboard is up, scroll views keep their content
// reachable above it. Presenters drive the window: they feed events and ask it to render when
// needsRender() says something changed. Main thread only.
class Window : public View {
public:
    static constexpr double kWidth = 1024;
    static constexpr double kHeight = 768;
    static constexpr int kKeyboardLevel = 90;
    static constexpr int kAlertLevel = 100;
    static constexpr int kToastLevel = 110;
    static constexpr int kStatusBarLevel = 1000;
    static constexpr double kStatusBarHeight = 20;

    explicit Window(gfx::Rect frame = {0, 0, kWidth, kHeight});
    ~Window() override;

    static Window* keyWindow();
    void makeKeyAndVisible();
    bool isKeyWindow() const { return keyWindow() == this; }

    const std::shared_ptr<View>& statusBar() const { return m_statusBar; }
    gfx::Rect statusBarFrame() const { return {0, 0, bounds().size.width, kStatusBarHeight}; }

    // The root view controller's slot; its view fills the window (below the status bar unless it
    // wants full-screen layout) under everything else.
    std::shared_ptr<ViewController> rootViewController() const { return m_rootViewController; }
    void setRootViewController(const std::shared_ptr<ViewController>& controller);
    // Shows a plain view as the root (tools and tests without a controller).
    void setRootView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> rootView() const { return m_rootView; }

    void addSubview(const std::shared_ptr<View>& view) override;
    void addOverlay(const std::shared_ptr<View>& view, int level);

    // While ignoring, touches are dropped (the calls nest).
    void beginIgnoringInteractionEvents() { ++m_ignoreCount; }
    void endIgnoringInteractionEvents() { if (m_ignoreCount > 0) --m_ignoreCount; }
    bool isIgnoringInteractionEvents() const { return m_ignoreCount > 0; }

    // Events, in window coordinates; the time stamp defaults to the run loop's clock.
    void sendTouch(int identifier, TouchPhase phase, gfx::Point location);
    void sendTouch(int identifier, TouchPhase phase, gfx::Point location, double timestamp);
    // Keys and text of the on-screen keyboard's path.
    void sendKey(Key key);
    void sendText(const std::string& text);
    void sendMarkedText(const std::string& text);
    // Keys and text from a physical keyboard: they hide the on-screen keyboard.
    void sendPhysicalKey(Key key);
    void sendPhysicalText(const std::string& text);
    // Any other key of a physical keyboard (a letter comes as text).
    void usePhysicalKeyboard();
    // A touch from a touch screen; a finger on a text field brings the on-screen keyboard back.
    void sendFingerTouch(int identifier, TouchPhase phase, gfx::Point location);
    // A wheel or touchpad scroll at a point: delta in points, positive to the right and down
    // (the content offset grows). Goes to the innermost scroll view there that can move that way.
    void sendScroll(gfx::Point location, gfx::Point delta);
    void cancelAllTouches();
    // Cancels the touches that began in the view or inside it: a screen going away lets go of
    // what its controls and recognizers were tracking.
    void cancelTouchesIn(const View& view);

    // The focused view that keys and text reach now: the first responder when it takes text and
    // lies in the topmost layer; none otherwise.
    std::shared_ptr<View> keyResponder() const;

    // The on-screen keyboard view, shown while a text input is first responder and no physical
    // keyboard is in use.
    std::shared_ptr<KeyboardView> keyboard() const { return m_keyboard; }
    bool isKeyboardVisible() const { return m_keyboardVisible && !m_physicalKeyboard; }
    bool usesPhysicalKeyboard() const { return m_physicalKeyboard; }
    // The frame the keyboard notifications last gave: empty while no keyboard covers the window.
    gfx::Rect coveredKeyboardFrame() const;
    // The focused text input's caret in window coordinates, for the input method's candidates.
    std::optional<gfx::Rect> textInputRect() const;

    // Tells every controller from the root down (children and presented ones) of low memory.
    void simulateMemoryWarning();

    // The primary language of the input method in use ("en", "zh-Hans"); a change while the
    // keyboard is up posts the keyboard's will-change-frame notification.
    const std::string& inputLanguage() const { return m_inputLanguage; }
    void setInputLanguage(const std::string& language);

    // Rendering
    bool needsRender() const { return m_needsRender || isAnimating(); }
    void setNeedsRender() { m_needsRender = true; }
    bool isAnimating() const { return animationFrameInterval() > 0; }
    // Seconds between frames while something moves (0 when nothing does): animations want every
    // frame, a spinner alone only a few a second.
    double animationFrameInterval() const;
    // Whether something changed since the last render (animations aside).
    bool hasPendingChanges() const { return m_needsRender; }
    double scale() const { return m_scale; }
    void setScale(double scale);
    // Lays out and draws the whole window into an image of size × scale pixels.
    std::shared_ptr<gfx::Image> render();
    std::shared_ptr<gfx::Image> lastRender() const { return m_lastRender; }

    // For the responder and gesture machinery.
    static void firstResponderChanged();
    void gestureRecognized(GestureRecognizer& recognizer);
    void scheduleReset(const std::shared_ptr<GestureRecognizer>& recognizer);

    std::shared_ptr<Responder> nextResponder() const override { return nullptr; }

private:
    struct ActiveTouch {
        std::shared_ptr<Touch> touch;
    };

    void deliver(const std::shared_ptr<Touch>& touch, TouchPhase phase, const Event& event);
    void resetFinishedRecognizers(const std::shared_ptr<Touch>& touch);
    void updateKeyboard();
    void keyboardAppears();
    void keyboardDisappears(bool animated = true);
    gfx::Rect shownKeyboardFrame() const;
    void scrollFirstResponderToVisible();
    bool handleWindowKey(Key key);
    void moveFocus(bool forward);
    void escape();
    TextInput* textInput() const;
    // The top-level view that keys go to (see above); none when the window holds nothing.
    std::shared_ptr<View> keyLayer() const;
    // The first responder as a text input, when keys reach it.
    TextInput* keyTextInput() const;

    std::shared_ptr<View> m_statusBar;
    std::shared_ptr<ViewController> m_rootViewController;
    std::shared_ptr<View> m_rootView;
    std::map<int, std::shared_ptr<Touch>> m_touches;
    int m_ignoreCount = 0;
    bool m_needsRender = true;
    double m_scale = 1;
    std::shared_ptr<gfx::Image> m_lastRender;
    std::shared_ptr<KeyboardView> m_keyboard;
    // A text input is first responder: the keyboard notifications said it shows.
    bool m_keyboardVisible = false;
    bool m_physicalKeyboard = false;
    std::string m_inputLanguage = "en";
    // For tap counts: where and when the last touch ended.
    gfx::Point m_lastTapLocation{-1000, -1000};
    double m_lastTapTime = -1000;
    int m_lastTapCount = 0;
};

}

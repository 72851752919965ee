#pragma once

#include "Platform/UI/HeadlessPresenter.h"
#include "Platform/UI/TextInput.h"
#include "Platform/UI/View.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace core {
class ManualClock;
class RunLoop;
}

namespace gfx {
class Image;
}

namespace ui {

class Window;

// Drives a window the way a user would, for tests and for the screenshot command: finds views by
// tag, by the text they show, by type or by a path of those; taps, presses, swipes, drags and
// types; moves the main run loop's manual clock; reads what views show; renders to PNG.
// It puts a manual clock into the main run loop when that loop still has a real one.
//
// Rules:
// - Every action ends with settle(): what became due on the main loop has run, the window is laid
//   out, and the results of the shared work queue's tasks (a list read, a sort, a page drawn)
//   have landed, as a user would see them. A test needs no waiting loop of its own for them;
//   a benchmark of the main loop turns the waiting off.
// - The clock moves only in advance() (and in the actions that take time, such as a long press);
//   settle() waits for the queue's threads in real time without moving it. A manual work queue
//   runs only when the test drains it.
//
// Paths are steps separated by "/": "tag:12", "text:OK", "type:Button" (the class name without its
// namespace), each found among the descendants of the previous step's view, with an optional
// "#n" to take the n-th match (from 0), e.g. "tag:3/type:Button#1".
class TestDriver {
public:
    explicit TestDriver(std::shared_ptr<Window> window);

    Window& window() const { return *m_window; }
    HeadlessPresenter& presenter() { return m_presenter; }
    core::RunLoop& loop() const;

    // Finding; only views that are on screen (not hidden, not transparent, inside the window) count
    // for text searches.
    std::shared_ptr<View> findByTag(int tag, const std::shared_ptr<View>& root = nullptr) const;
    std::shared_ptr<View> findByText(const std::string& text, const std::shared_ptr<View>& root = nullptr) const;
    std::shared_ptr<View> findByPath(const std::string& path) const;
    template<class T>
    std::vector<std::shared_ptr<T>> findAll(const std::shared_ptr<View>& root = nullptr) const
    {
        std::vector<std::shared_ptr<T>> found;
        visit(root ? root : windowView(), [&](const std::shared_ptr<View>& view) {
            if (auto typed = std::dynamic_pointer_cast<T>(view))
                found.push_back(typed);
        });
        return found;
    }
    template<class T>
    std::shared_ptr<T> find(size_t index = 0, const std::shared_ptr<View>& root = nullptr) const
    {
        auto all = findAll<T>(root);
        return index < all.size() ? all[index] : nullptr;
    }

    // Reading
    static std::string textOf(const View& view);
    static std::string typeName(const View& view);
    static bool isOnScreen(const View& view);
    // Every text shown on screen, in drawing order.
    std::vector<std::string> visibleTexts() const;

    // The view that a finger at the point (in the window) touches, as the window finds it.
    std::shared_ptr<View> viewAt(gfx::Point point) const;
    // What a finger on the view's centre touches instead of it, lying on top of it there: null
    // when the finger reaches the view, one of its subviews or one that holds it, or passes
    // through the view (which takes no touches) to one below.
    std::shared_ptr<View> viewCovering(const View& view) const;

    // Acting; each runs what became due on the run loop afterwards. Tapping a view taps its
    // centre as a finger would, and only when it is on screen and nothing covers it there.
    bool tap(const std::shared_ptr<View>& view);
    void tap(gfx::Point point, int taps = 1);
    void longPress(gfx::Point point, double seconds = 1.0);
    void drag(gfx::Point from, gfx::Point to, double seconds = 0.3, int steps = 10);
    // A quick stroke (0.1 s), which swipe recognizers take.
    void swipe(gfx::Point from, gfx::Point to);
    void typeText(const std::string& text);
    void pressKey(Key key);
    void pressReturn() { pressKey(Key::Return); }
    void setMarkedText(const std::string& text);
    // Types as a physical keyboard: text, with named keys in angle brackets ("rep1<Tab>secret",
    // "<Shift+Tab>", "<Escape>", "<Return>", "<Ctrl+A>", "<Ctrl+C>", "<Ctrl+X>", "<Ctrl+V>",
    // "<Home>", "<End>", "<Left>", "<Right>", "<Up>", "<Down>", "<Backspace>", "<Delete>").
    // False, typing nothing, when a name is unknown.
    bool typeOnPhysicalKeyboard(const std::string& keys);
    static bool isValidKeySequence(const std::string& keys);

    // Moves the clock on, firing the timers due on the way at their times, then settles.
    void advance(double seconds);
    // Runs what is due and lays the window out, again and again while the shared work queue has
    // tasks queued or running on its threads, until none is left and their results have run:
    // every such task ends on its own. A task still running after kWorkLimitSeconds (a print job
    // that a printer never takes, say) is logged and left to land later.
    void settle();
    static constexpr double kWorkLimitSeconds = 30;
    // A benchmark that times the main loop's passes settles without waiting for the workers, as
    // a window's presenter never waits for them.
    void setWaitsForWorkers(bool wait) { m_waitsForWorkers = wait; }

    // Rendering
    std::shared_ptr<gfx::Image> render();
    bool renderPNG(const std::filesystem::path& path, std::string* error = nullptr);
    // The colour at a point (in points) of the last render.
    gfx::Color pixel(gfx::Point point) const;
    gfx::Point centerOf(const View& view) const;

private:
    std::shared_ptr<View> windowView() const;
    static void visit(const std::shared_ptr<View>& root, const std::function<void(const std::shared_ptr<View>&)>& f);
    void touchSequence(const std::vector<gfx::Point>& points, double seconds);

    std::shared_ptr<Window> m_window;
    HeadlessPresenter m_presenter;
    std::shared_ptr<gfx::Image> m_lastImage;
    int m_nextTouch = 1;
    bool m_waitsForWorkers = true;
};

}

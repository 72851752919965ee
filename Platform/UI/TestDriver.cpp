/*
 * Drives a window as a user would: it finds views by tag, text or path, sends touches and keys,
 * moves the clock and renders. Input methods send their events to the window and then call settle,
 * which runs the main loop until idle and lays the window out, so callers can inspect the result
 * at once. Delays between events go through advance, which moves the main loop's clock instead of
 * sleeping. The last rendered image is kept for pixel to read.
 */
#include "Platform/UI/TestDriver.h"

#include <optional>

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/Window.h"

#include <cxxabi.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <iterator>
#include <sstream>

namespace ui {

namespace {

// Bounds one wait in settle's loop, so the work queue and the deadline are checked again soon even
// if no result arrives.
constexpr double kWorkPollSeconds = 0.002;

}

TestDriver::TestDriver(std::shared_ptr<Window> window) : m_window(window), m_presenter(window)
{
    // Only a real clock is replaced; a clock that is already simulated stays, so a second driver
    // continues on the same timeline.
    auto& loop = core::RunLoop::main();
    if (loop.clock()->isReal())
        loop.setClock(std::make_shared<core::ManualClock>());
    m_window->layoutIfNeeded();
}

core::RunLoop& TestDriver::loop() const
{
    return core::RunLoop::main();
}

std::shared_ptr<View> TestDriver::windowView() const
{
    return m_window;
}

// Walks parents before their children and siblings in subview order. findByText's first match and
// the index in findByPath both depend on this order.
void TestDriver::visit(const std::shared_ptr<View>& root, const std::function<void(const std::shared_ptr<View>&)>& f)
{
    if (!root)
        return;
    f(root);
    // The list is copied so that a callback changing the hierarchy further down cannot invalidate
    // this loop.
    auto children = root->subviews();
    for (auto& child : children)
        visit(child, f);
}

std::string TestDriver::typeName(const View& view)
{
    const char* mangled = typeid(view).name();
    int status = 0;
    // The demangled buffer is allocated with malloc and belongs to the caller, hence the free
    // below, which also accepts the null of a failed call.
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Drops the namespace: "ui::Label" becomes "Label", the form that findByPath's type steps
    // compare with.
    auto colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// The casts also accept subclasses, and the first that fits decides. Views of other kinds give an
// empty string.
std::string TestDriver::textOf(const View& view)
{
    if (auto label = dynamic_cast<const Label*>(&view))
        return label->text();
    if (auto button = dynamic_cast<const Button*>(&view))
        return button->currentTitle();
    // An empty field answers with its placeholder, so it can be found by the hint it shows.
    if (auto field = dynamic_cast<const TextField*>(&view))
        return field->text().empty() ? field->placeholder() : field->text();
    if (auto textView = dynamic_cast<const TextView*>(&view))
        return textView->text();
    if (auto search = dynamic_cast<const SearchBar*>(&view))
        return search->text();
    if (auto toggle = dynamic_cast<const Switch*>(&view))
        return toggle->isOn() ? toggle->onText() : toggle->offText();
    if (auto segments = dynamic_cast<const SegmentedControl*>(&view)) {
        int index = segments->selectedSegmentIndex();
        return index >= 0 ? segments->titleForSegmentAtIndex(index) : std::string();
    }
    return {};
}

// A view counts as on screen when it is in a window, neither it nor a superview is hidden or
// almost transparent, and its bounds meet the window's. Other views on top are not considered; tap
// asks viewCovering about those.
bool TestDriver::isOnScreen(const View& view)
{
    if (!view.window())
        return false;
    for (const View* v = &view; v; v = v->superview().get()) {
        if (v->isHidden() || v->alpha() < 0.01)
            return false;
    }
    gfx::Rect inWindow = view.convertRectTo(view.bounds(), nullptr);
    return inWindow.intersects(view.window()->bounds());
}

// A null root means the whole window. This search makes no layout pass and no on-screen check of
// its own.
std::shared_ptr<View> TestDriver::findByTag(int tag, const std::shared_ptr<View>& root) const
{
    return (root ? root : windowView())->viewWithTag(tag);
}

std::shared_ptr<View> TestDriver::findByText(const std::string& text, const std::shared_ptr<View>& root) const
{
    std::shared_ptr<View> found;
    m_window->layoutIfNeeded();
    visit(root ? root : windowView(), [&](const std::shared_ptr<View>& view) {
        // visit cannot stop early, so after the first match the remaining calls do nothing.
        if (found)
            return;
        if (textOf(*view) == text && isOnScreen(*view)) {
            // A button's own title label also matches; the button is what a user means.
            found = view;
        }
    });
    return found;
}

// Each step searches below the view found by the step before. "type:TableViewCell#2/text:Edit"
// takes the third cell in visiting order, then the first on-screen view inside it whose text is
// "Edit". The index counts from 0 and defaults to 0; one past the matches gives null. An empty
// path gives the window itself.
std::shared_ptr<View> TestDriver::findByPath(const std::string& path) const
{
    m_window->layoutIfNeeded();
    std::shared_ptr<View> current = windowView();
    std::stringstream steps(path);
    std::string step;
    while (current && std::getline(steps, step, '/')) {
        size_t index = 0;
        // The last '#' starts the index, so text containing one needs an explicit index:
        // "text:A#1#0" looks for "A#1".
        auto hash = step.rfind('#');
        if (hash != std::string::npos) {
            index = size_t(std::strtoul(step.c_str() + hash + 1, nullptr, 10));
            step = step.substr(0, hash);
        }
        // Splitting at the first colon leaves later colons in the value.
        auto colon = step.find(':');
        if (colon == std::string::npos)
            return nullptr;
        std::string kind = step.substr(0, colon), value = step.substr(colon + 1);
        std::vector<std::shared_ptr<View>> matches;
        auto root = current;
        visit(root, [&](const std::shared_ptr<View>& view) {
            // The starting view is left out, so each step moves down at least one level.
            if (view == root)
                return;
            // Only text steps require the view to be on screen; tag and type steps also find
            // hidden views.
            if (kind == "tag" && view->tag() == std::atoi(value.c_str()))
                matches.push_back(view);
            else if (kind == "text" && textOf(*view) == value && isOnScreen(*view))
                matches.push_back(view);
            else if (kind == "type" && typeName(*view) == value)
                matches.push_back(view);
        });
        current = index < matches.size() ? matches[index] : nullptr;
    }
    return current;
}

// Texts come in visiting order with repeats kept, and an empty field contributes its placeholder.
std::vector<std::string> TestDriver::visibleTexts() const
{
    std::vector<std::string> texts;
    m_window->layoutIfNeeded();
    visit(windowView(), [&](const std::shared_ptr<View>& view) {
        if (dynamic_cast<Button*>(view.get()))
            return; // its title label reports the text
        std::string text = textOf(*view);
        if (!text.empty() && isOnScreen(*view))
            texts.push_back(text);
    });
    return texts;
}

// The null target converts to window coordinates, which sendTouch and hitTest work in.
gfx::Point TestDriver::centerOf(const View& view) const
{
    gfx::Rect b = view.bounds();
    return view.convertPointTo(b.center(), nullptr);
}

std::shared_ptr<View> TestDriver::viewAt(gfx::Point point) const
{
    m_window->layoutIfNeeded();
    return m_window->hitTest(point);
}

namespace {

// The view and its superviews, the window last.
std::vector<const View*> chainOf(const View& view)
{
    std::vector<const View*> chain;
    for (const View* v = &view; v; v = v->superview().get())
        chain.push_back(v);
    return chain;
}

// Whether `upper` is drawn after `lower`, so above it where they overlap; neither holds the other.
bool drawnAbove(const View& upper, const View& lower)
{
    auto up = chainOf(upper);
    auto low = chainOf(lower);
    // Walk down from the window while the chains agree; the first views apart are siblings.
    auto u = up.rbegin();
    auto l = low.rbegin();
    while (u != up.rend() && l != low.rend() && *u == *l) {
        ++u;
        ++l;
    }
    // Either one chain ran out, so one view holds the other, or the chains differ at the root and
    // there is no shared parent to compare in.
    if (u == up.rend() || l == low.rend() || u == up.rbegin())
        return false;
    // Later subviews are drawn on top. If the shared parent holds A and then B, a view anywhere
    // inside B is above a view anywhere inside A.
    const auto& siblings = (*std::prev(u))->subviews();
    auto indexOf = [&siblings](const View* child) {
        return std::find_if(siblings.begin(), siblings.end(), [child](const auto& s) { return s.get() == child; });
    };
    return indexOf(*u) > indexOf(*l);
}

}

// Returns the view that would take a touch meant for this one, or null if there is none. Only the
// centre is tested, as that is where tap puts the finger.
std::shared_ptr<View> TestDriver::viewCovering(const View& view) const
{
    auto hit = viewAt(centerOf(view));
    if (!hit)
        return nullptr;
    auto holds = [](const View& outer, const View& inner) {
        auto chain = chainOf(inner);
        return std::find(chain.begin(), chain.end(), &outer) != chain.end();
    };
    // A hit below the view means the finger passed through it (it takes no touches).
    if (holds(view, *hit) || holds(*hit, view) || !drawnAbove(*hit, view))
        return nullptr;
    return hit;
}

// Returns false and sends no touch if the view is null, off screen or covered at its centre.
bool TestDriver::tap(const std::shared_ptr<View>& view)
{
    if (!view || !isOnScreen(*view) || viewCovering(*view))
        return false;
    tap(centerOf(*view));
    return true;
}

// Each tap lasts 0.05 s with 0.05 s before the next, well inside the tap recognizer's 0.35 s
// limit, so two taps here can count as a double tap. Every tap gets a fresh touch id.
void TestDriver::tap(gfx::Point point, int taps)
{
    for (int i = 0; i < taps; ++i) {
        int id = m_nextTouch++;
        m_window->sendTouch(id, TouchPhase::Began, point);
        advance(0.05);
        m_window->sendTouch(id, TouchPhase::Ended, point);
        settle();
        if (i + 1 < taps)
            advance(0.05);
    }
}

void TestDriver::longPress(gfx::Point point, double seconds)
{
    int id = m_nextTouch++;
    m_window->sendTouch(id, TouchPhase::Began, point);
    // Time moves while the finger is still down, so timers measuring the press can fire before the
    // release.
    advance(seconds);
    m_window->sendTouch(id, TouchPhase::Ended, point);
    settle();
}

void TestDriver::touchSequence(const std::vector<gfx::Point>& points, double seconds)
{
    if (points.empty())
        return;
    int id = m_nextTouch++;
    // There is one interval fewer than points: six points over 0.1 s are 0.02 s apart. A single
    // point is pressed and released with no time between.
    double step = points.size() > 1 ? seconds / double(points.size() - 1) : 0;
    m_window->sendTouch(id, TouchPhase::Began, points.front());
    for (size_t i = 1; i < points.size(); ++i) {
        advance(step);
        m_window->sendTouch(id, TouchPhase::Moved, points[i]);
    }
    // The release follows the last move with no time between, so the drag does not end in a pause.
    m_window->sendTouch(id, TouchPhase::Ended, points.back());
    settle();
}

void TestDriver::drag(gfx::Point from, gfx::Point to, double seconds, int steps)
{
    std::vector<gfx::Point> points;
    // At least one step is needed, since the loop divides by this count. Both ends are included,
    // so 5 steps give 6 points.
    steps = std::max(1, steps);
    for (int i = 0; i <= steps; ++i) {
        double t = double(i) / steps;
        points.push_back({from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t});
    }
    touchSequence(points, seconds);
}

void TestDriver::swipe(gfx::Point from, gfx::Point to)
{
    drag(from, to, 0.1, 5);
}

void TestDriver::typeText(const std::string& text)
{
    // One character at a time, as a keyboard would send them.
    size_t i = 0;
    while (i < text.size()) {
        size_t len = 1;
        // The first byte of a UTF-8 character tells its length: 0xC3 starts two bytes, 0xE2 three
        // and 0xF0 four. This keeps a character in one piece, and substr stops at the end of the
        // text if the last one is cut short.
        unsigned char c = static_cast<unsigned char>(text[i]);
        if (c >= 0xF0)
            len = 4;
        else if (c >= 0xE0)
            len = 3;
        else if (c >= 0xC0)
            len = 2;
        std::string ch = text.substr(i, len);
        if (ch == "\n")
            m_window->sendKey(Key::Return);
        else
            m_window->sendText(ch);
        i += len;
    }
    settle();
}

namespace {

// Either a named key, with the text left empty, or a run of plain text without a key.
struct Stroke {
    std::string text;
    std::optional<Key> key;
};

// Names must match exactly, including case; others give an empty optional.
std::optional<Key> namedKey(const std::string& name)
{
    static const std::pair<const char*, Key> kNames[] = {
        {"Tab", Key::Tab},         {"Shift+Tab", Key::BackTab}, {"Escape", Key::Escape},    {"Return", Key::Return},
        {"Ctrl+A", Key::SelectAll}, {"Ctrl+C", Key::Copy},      {"Ctrl+X", Key::Cut},       {"Ctrl+V", Key::Paste},
        {"Home", Key::Home},       {"End", Key::End},           {"Left", Key::Left},        {"Right", Key::Right},
        {"Up", Key::Up},           {"Down", Key::Down},         {"Backspace", Key::Backspace}, {"Delete", Key::Delete}};
    for (const auto& [known, key] : kNames) {
        if (name == known)
            return key;
    }
    return std::nullopt;
}

// Splits "abc<Tab>x" into the text "abc", the Tab key and the text "x". An unclosed '<' or an
// unknown name rejects the whole sequence, so a literal '<' cannot be typed this way. An empty
// string is valid and gives no strokes.
std::optional<std::vector<Stroke>> parseStrokes(const std::string& keys)
{
    std::vector<Stroke> strokes;
    size_t i = 0;
    while (i < keys.size()) {
        if (keys[i] == '<') {
            size_t close = keys.find('>', i);
            if (close == std::string::npos)
                return std::nullopt;
            auto key = namedKey(keys.substr(i + 1, close - i - 1));
            if (!key)
                return std::nullopt;
            strokes.push_back({{}, key});
            i = close + 1;
            continue;
        }
        size_t next = keys.find('<', i);
        size_t end = next == std::string::npos ? keys.size() : next;
        strokes.push_back({keys.substr(i, end - i), std::nullopt});
        i = end;
    }
    return strokes;
}

}

bool TestDriver::isValidKeySequence(const std::string& keys)
{
    return parseStrokes(keys).has_value();
}

bool TestDriver::typeOnPhysicalKeyboard(const std::string& keys)
{
    // Everything is parsed before the first key is sent, so an invalid sequence types nothing.
    auto strokes = parseStrokes(keys);
    if (!strokes)
        return false;
    for (const auto& stroke : *strokes) {
        if (stroke.key)
            m_window->sendPhysicalKey(*stroke.key);
        else
            m_window->sendPhysicalText(stroke.text);
        // Settling after each stroke puts its effects, such as a focus change from Tab, in place
        // before the next one.
        settle();
    }
    return true;
}

void TestDriver::pressKey(Key key)
{
    m_window->sendKey(key);
    settle();
}

void TestDriver::setMarkedText(const std::string& text)
{
    m_window->sendMarkedText(text);
    settle();
}

void TestDriver::advance(double seconds)
{
    loop().advance(seconds);
    // Timers that fired may have queued more work or changed the layout.
    settle();
}

void TestDriver::settle()
{
    auto& mainLoop = loop();
    if (!m_waitsForWorkers) {
        mainLoop.runUntilIdle();
        m_window->layoutIfNeeded();
        return;
    }
    // The limit uses real time because workers run on their own threads, which the main loop's
    // simulated clock does not govern.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(kWorkLimitSeconds);
    for (;;) {
        // A task posts its result before the queue counts it done: a queue without work before
        // the pass has had every result run by it, and one without work after it got no new task
        // from them.
        bool idleBefore = !core::WorkQueue::sharedHasWork();
        mainLoop.runUntilIdle();
        m_window->layoutIfNeeded();
        if (idleBefore && !core::WorkQueue::sharedHasWork())
            return;
        if (std::chrono::steady_clock::now() >= deadline) {
            core::Log::printf("TestDriver: background work still runs after %.0f s; the driver goes on", kWorkLimitSeconds);
            return;
        }
        // A worker's result ends the wait early.
        (void)mainLoop.runOnePass(kWorkPollSeconds);
    }
}

std::shared_ptr<gfx::Image> TestDriver::render()
{
    settle();
    m_lastImage = m_presenter.render(true);
    return m_lastImage;
}

// The error pointer may be null. With no image nothing is written; otherwise writePNG decides the
// result.
bool TestDriver::renderPNG(const std::filesystem::path& path, std::string* error)
{
    auto image = render();
    if (!image) {
        if (error)
            *error = "nothing rendered";
        return false;
    }
    return image->writePNG(path, error);
}

// Reads the image of the last render call, not the live window, and gives a clear colour if there
// is none. The point is in window units: at scale 2, (10.3, 5) reads image pixel (20, 10).
gfx::Color TestDriver::pixel(gfx::Point point) const
{
    if (!m_lastImage)
        return gfx::Color::clear();
    double scale = m_lastImage->scale();
    // floor sends -0.3 to -1, where a plain cast would round it to the edge pixel 0.
    return m_lastImage->pixel(int(std::floor(point.x * scale)), int(std::floor(point.y * scale)));
}

}

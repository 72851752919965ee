/*
 * Routes touches, keys and text through one window's view tree, keeps the top-level views stacked
 * by level and runs the on-screen keyboard. A touch is bound to a view and a list of recognizers
 * when it begins; its later phases look it up in m_touches and go to the recognizers first, then
 * to the view, unless a recognized gesture has taken it from that view. Keys are tried as window
 * commands before they reach the focused text input, which must belong to the layer picked by
 * keyLayer. Changes of first responder arrive through the key window and start or end the
 * keyboard's notifications. Two flags shape these: m_keyboardVisible says a text input has focus,
 * m_physicalKeyboard that the frame has no height.
 */
#include "Platform/UI/Window.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AnimationGroup.h"
#include "Platform/UI/GestureRecognizer.h"
#include "Platform/UI/KeyboardInfo.h"
#include "Platform/UI/KeyboardView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Layer.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/ViewController.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// A plain pointer that owns nothing; the destructor clears it, so it does not outlive the window
// it names.
Window* g_keyWindow = nullptr;
// Seconds allowed between the end of one touch and the start of the next, and points allowed
// between those two places, for the tap count to go up. Both limits are inclusive and both must
// hold.
constexpr double kMultiTapInterval = 0.35;
constexpr double kMultiTapDistance = 40;

constexpr double kEveryFrame = 1.0 / 60;

// The shortest frame interval that something in the tree asks for; 0 when nothing moves.
double frameInterval(const View& view)
{
    // A hidden view silences its whole subtree, so an animation under it does not keep frames
    // coming.
    if (view.isHidden())
        return 0;
    if (view.hasAnimations())
        return kEveryFrame;
    // Zero stands for no motion here, not for the fastest rate, so it must not win the minimum
    // below. With a view that is still and children asking for 0, 0.25 and 0.1 seconds, the result
    // goes 0, 0.25, 0.1.
    double interval = view.isAnimatingByItself() ? view.selfAnimationInterval() : 0;
    for (const auto& child : view.subviews()) {
        double c = frameInterval(*child);
        if (c > 0 && (interval == 0 || c < interval))
            interval = c;
        // The remaining siblings need no visit once the every-frame rate is reached. Exact
        // comparison works because a child with animations returns this very constant.
        if (interval == kEveryFrame)
            break;
    }
    return interval;
}

}

Window::Window(gfx::Rect frame) : View(frame)
{
    setBackgroundColor(gfx::Color{0, 0, 0, 1});
    m_statusBar = std::make_shared<View>(statusBarFrame());
    m_statusBar->setBackgroundColor(gfx::Color{0, 0, 0, 1});
    m_statusBar->setAutoresizingMask(FlexibleWidth);
    addOverlay(m_statusBar, kStatusBarLevel);
}

// Clears the key window only when it is this one, so destroying another window leaves the current
// key window in place.
Window::~Window()
{
    if (g_keyWindow == this)
        g_keyWindow = nullptr;
}

Window* Window::keyWindow()
{
    return g_keyWindow;
}

void Window::makeKeyAndVisible()
{
    g_keyWindow = this;
    setHidden(false);
    setNeedsRender();
}

// Swaps the root in two full appearance transitions, the old controller's ending before the new
// one's begins. Each view is added or removed between the begin and end calls, so the will and did
// hooks fall on either side of the change. Setting the same controller again does nothing, and
// null leaves the root slot empty.
void Window::setRootViewController(const std::shared_ptr<ViewController>& controller)
{
    if (m_rootViewController == controller)
        return;
    auto old = m_rootViewController;
    if (old)
        old->beginAppearanceTransition(false);
    if (m_rootView)
        m_rootView->removeFromSuperview();
    if (old)
        old->endAppearanceTransition();
    m_rootViewController = controller;
    m_rootView.reset();
    if (!controller)
        return;
    auto view = controller->view();
    // The window's own top edge lies under the status bar, hence true. The view is framed before
    // the appearance calls, so the will-appear hook already finds it in position.
    controller->placeView(bounds(), true);
    view->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    controller->beginAppearanceTransition(true);
    m_rootView = view;
    // Index 0 puts the root beneath the overlays that are already up, the status bar among them.
    insertSubview(view, 0);
    controller->endAppearanceTransition();
}

void Window::setRootView(const std::shared_ptr<View>& view)
{
    if (m_rootView)
        m_rootView->removeFromSuperview();
    m_rootView = view;
    if (view)
        insertSubview(view, 0);
}

// Uses the level the view already carries, so a view whose level was set beforehand lands in its
// proper place. Null passes through as level 0 and is dropped by addOverlay.
void Window::addSubview(const std::shared_ptr<View>& view)
{
    addOverlay(view, view ? view->windowLevel() : 0);
}

// Inserts the view just below the first sibling of a strictly higher level, so among equals the
// newest is on top. With levels 0, 90 and 1000 present, a view of level 100 gets index 2, and a
// second one of level 100 gets index 3.
void Window::addOverlay(const std::shared_ptr<View>& view, int level)
{
    if (!view)
        return;
    view->setWindowLevel(level);
    size_t index = subviews().size();
    for (size_t i = 0; i < subviews().size(); ++i) {
        const auto& existing = subviews()[i];
        // The view itself is passed over, since it may already be a subview and has just been
        // given the new level.
        if (existing != view && existing->windowLevel() > level) {
            index = i;
            break;
        }
    }
    insertSubview(view, index);
}

// Only the scales 1 and 2 come out of this: 1.5 becomes 1 and 3 becomes 2.
void Window::setScale(double scale)
{
    m_scale = scale >= 2 ? 2 : 1;
    setNeedsRender();
}

double Window::animationFrameInterval() const
{
    // Running animation groups are counted for the class as a whole, so they ask for every frame
    // without the view tree being searched.
    if (AnimationGroup::running() > 0)
        return kEveryFrame;
    return frameInterval(*this);
}

std::shared_ptr<gfx::Image> Window::render()
{
    layoutIfNeeded();
    // Cleared after layout, whose changes this frame will show, but before drawing, so a request
    // made while drawing stays set for the next frame.
    m_needsRender = false;
    // The last frame's image is drawn over again unless someone still holds it.
    m_lastRender = Renderer::renderWindow(*this, m_scale, m_lastRender.use_count() == 1 ? m_lastRender : nullptr);
    return m_lastRender;
}

void Window::sendTouch(int identifier, TouchPhase phase, gfx::Point location)
{
    sendTouch(identifier, phase, location, core::RunLoop::main().now());
}

// Handles one phase of one touch. A begin picks the view and recognizers that stay with the touch
// to its end; other phases are ignored when the identifier is not in m_touches, as after a begin
// that was dropped or hit nothing.
void Window::sendTouch(int identifier, TouchPhase phase, gfx::Point location, double timestamp)
{
    // Keeps the window alive through the delivery, since handlers may release their references to
    // it.
    auto self = sharedFromThis();
    Event event(timestamp);
    if (phase == TouchPhase::Began) {
        // A second begin for a known identifier first cancels the old touch, so its view and
        // recognizers hear an end. This comes before the ignoring check, so it happens even while
        // new touches are dropped.
        if (m_touches.count(identifier))
            sendTouch(identifier, TouchPhase::Cancelled, location, timestamp);
        if (isIgnoringInteractionEvents())
            return;
        // The hit test reads frames, so pending layout has to be applied first.
        layoutIfNeeded();
        // A tap that ended at 1.00 s at (100, 100), followed by a begin at 1.20 s at (110, 100),
        // is 0.20 s and 10 points away, so the count becomes 2. A begin at 1.40 s would start
        // again at 1.
        int tapCount = 1;
        if (timestamp - m_lastTapTime <= kMultiTapInterval &&
            std::hypot(location.x - m_lastTapLocation.x, location.y - m_lastTapLocation.y) <= kMultiTapDistance)
            tapCount = m_lastTapCount + 1;
        auto touch = std::make_shared<Touch>(identifier, location, timestamp, tapCount);
        auto hit = hitTest(location);
        if (!hit)
            return;
        touch->setView(hit);
        // Recognizers are gathered from the hit view outwards, and deliver keeps that order. One
        // attached to a view later does not join a touch already under way.
        for (View* v = hit.get(); v; v = v->superview().get()) {
            for (const auto& recognizer : v->gestureRecognizers()) {
                if (recognizer->shouldReceive(*touch))
                    touch->recognizers.push_back(recognizer);
            }
        }
        m_touches[identifier] = touch;
        event.allTouches.push_back(touch);
        deliver(touch, TouchPhase::Began, event);
        return;
    }
    auto it = m_touches.find(identifier);
    if (it == m_touches.end())
        return;
    auto touch = it->second;
    touch->update(phase, location, timestamp);
    event.allTouches.push_back(touch);
    // Any ended touch is remembered for tap counting, by its end point and however far it moved. A
    // cancelled touch leaves the record as it was.
    if (phase == TouchPhase::Ended) {
        m_lastTapLocation = location;
        m_lastTapTime = timestamp;
        m_lastTapCount = touch->tapCount();
    }
    // The touch stays known while its last phase is delivered, so that a gesture recognized on
    // it now still cancels it in its view.
    deliver(touch, phase, event);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        // Handlers can send touches themselves, so the identifier may by now be gone or belong to
        // a newer touch. Only the entry for this same touch is erased.
        auto current = m_touches.find(identifier);
        if (current != m_touches.end() && current->second == touch)
            m_touches.erase(current);
        resetFinishedRecognizers(touch);
    }
}

// Passes a phase to the recognizers before the view, so a gesture recognized on this very event
// can cancel the touch in the view before the view would see the phase.
void Window::deliver(const std::shared_ptr<Touch>& touch, TouchPhase phase, const Event& event)
{
    TouchList list{touch};
    // A copy is walked, so changes that handlers make to the touch's own list do not disturb the
    // loop.
    auto recognizers = touch->recognizers;
    for (auto& recognizer : recognizers) {
        if (!recognizer->isEnabled() || !recognizer->view())
            continue;
        // A finished recognizer takes no more movement but still hears of the end or cancel,
        // because its reset waits until it holds no touches.
        if (recognizer->isFinished() && phase != TouchPhase::Ended && phase != TouchPhase::Cancelled)
            continue;
        switch (phase) {
        case TouchPhase::Began:
            recognizer->touchesBegan(list, event);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            recognizer->touchesMoved(list, event);
            break;
        case TouchPhase::Ended:
            if (recognizer->isFinished())
                recognizer->forgetTouches(list);
            else
                recognizer->touchesEnded(list, event);
            break;
        case TouchPhase::Cancelled:
            recognizer->touchesCancelled(list, event);
            break;
        }
    }
    // Read only after the recognizers have run, since gestureRecognized may have cleared it in the
    // loop above.
    if (!touch->deliveredToView)
        return;
    auto view = touch->view();
    if (!view)
        return;
    switch (phase) {
    case TouchPhase::Began:
        view->touchesBegan(list, event);
        break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
        view->touchesMoved(list, event);
        break;
    case TouchPhase::Ended:
        view->touchesEnded(list, event);
        break;
    case TouchPhase::Cancelled:
        view->touchesCancelled(list, event);
        break;
    }
}

void Window::resetFinishedRecognizers(const std::shared_ptr<Touch>& touch)
{
    for (auto& recognizer : touch->recognizers) {
        if (recognizer->isFinished() && recognizer->numberOfTouches() == 0)
            recognizer->reset();
    }
}

// Settles the contest once a recognizer succeeds: on each active touch it shares, the others still
// undecided are made to fail, and the view loses the touch if the recognizer cancels touches.
void Window::gestureRecognized(GestureRecognizer& recognizer)
{
    for (auto& [id, touch] : m_touches) {
        auto& list = touch->recognizers;
        if (std::find_if(list.begin(), list.end(), [&](const auto& r) { return r.get() == &recognizer; }) == list.end())
            continue;
        for (auto& other : list) {
            if (other.get() == &recognizer || other->state() != GestureState::Possible)
                continue;
            // Agreement from either side's delegate is enough for both gestures to go on together.
            bool together = false;
            if (auto d = recognizer.m_delegate.lock())
                together = d->gestureRecognizerShouldRecognizeSimultaneously(recognizer, *other);
            if (auto d = other->m_delegate.lock())
                together = together || d->gestureRecognizerShouldRecognizeSimultaneously(*other, recognizer);
            // A recognizer that requires this one to fail is not failed here, though it is still
            // undecided.
            bool waitsForThis = std::any_of(other->m_required.begin(), other->m_required.end(),
                                            [&](const auto& w) { return w.lock().get() == &recognizer; });
            if (!together && !waitsForThis)
                other->apply(GestureState::Failed);
        }
        if (recognizer.cancelsTouchesInView() && touch->deliveredToView) {
            // Cleared before the view is told, so the view gets one cancel and none of the touch's
            // later phases.
            touch->deliveredToView = false;
            if (auto view = touch->view()) {
                Event event(touch->timestamp());
                event.allTouches.push_back(touch);
                view->touchesCancelled({touch}, event);
            }
        }
    }
}

// Puts the reset off to a later turn of the run loop, outside the current delivery. The conditions
// are tested again there because new touches may have come in, and the weak reference does not
// keep the recognizer alive meanwhile.
void Window::scheduleReset(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    std::weak_ptr<GestureRecognizer> weak = recognizer;
    core::RunLoop::main().post([weak] {
        auto r = weak.lock();
        if (r && r->isFinished() && r->numberOfTouches() == 0)
            r->reset();
    });
}

void Window::cancelAllTouches()
{
    // Each cancel erases its entry from m_touches, so a copy is walked. A touch that a handler has
    // already removed is simply not found by sendTouch.
    auto touches = m_touches;
    for (auto& [id, touch] : touches)
        sendTouch(id, TouchPhase::Cancelled, touch->locationInWindow(), core::RunLoop::main().now());
}

void Window::cancelTouchesIn(const View& view)
{
    auto touches = m_touches;
    for (auto& [id, touch] : touches) {
        auto hit = touch->view();
        if (hit && (hit.get() == &view || hit->isDescendantOf(&view)))
            sendTouch(id, TouchPhase::Cancelled, touch->locationInWindow(), core::RunLoop::main().now());
    }
}

TextInput* Window::textInput() const
{
    auto responder = Responder::currentFirstResponder();
    return responder ? dynamic_cast<TextInput*>(responder.get()) : nullptr;
}

// Searches from the top down for the first layer able to take keys. The status bar and keyboard
// are skipped by identity and toasts by level, so a toast at 110 over an alert at 100 leaves the
// keys with the alert.
std::shared_ptr<View> Window::keyLayer() const
{
    const auto& tops = subviews();
    for (auto it = tops.rbegin(); it != tops.rend(); ++it) {
        const auto& view = *it;
        // A layer on its way out (an alert or popover fading) no longer takes touches or keys.
        if (view == m_statusBar || view == m_keyboard || view->isHidden() || !view->isUserInteractionEnabled()
            || view->windowLevel() >= kToastLevel)
            continue;
        return view;
    }
    return nullptr;
}

// Returns the focused view only if it is a text input of this window and the top layer holds it or
// lets its keys through. A field under an alert can therefore keep first responder status while
// typing does not reach it.
std::shared_ptr<View> Window::keyResponder() const
{
    auto focused = std::dynamic_pointer_cast<View>(Responder::currentFirstResponder());
    if (!focused || !dynamic_cast<TextInput*>(focused.get()) || focused->window() != this)
        return nullptr;
    auto layer = keyLayer();
    if (!layer || !(focused->isDescendantOf(layer.get()) || layer->passesKeysTo(*focused)))
        return nullptr;
    return focused;
}

TextInput* Window::keyTextInput() const
{
    return dynamic_cast<TextInput*>(keyResponder().get());
}

void Window::sendKey(Key key)
{
    if (handleWindowKey(key))
        return;
    if (TextInput* input = keyTextInput())
        input->pressKey(key);
}

void Window::sendText(const std::string& text)
{
    if (TextInput* input = keyTextInput())
        input->insertText(text);
}

void Window::sendMarkedText(const std::string& text)
{
    if (TextInput* input = keyTextInput())
        input->setMarkedText(text);
}

void Window::sendPhysicalKey(Key key)
{
    usePhysicalKeyboard();
    sendKey(key);
}

void Window::sendPhysicalText(const std::string& text)
{
    usePhysicalKeyboard();
    sendText(text);
}

void Window::sendFingerTouch(int identifier, TouchPhase phase, gfx::Point location)
{
    if (phase == TouchPhase::Began && m_physicalKeyboard && !isIgnoringInteractionEvents()) {
        layoutIfNeeded();
        bool onText = false;
        // Ancestors count too, so a finger on a subview inside a text input is taken as touching
        // the input.
        for (auto view = hitTest(location); view && !onText; view = view->superview())
            onText = dynamic_cast<TextInput*>(view.get()) != nullptr;
        if (onText) {
            bool up = m_keyboardVisible;
            // The keyboard of no height is announced as gone while the flag still says physical,
            // and the on-screen one as coming after the flag changes. Swapping these steps would
            // give listeners the wrong frames.
            if (up)
                keyboardDisappears();
            m_physicalKeyboard = false;
            if (up)
                keyboardAppears();
        }
    }
    sendTouch(identifier, phase, location);
}

// Climbs from the view under the point until a scroll view reports that it used the delta. An
// inner list already at its end thus leaves the movement to the one around it.
void Window::sendScroll(gfx::Point location, gfx::Point delta)
{
    if (isIgnoringInteractionEvents() || (delta.x == 0 && delta.y == 0))
        return;
    layoutIfNeeded();
    for (auto view = hitTest(location); view; view = view->superview()) {
        if (auto* scroll = dynamic_cast<ScrollView*>(view.get()); scroll && scroll->scrollByWheel(delta))
            return;
    }
}

// True means the key is used up. Tab and Escape are consumed even when nothing moves or closes,
// while Return goes on to the text input unless the top layer accepts it.
bool Window::handleWindowKey(Key key)
{
    switch (key) {
    case Key::Tab:
    case Key::BackTab:
        moveFocus(key == Key::Tab);
        return true;
    case Key::Escape:
        escape();
        return true;
    case Key::Return: {
        auto layer = keyLayer();
        return layer && layer->acceptByReturn();
    }
    default:
        return false;
    }
}

namespace {

bool takesPart(const View& view)
{
    return !view.isHidden() && view.alpha() > 0.01 && view.isUserInteractionEnabled();
}

// Collects inputs depth first. A view that takes no part hides its whole subtree, and the inside
// of an input that was found is not searched.
void collectTextInputs(const std::shared_ptr<View>& view, std::vector<std::shared_ptr<View>>& found)
{
    if (!takesPart(*view))
        return;
    if (dynamic_cast<TextInput*>(view.get()) && view->canBecomeFirstResponder()) {
        found.push_back(view);
        return;
    }
    for (const auto& child : view->subviews())
        collectTextInputs(child, found);
}

}

// Moves focus from the current field to the nearest one in reading order that accepts it. The
// field's delegate is asked first and may take over the move entirely.
void Window::moveFocus(bool forward)
{
    auto current = keyResponder();
    if (!current)
        return;
    if (auto* field = dynamic_cast<TextField*>(current.get())) {
        if (auto delegate = field->delegate(); delegate && delegate->textFieldMoveFocus(*field, forward))
            return;
    }
    // The screen is the top-level view that holds the field: a popover's fields stay among
    // themselves.
    auto screen = current;
    while (screen->superview() && screen->superview().get() != this)
        screen = screen->superview();
    std::vector<std::shared_ptr<View>> fields;
    collectTextInputs(screen, fields);
    // Under a popover only the fields that it lets keys through to take part.
    auto layer = keyLayer();
    std::erase_if(fields, [&](const std::shared_ptr<View>& field) {
        return !field->isDescendantOf(layer.get()) && !layer->passesKeysTo(*field);
    });
    // The current field has to be in the list, since its position is where the search starts.
    if (std::find(fields.begin(), fields.end(), current) == fields.end())
        fields.push_back(current);
    // Top to bottom, and left to right along a row.
    std::vector<std::pair<gfx::Rect, std::shared_ptr<View>>> placed;
    for (auto& field : fields)
        placed.emplace_back(field->convertRectTo(field->bounds(), nullptr), field);
    std::stable_sort(placed.begin(), placed.end(), [](const auto& a, const auto& b) {
        // Two fields count as one row when their middles differ by at most half the smaller
        // height. For fields 30 high the limit is 15: middles at 100 and 110 are compared by left
        // edge, 100 and 120 by height on the screen.
        double rowTolerance = std::min(a.first.size.height, b.first.size.height) / 2;
        if (std::fabs(a.first.midY() - b.first.midY()) > rowTolerance)
            return a.first.midY() < b.first.midY();
        return a.first.minX() < b.first.minX();
    });
    size_t count = placed.size();
    size_t index = 0;
    while (index < count && placed[index].second != current)
        ++index;
    // Wraps at both ends and stops short of the starting field, so a lone field keeps its focus.
    // Adding count keeps the unsigned sum from going below zero: going back from index 0 of 4
    // gives (0 + 4 - 1) % 4 = 3.
    for (size_t step = 1; step < count; ++step) {
        size_t next = forward ? (index + step) % count : (index + count - step) % count;
        if (placed[next].second->becomeFirstResponder())
            return;
    }
}

void Window::escape()
{
    if (auto layer = keyLayer(); layer && layer->dismissByEscape())
        return;
    if (auto focused = keyResponder())
        focused->resignFirstResponder();
}

gfx::Rect Window::coveredKeyboardFrame() const
{
    return m_keyboardVisible ? shownKeyboardFrame() : gfx::Rect{};
}

// With a physical keyboard this is a strip of no height along the window's bottom edge, so
// notifications still carry a position and width but cover nothing.
gfx::Rect Window::shownKeyboardFrame() const
{
    if (m_physicalKeyboard)
        return {0, bounds().size.height, bounds().size.width, 0};
    return keyboardFrame();
}

std::optional<gfx::Rect> Window::textInputRect() const
{
    TextInput* input = textInput();
    auto* view = dynamic_cast<View*>(Responder::currentFirstResponder().get());
    if (!input || !view || view->window() != this)
        return std::nullopt;
    // A caret without width and height gives no position, so the field's whole bounds stand in for
    // it. A caret of zero width but some height is still used.
    gfx::Rect caret = input->caretRect();
    if (caret.size.width <= 0 && caret.size.height <= 0)
        caret = view->bounds();
    return view->convertRectTo(caret, nullptr);
}

void Window::simulateMemoryWarning()
{
    std::vector<std::shared_ptr<ViewController>> pending;
    if (m_rootViewController)
        pending.push_back(m_rootViewController);
    while (!pending.empty()) {
        auto controller = pending.back();
        pending.pop_back();
        // Children and the presented controller are queued before the warning is delivered, as its
        // handler may change them. The shared pointers in the list keep them alive until their
        // turn.
        for (auto& child : controller->childViewControllers())
            pending.push_back(child);
        if (auto presented = controller->presentedViewController())
            pending.push_back(presented);
        controller->didReceiveMemoryWarning();
    }
}

void Window::setInputLanguage(const std::string& language)
{
    if (m_inputLanguage == language)
        return;
    m_inputLanguage = language;
    if (m_keyboardVisible) {
        gfx::Rect frame = keyboardFrame();
        KeyboardView::post(kKeyboardWillChangeFrameNotification, KeyboardInfo{frame, frame, 0, AnimationCurve::EaseInOut});
    }
}

void Window::firstResponderChanged()
{
    if (g_keyWindow)
        g_keyWindow->updateKeyboard();
}

// The on-screen keyboard is announced as gone before the flag changes, so its notifications carry
// its real frame. It goes without animation, and the return announced next has a frame of no
// height.
void Window::usePhysicalKeyboard()
{
    if (m_physicalKeyboard)
        return;
    // Screens hear of the on-screen keyboard going and of a keyboard of no height coming.
    bool up = m_keyboardVisible;
    if (up)
        keyboardDisappears(false);
    m_physicalKeyboard = true;
    if (up)
        keyboardAppears();
}

// Brings the keyboard in line with the first responder. Moving from one field to another while it
// is up sends no show or hide notifications; the keyboard is only configured anew and the new
// field scrolled into view.
void Window::updateKeyboard()
{
    TextInput* input = textInput();
    auto responder = Responder::currentFirstResponder();
    auto* responderView = dynamic_cast<View*>(responder.get());
    bool wanted = input && responderView && responderView->window() == this;
    if (wanted) {
        if (!m_keyboard)
            m_keyboard = std::make_shared<KeyboardView>(gfx::Rect{0, kHeight, keyboardFrame().size.width, keyboardFrame().size.height});
        m_keyboard->configure(input->keyboardType(), input->returnKeyType());
        if (!m_keyboardVisible)
            keyboardAppears();
        scrollFirstResponderToVisible();
        return;
    }
    if (m_keyboardVisible)
        keyboardDisappears();
}

void Window::keyboardAppears()
{
    // Set before the notifications, so a handler that asks for coveredKeyboardFrame already gets
    // the new frame.
    m_keyboardVisible = true;
    gfx::Rect shown = shownKeyboardFrame();
    gfx::Rect hidden{shown.origin.x, kHeight, shown.size.width, shown.size.height};
    KeyboardInfo info{hidden, shown, m_physicalKeyboard ? 0 : 0.25, AnimationCurve::EaseInOut};
    KeyboardView::post(kKeyboardWillChangeFrameNotification, info);
    KeyboardView::post(kKeyboardWillShowNotification, info);
    if (m_physicalKeyboard || !m_keyboard) {
        KeyboardView::post(kKeyboardDidShowNotification, info);
        return;
    }
    m_keyboard->setFrame(hidden);
    addOverlay(m_keyboard, kKeyboardLevel);
    Animation::animate(info.animationDuration, 0, info.animationCurve, [&] { m_keyboard->setFrame(shown); },
                       [info](bool) { KeyboardView::post(kKeyboardDidShowNotification, info); });
}

void Window::keyboardDisappears(bool animated)
{
    m_keyboardVisible = false;
    gfx::Rect shown = shownKeyboardFrame();
    gfx::Rect hidden{shown.origin.x, kHeight, shown.size.width, shown.size.height};
    KeyboardInfo info{shown, hidden, m_physicalKeyboard ? 0 : 0.25, AnimationCurve::EaseInOut};
    KeyboardView::post(kKeyboardWillChangeFrameNotification, info);
    KeyboardView::post(kKeyboardWillHideNotification, info);
    if (m_physicalKeyboard || !m_keyboard || !animated) {
        // With a physical keyboard in use there is no on-screen view to take down here.
        if (m_keyboard && !m_physicalKeyboard)
            m_keyboard->removeFromSuperview();
        KeyboardView::post(kKeyboardDidHideNotification, info);
        return;
    }
    std::weak_ptr<KeyboardView> weakKeyboard = m_keyboard;
    std::weak_ptr<Responder> weakSelf = weak_from_this();
    Animation::animate(info.animationDuration, 0, info.animationCurve, [&] { m_keyboard->setFrame(hidden); },
                       [info, weakKeyboard, weakSelf](bool) {
                           auto keyboard = weakKeyboard.lock();
                           auto self = std::static_pointer_cast<Window>(weakSelf.lock());
                           // Focus may have returned during the slide and brought the keyboard up
                           // again; the view is then left in the window.
                           if (keyboard && self && !self->isKeyboardVisible())
                               keyboard->removeFromSuperview();
                           KeyboardView::post(kKeyboardDidHideNotification, info);
                       });
}

// Uses the nearest enabled scroll view around the field and leaves those further out alone.
// Nothing is scrolled for a physical keyboard, which covers no content.
void Window::scrollFirstResponderToVisible()
{
    auto* view = dynamic_cast<View*>(Responder::currentFirstResponder().get());
    if (!view || !m_keyboardVisible || m_physicalKeyboard)
        return;
    for (auto ancestor = view->superview(); ancestor; ancestor = ancestor->superview()) {
        if (auto scroll = std::dynamic_pointer_cast<ScrollView>(ancestor); scroll && scroll->isScrollEnabled()) {
            scroll->scrollRectToVisible(view->convertRectTo(view->bounds(), scroll.get()), true);
            return;
        }
    }
}

}

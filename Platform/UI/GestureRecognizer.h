#pragma once

#include "Platform/Graphics/Rect.h"
#include "Platform/UI/Touch.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {

class GestureRecognizer;
class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, Touch&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) { return false; }
};

// Turns the touches of its view (and the view's subviews) into a gesture.
//
// Discrete gestures (tap, swipe) go from possible straight to ended; continuous ones (long press,
// pan, pinch) go through began and changed. The actions run at every such change. A recognizer that
// must wait for another to fail (a single tap waiting for a double tap) holds its recognition until
// the other one fails, and fails itself when the other one succeeds. When a gesture is recognized
// the other recognizers on the same touches fail, and, with cancelsTouchesInView, the view gets
// touchesCancelled and no more of those touches.
class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;

    virtual ~GestureRecognizer();

    void addAction(Action action) { m_actions.push_back(std::move(action)); }
    template<class T>
    void addTarget(const std::shared_ptr<T>& target, void (T::*method)(GestureRecognizer&))
    {
        std::weak_ptr<T> weak = target;
        m_actions.push_back([weak, method](GestureRecognizer& recognizer) {
            if (auto strong = weak.lock())
                ((*strong).*method)(recognizer);
        });
    }
    void removeAllActions() { m_actions.clear(); }

    GestureState state() const { return m_state; }
    std::shared_ptr<View> view() const;
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool on) { m_cancelsTouchesInView = on; }
    void setDelegate(const std::weak_ptr<GestureRecognizerDelegate>& delegate) { m_delegate = delegate; }
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    gfx::Point locationInView(const std::shared_ptr<View>& view) const;
    size_t numberOfTouches() const { return m_touches.size(); }

    // Fed by the window.
    virtual void touchesBegan(const TouchList& touches, const Event& event);
    virtual void touchesMoved(const TouchList& touches, const Event& event);
    virtual void touchesEnded(const TouchList& touches, const Event& event);
    virtual void touchesCancelled(const TouchList& touches, const Event& event);
    virtual void reset();

    bool shouldReceive(Touch& touch);
    bool isTracking() const { return m_engaged; }
    bool isFinished() const;
    bool isRecognizing() const;

protected:
    GestureRecognizer() = default;
    void setState(GestureState state);
    const TouchList& touches() const { return m_touches; }
    void forgetTouches(const TouchList& touches);

private:
    void apply(GestureState state);
    void requiredRecognizerChanged(GestureRecognizer& required);
    bool waitsForRequired() const;
    bool requiredSucceeded() const;

    std::vector<Action> m_actions;
    GestureState m_state = GestureState::Possible;
    std::optional<GestureState> m_pending;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    bool m_engaged = false;
    std::weak_ptr<GestureRecognizerDelegate> m_delegate;
    std::vector<std::weak_ptr<GestureRecognizer>> m_required;
    std::vector<std::weak_ptr<GestureRecognizer>> m_dependents;
    TouchList m_touches;
    TouchList m_seen;
    View* m_view = nullptr;

    friend class View;
    friend class Window;
};

}

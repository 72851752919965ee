/*
 * Declares the event and state bits and the base class that subclasses such as Button build on.
 * Callers register actions under a mask of events; a touch or a subclass sends a mask, and each
 * entry sharing a bit with it runs. Subclasses steer a touch through the tracking hooks and can
 * override the state setters to update their look.
 */
#pragma once

#include "Platform/UI/View.h"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

// Each event is one bit, so several can be combined in one registration or one send.
enum ControlEvent : unsigned {
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    // Lies above the 0x0FFF mask, so AllTouchEvents does not include it.
    ValueChanged = 1 << 12,
    EditingDidBegin = 1 << 16,
    EditingChanged = 1 << 17,
    EditingDidEnd = 1 << 18,
    EditingDidEndOnExit = 1 << 19,
    AllTouchEvents = 0x0FFF,
    AllEditingEvents = 0xF0000,
    AllEvents = 0xFFFFFFFF,
};

// Normal is the absence of the other bits and cannot be tested with a mask. The rest combine:
// highlighted and selected is 1 | 4 = 5.
enum ControlState : unsigned { StateNormal = 0, StateHighlighted = 1 << 0, StateDisabled = 1 << 1, StateSelected = 1 << 2 };

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

// A view that turns touches into events for its targets: touch-down, touch-up-inside, value-changed
// and the editing events. Events come from the user's touches (and typing) only; setting a value in
// code sends nothing. Targets are held weakly.
class Control : public View {
public:
    using Action = std::function<void(Control& sender)>;

    explicit Control(gfx::Rect frame = {});

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    // Built from the three flags on each call, so it cannot get out of step with them.
    unsigned state() const;
    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    ContentHorizontalAlignment contentHorizontalAlignment() const { return m_horizontal; }
    void setContentHorizontalAlignment(ContentHorizontalAlignment a) { m_horizontal = a; setNeedsLayout(); }
    ContentVerticalAlignment contentVerticalAlignment() const { return m_vertical; }
    void setContentVerticalAlignment(ContentVerticalAlignment a) { m_vertical = a; setNeedsLayout(); }

    // Returns an id that removeAction takes.
    int addAction(unsigned events, Action action);
    // Only the weak pointer is captured, so registering does not extend the target's life. After
    // the target is gone its entry stays in the list and does nothing until removed.
    template<class T>
    int addTarget(const std::shared_ptr<T>& target, void (T::*method)(Control&), unsigned events)
    {
        std::weak_ptr<T> weak = target;
        return addAction(events, [weak, method](Control& sender) {
            if (auto strong = weak.lock())
                ((*strong).*method)(sender);
        });
    }
    // The same for methods that don't need the sender; the method's signature selects the
    // overload.
    template<class T>
    int addTarget(const std::shared_ptr<T>& target, void (T::*method)(), unsigned events)
    {
        std::weak_ptr<T> weak = target;
        return addAction(events, [weak, method](Control&) {
            if (auto strong = weak.lock())
                ((*strong).*method)();
        });
    }
    // An unknown or already removed id has no effect.
    void removeAction(int id);
    void removeAllActions(unsigned events = AllEvents);
    bool hasActions(unsigned events) const;
    // Runs matching actions at once, in the order they were added.
    void sendActionsForControlEvents(unsigned events);

    std::shared_ptr<View> hitTest(gfx::Point point) override;
    void touchesBegan(const TouchList& touches, const Event& event) override;
    void touchesMoved(const TouchList& touches, const Event& event) override;
    void touchesEnded(const TouchList& touches, const Event& event) override;
    void touchesCancelled(const TouchList& touches, const Event& event) override;

protected:
    // Hooks for subclasses; return false from beginTracking to ignore the touch.
    virtual bool beginTracking(Touch&) { return true; }
    // Called after the highlight has been updated for the move; returning false ends tracking.
    virtual bool continueTracking(Touch&) { return true; }
    // Runs before the touch-up event, so a subclass can settle its value before actions read it.
    virtual void endTracking(Touch&, bool inside) { (void)inside; }
    virtual void cancelTracking() {}
    // The area in which a moving touch still counts as inside.
    bool touchIsInside(const Touch& touch) const;

private:
    struct Target {
        int id;
        unsigned events;
        // Stored as given: whatever a plain addAction closure captures by value lives as long as
        // the entry, unlike a target from addTarget.
        Action action;
    };
    std::vector<Target> m_targets;
    int m_nextId = 1;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    // True from an accepted touch-down until the touch ends, is cancelled or continueTracking
    // refuses it.
    bool m_tracking = false;
    // The result of the last move, compared with the next one to detect entering and leaving.
    bool m_touchInside = false;
    ContentHorizontalAlignment m_horizontal = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment m_vertical = ContentVerticalAlignment::Center;
};

}

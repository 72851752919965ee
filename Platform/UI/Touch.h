#pragma once

#include "Platform/Graphics/Point.h"
#include "Platform/UI/Responder.h"

#include <memory>
#include <vector>

namespace ui {

class View;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger (or the mouse) from the moment it goes down until it lifts. The touch stays with the
// view it began in, also when it moves outside that view.
class Touch {
public:
    Touch(int identifier, gfx::Point windowLocation, double timestamp, int tapCount)
        : m_identifier(identifier), m_location(windowLocation), m_previous(windowLocation),
          m_timestamp(timestamp), m_tapCount(tapCount) {}

    int identifier() const { return m_identifier; }
    TouchPhase phase() const { return m_phase; }
    double timestamp() const { return m_timestamp; }
    int tapCount() const { return m_tapCount; }
    std::shared_ptr<View> view() const { return m_view.lock(); }

    gfx::Point locationInWindow() const { return m_location; }
    gfx::Point previousLocationInWindow() const { return m_previous; }
    // A null view means window coordinates.
    gfx::Point locationInView(const std::shared_ptr<View>& view) const;
    gfx::Point previousLocationInView(const std::shared_ptr<View>& view) const;

    void update(TouchPhase phase, gfx::Point windowLocation, double timestamp)
    {
        m_phase = phase;
        m_previous = m_location;
        m_location = windowLocation;
        m_timestamp = timestamp;
    }
    void setView(const std::shared_ptr<View>& view) { m_view = view; }

    // The recognizers that see this touch: those of its view and of the view's ancestors.
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
    bool deliveredToView = true;

private:
    int m_identifier;
    TouchPhase m_phase = TouchPhase::Began;
    gfx::Point m_location;
    gfx::Point m_previous;
    double m_timestamp;
    int m_tapCount;
    std::weak_ptr<View> m_view;
};

// The set of touches that changed together.
class Event {
public:
    explicit Event(double timestamp) : m_timestamp(timestamp) {}
    double timestamp() const { return m_timestamp; }
    TouchList allTouches;

private:
    double m_timestamp;
};

}

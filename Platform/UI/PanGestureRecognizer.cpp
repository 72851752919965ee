/*
 * Turns the touches of a drag into a translation and a velocity. Both are kept in window space
 * from the first finger's start and the latest point, and are converted only when a caller asks
 * for them in some view. The gesture leaves Possible once the movement is long enough and the
 * optional filter agrees, then reports Changed on further moves and ends with the last finger.
 */
#include "Platform/UI/PanGestureRecognizer.h"

#include "Platform/UI/View.h"

#include <cmath>

namespace ui {

namespace {

// Window-space vector expressed in a view's coordinates (rotation and scale only).
gfx::Point vectorIn(const std::shared_ptr<View>& view, gfx::Point vector)
{
    // Converting both ends and subtracting cancels the view's position. In a view drawn at twice
    // its size, a 20-point window vector comes out as 10.
    if (!view)
        return vector;
    gfx::Point origin = view->convertPointFrom({0, 0}, nullptr);
    gfx::Point tip = view->convertPointFrom(vector, nullptr);
    return {tip.x - origin.x, tip.y - origin.y};
}

}

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::make()
{
    return std::shared_ptr<PanGestureRecognizer>(new PanGestureRecognizer());
}

gfx::Point PanGestureRecognizer::translationInView(const std::shared_ptr<View>& view) const
{
    return vectorIn(view, {m_last.x - m_start.x, m_last.y - m_start.y});
}

// Moves the start point, not the finger: with m_last at (50, 80), a translation of {0, 0} puts
// m_start at (50, 80), so the next translation counts from there.
void PanGestureRecognizer::setTranslation(gfx::Point translation, const std::shared_ptr<View>& view)
{
    gfx::Point inWindow = translation;
    if (view) {
        gfx::Point origin = view->convertPointTo({0, 0}, nullptr);
        gfx::Point tip = view->convertPointTo(translation, nullptr);
        inWindow = {tip.x - origin.x, tip.y - origin.y};
    }
    m_start = {m_last.x - inWindow.x, m_last.y - inWindow.y};
}

gfx::Point PanGestureRecognizer::velocityInView(const std::shared_ptr<View>& view) const
{
    return vectorIn(view, m_velocity);
}

void PanGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesBegan(touches, event);
    // Further fingers must not move the start, or the translation would jump.
    if (numberOfTouches() == 1) {
        m_start = m_last = touches.front()->locationInWindow();
        m_lastTime = touches.front()->timestamp();
        m_velocity = {0, 0};
    }
}

void PanGestureRecognizer::touchesMoved(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesMoved(touches, event);
    gfx::Point p = touches.front()->locationInWindow();
    double t = touches.front()->timestamp();
    // Two events with the same time would divide by zero, so the earlier velocity stays. A move of
    // 12 points in 0.016 s gives 750 points per second.
    if (t > m_lastTime)
        m_velocity = {(p.x - m_last.x) / (t - m_lastTime), (p.y - m_last.y) / (t - m_lastTime)};
    m_last = p;
    m_lastTime = t;
    if (state() == GestureState::Possible) {
        gfx::Point t{p.x - m_start.x, p.y - m_start.y};
        // A move of (6, 8) has length 10 and is just enough. The start stays where it was, so the
        // first reported translation already holds these points. The filter is asked once, as
        // either answer leaves Possible.
        if (std::hypot(t.x, t.y) >= kHysteresis) {
            if (m_beginFilter && !m_beginFilter(t))
                setState(GestureState::Failed);
            else
                setState(GestureState::Began);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesEnded(touches, event);
    // The pan lives on while another finger is still down.
    if (numberOfTouches() > 0)
        return;
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_velocity = {0, 0};
}

}

/*
 * Measures the distance between the first two touches and reports it relative to a base distance.
 * The base is taken when the second finger lands and can be shifted by setScale(); moves then
 * update scale and velocity, and drive the state.
 */
#include "Platform/UI/PinchGestureRecognizer.h"

#include <cmath>

namespace ui {

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::make()
{
    return std::shared_ptr<PinchGestureRecognizer>(new PinchGestureRecognizer());
}

double PinchGestureRecognizer::distance() const
{
    if (touches().size() < 2)
        return 0;
    gfx::Point a = touches()[0]->locationInWindow(), b = touches()[1]->locationInWindow();
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::setScale(double scale)
{
    double d = distance();
    // Picks the base for which the present distance gives the wanted scale: at 150 points,
    // setScale(1) makes the base 150, and spreading to 300 then reads 2. With fewer than two
    // fingers the distance is 0 and the base stays.
    if (scale > 0 && d > 0)
        m_initialDistance = d / scale;
    m_scale = scale;
}

void PinchGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesBegan(touches, event);
    if (numberOfTouches() == 2) {
        m_initialDistance = distance();
        m_lastTime = event.timestamp();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesMoved(touches, event);
    if (numberOfTouches() < 2 || m_initialDistance <= 0)
        return;
    double scale = distance() / m_initialDistance;
    double dt = event.timestamp() - m_lastTime;
    if (dt > 0)
        m_velocity = (scale - m_scale) / dt;
    m_lastTime = event.timestamp();
    m_scale = scale;
    if (state() == GestureState::Possible) {
        // A little trembling is not a pinch: from a base of 200 points, 208 (1.04) still waits and
        // 212 (1.06) begins.
        if (std::fabs(scale - 1) > 0.05)
            setState(GestureState::Began);
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesEnded(touches, event);
    // A running pinch ends with the first finger lifted, while one that never began waits for the
    // last, since a second finger may come down again.
    if (state() == GestureState::Began || state() == GestureState::Changed)
        setState(GestureState::Ended);
    else if (numberOfTouches() == 0 && state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void PinchGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_scale = 1;
    m_velocity = 0;
    // A base of 0 makes touchesMoved() ignore moves until two fingers have been measured again.
    m_initialDistance = 0;
}

}

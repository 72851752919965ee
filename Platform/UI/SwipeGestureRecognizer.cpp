/*
 * Measures a touch against the point and time where it began and decides whether it was a swipe.
 * Each move and the final lift go through the same check, so a swipe can be recognized while the
 * finger is still down. Once the state leaves Possible, the rest of the touch is ignored.
 */
#include "Platform/UI/SwipeGestureRecognizer.h"

#include <cmath>

namespace ui {

std::shared_ptr<SwipeGestureRecognizer> SwipeGestureRecognizer::make(unsigned direction)
{
    auto recognizer = std::shared_ptr<SwipeGestureRecognizer>(new SwipeGestureRecognizer());
    recognizer->m_direction = direction;
    return recognizer;
}

void SwipeGestureRecognizer::touchesBegan(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesBegan(touches, event);
    m_start = touches.front()->locationInWindow();
    m_startTime = touches.front()->timestamp();
}

unsigned SwipeGestureRecognizer::strokeDirection(gfx::Point p) const
{
    double dx = p.x - m_start.x, dy = p.y - m_start.y;
    // The stroke must be at least twice as long along one axis as across it: 60 by 20 points is
    // horizontal, while 60 by 40 passes neither test and gives 0.
    if (std::fabs(dx) >= kMinimumDistance && std::fabs(dy) <= std::fabs(dx) / 2)
        return dx > 0 ? SwipeRight : SwipeLeft;
    if (std::fabs(dy) >= kMinimumDistance && std::fabs(dx) <= std::fabs(dy) / 2)
        return dy > 0 ? SwipeDown : SwipeUp;
    return 0;
}

void SwipeGestureRecognizer::evaluate(gfx::Point p, double timestamp, bool final)
{
    if (state() != GestureState::Possible)
        return;
    if (timestamp - m_startTime > kMaximumDuration) {
        setState(GestureState::Failed);
        return;
    }
    unsigned stroke = strokeDirection(p);
    // A clear stroke outside the permitted directions fails at once; an unclear one fails only
    // when the touch ends.
    if (stroke && (stroke & m_direction))
        setState(GestureState::Ended);
    else if (stroke || final)
        setState(GestureState::Failed);
}

void SwipeGestureRecognizer::touchesMoved(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesMoved(touches, event);
    evaluate(touches.front()->locationInWindow(), touches.front()->timestamp(), false);
}

void SwipeGestureRecognizer::touchesEnded(const TouchList& touches, const Event& event)
{
    GestureRecognizer::touchesEnded(touches, event);
    evaluate(touches.front()->locationInWindow(), touches.front()->timestamp(), true);
}

}

/*
 * Gives a scroll view's delegate hooks whose default bodies do nothing, so an implementer
 * overrides just those it needs. Two of them carry an answer back: the one at the end of a drag
 * gets the target offset by reference, and viewForZoomingInScrollView returns the view to zoom,
 * null by default.
 */
#pragma once

#include "Platform/Graphics/Point.h"

#include <memory>

namespace ui {

class ScrollView;
class View;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // The delegate may move the target offset where the scrolling is to come to rest.
    virtual void scrollViewWillEndDragging(ScrollView&, gfx::Point velocity, gfx::Point& targetContentOffset)
    {
        (void)velocity;
        (void)targetContentOffset;
    }
    virtual void scrollViewDidEndDragging(ScrollView&, bool willDecelerate) { (void)willDecelerate; }
    virtual void scrollViewWillBeginDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}
    virtual void scrollViewDidEndScrollingAnimation(ScrollView&) {}
    virtual std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View*) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View*, double scale) { (void)scale; }
};

}

/*
 * Checks view geometry, the order of subviews, autoresizing, hit testing and the delivery of
 * touches. The geometry, hierarchy and layout tests work on bare views without a window, while the
 * rest use the fixture's window and send touches to it directly or through the driver. Those
 * points are in window coordinates, which match the root view's own, so the frames of its direct
 * subviews can be compared with them as they stand.
 */
#include "UITestSupport.h"

#include "Platform/UI/View.h"

using namespace ui;

TEST(ViewGeometry, FrameBoundsCenterAndTransform)
{
    auto view = std::make_shared<View>(gfx::Rect{10, 20, 100, 50});
    // 10 + 100 / 2 = 60 and 20 + 50 / 2 = 45.
    EXPECT_EQ(view->center(), gfx::Point(60, 45));
    EXPECT_EQ(view->bounds(), gfx::Rect(0, 0, 100, 50));
    view->setTransform(gfx::AffineTransform::makeScale(2, 2));
    // The scale works around the centre (60, 45): a size of 200 by 100 starts at 60 - 100 = -40
    // and 45 - 50 = -5. The bounds keep the unscaled size.
    EXPECT_EQ(view->frame(), gfx::Rect(-40, -5, 200, 100));
    EXPECT_EQ(view->bounds().size, gfx::Size(100, 50));
    view->setTransform({});
    // Moves the view without resizing it: 100 - 50 = 50 and 100 - 25 = 75.
    view->setCenter({100, 100});
    EXPECT_EQ(view->frame(), gfx::Rect(50, 75, 100, 50));
}

TEST(ViewGeometry, ConvertsPointsThroughOffsetsAndTransforms)
{
    auto root = std::make_shared<View>(gfx::Rect{0, 0, 1024, 768});
    auto parent = std::make_shared<View>(gfx::Rect{100, 100, 200, 200});
    auto child = std::make_shared<View>(gfx::Rect{10, 20, 50, 50});
    root->addSubview(parent);
    parent->addSubview(child);
    // The child's origin plus the parent's: 10 + 100 and 20 + 100.
    EXPECT_EQ(child->convertPointTo({0, 0}, root.get()), gfx::Point(110, 120));
    EXPECT_EQ(root->convertPointTo({110, 120}, child.get()), gfx::Point(0, 0));
    parent->setBounds({0, 50, 200, 200}); // scrolled down by 50
    // The origin of the parent's bounds is subtracted on the way up: 20 - 50 + 100 = 70.
    EXPECT_EQ(child->convertPointTo({0, 0}, root.get()), gfx::Point(110, 70));
    parent->setBounds({0, 0, 200, 200});
    parent->setTransform(gfx::AffineTransform::makeScale(2, 2));
    // The parent's centre (200, 200) stays put; its local (0, 0) moves to (0, 0).
    EXPECT_EQ(child->convertPointTo({0, 0}, root.get()), gfx::Point(20, 40));
    // The parent's scale doubles the size from 50 to 100 as well. With no window above, the null
    // target stands for the topmost view's space.
    gfx::Rect r = child->convertRectTo(child->bounds(), nullptr);
    EXPECT_EQ(r, gfx::Rect(20, 40, 100, 100));
}

TEST(ViewHierarchy, OrderTagsAndRemoval)
{
    auto root = std::make_shared<View>(gfx::Rect{0, 0, 100, 100});
    auto a = std::make_shared<View>(), b = std::make_shared<View>(), c = std::make_shared<View>();
    a->setTag(1);
    b->setTag(2);
    c->setTag(3);
    root->addSubview(a);
    root->addSubview(b);
    // Index 0 is the back; the list runs from back to front.
    root->insertSubview(c, 0);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    root->bringSubviewToFront(c);
    EXPECT_EQ(root->subviews().back(), c);
    root->sendSubviewToBack(b);
    EXPECT_EQ(root->subviews().front(), b);
    // b is already a subview, so it is moved and not added twice: b, a, c becomes a, b, c.
    root->insertSubviewAbove(b, a);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{a, b, c}));
    root->insertSubviewBelow(c, a);
    EXPECT_EQ(root->subviews(), (std::vector<std::shared_ptr<View>>{c, a, b}));
    auto grandchild = std::make_shared<View>();
    grandchild->setTag(7);
    b->addSubview(grandchild);
    // The search goes below the direct subviews, since the grandchild sits inside b.
    EXPECT_EQ(root->viewWithTag(7), grandchild);
    EXPECT_EQ(grandchild->superview(), b);
    a->addSubview(grandchild); // moving takes it from its old parent
    EXPECT_TRUE(b->subviews().empty());
    EXPECT_EQ(grandchild->superview(), a);
    grandchild->removeFromSuperview();
    EXPECT_EQ(grandchild->superview(), nullptr);
    EXPECT_EQ(root->viewWithTag(7), nullptr);
}

TEST(ViewHierarchy, SuperviewGoneLeavesNoDanglingParent)
{
    auto child = std::make_shared<View>();
    {
        auto parent = std::make_shared<View>();
        // The block holds the sole owner of the parent, so the parent dies at its end. The child
        // must not keep it alive, and must report no superview afterwards.
        parent->addSubview(child);
    }
    EXPECT_EQ(child->superview(), nullptr);
}

TEST(ViewLayout, AutoresizingFlexibleWidthAndHeight)
{
    auto parent = std::make_shared<View>(gfx::Rect{0, 0, 200, 100});
    auto stretchy = std::make_shared<View>(gfx::Rect{10, 10, 180, 80});
    stretchy->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    auto pinnedRight = std::make_shared<View>(gfx::Rect{150, 10, 40, 20});
    pinnedRight->setAutoresizingMask(FlexibleLeftMargin);
    auto fixed = std::make_shared<View>(gfx::Rect{10, 10, 40, 20});
    parent->addSubview(stretchy);
    parent->addSubview(pinnedRight);
    parent->addSubview(fixed);
    // The parent grows by 100 and 50, and subviews are adjusted by that difference. The stretchy
    // one takes it all, 180 + 100 = 280 and 80 + 50 = 130; the pinned one puts the 100 into its
    // left margin, 150 + 100 = 250; the one without a mask stays put.
    parent->setFrame({0, 0, 300, 150});
    EXPECT_EQ(stretchy->frame(), gfx::Rect(10, 10, 280, 130));
    EXPECT_EQ(pinnedRight->frame(), gfx::Rect(250, 10, 40, 20));
    EXPECT_EQ(fixed->frame(), gfx::Rect(10, 10, 40, 20));
}

class HitTestTest : public UITest {};

TEST_F(HitTestTest, SkipsHiddenTransparentAndNonInteractiveViews)
{
    auto back = std::make_shared<View>(gfx::Rect{0, 0, 300, 300});
    auto front = std::make_shared<View>(gfx::Rect{0, 0, 100, 100});
    root->addSubview(back);
    back->addSubview(front);
    // The point lies in both views, and the deeper one wins.
    EXPECT_EQ(window->hitTest({50, 50}), front);
    front->setHidden(true);
    EXPECT_EQ(window->hitTest({50, 50}), back);
    front->setHidden(false);
    // This close to zero a view counts as transparent and is passed over, while 0.5 still takes
    // touches.
    front->setAlpha(0.005);
    EXPECT_EQ(window->hitTest({50, 50}), back);
    front->setAlpha(0.5);
    EXPECT_EQ(window->hitTest({50, 50}), front);
    front->setUserInteractionEnabled(false);
    EXPECT_EQ(window->hitTest({50, 50}), back);
    back->setUserInteractionEnabled(false);
    // Switching back off rules out its subviews too, so the root is hit.
    EXPECT_EQ(window->hitTest({50, 50}), root);
}

TEST_F(HitTestTest, SubviewOutsideItsParentDrawsButTakesNoTouches)
{
    auto parent = std::make_shared<View>(gfx::Rect{100, 100, 50, 50});
    // In the window it spans 160 to 210 across, while its parent ends at 150.
    auto outside = std::make_shared<View>(gfx::Rect{60, 0, 50, 50}); // right of the parent
    root->addSubview(parent);
    parent->addSubview(outside);
    EXPECT_FALSE(parent->clipsToBounds());
    // The point is inside the outer view but not inside its parent, and the search does not enter
    // a parent that misses the point.
    EXPECT_EQ(window->hitTest({170, 120}), root);
    EXPECT_EQ(window->hitTest({120, 120}), parent);
}

TEST_F(HitTestTest, TouchStaysWithTheViewItBeganInAlsoWhenItEndsOutside)
{
    auto target = std::make_shared<RecordingView>(gfx::Rect{100, 100, 100, 100});
    auto other = std::make_shared<RecordingView>(gfx::Rect{400, 100, 100, 100});
    root->addSubview(target);
    root->addSubview(other);
    // The first argument identifies the touch, so these three calls describe one finger that ends
    // up over the other view.
    window->sendTouch(1, TouchPhase::Began, {150, 150});
    window->sendTouch(1, TouchPhase::Moved, {450, 150});
    window->sendTouch(1, TouchPhase::Ended, {450, 150});
    EXPECT_EQ(target->events, (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_TRUE(other->events.empty());

    window->sendTouch(2, TouchPhase::Began, {150, 150});
    window->sendTouch(2, TouchPhase::Cancelled, {150, 150});
    EXPECT_EQ(target->events.back(), "cancelled");
}

TEST_F(HitTestTest, UnhandledTouchesGoUpTheResponderChainAndSwallowingStopsThem)
{
    auto parent = std::make_shared<RecordingView>(gfx::Rect{0, 0, 300, 300});
    auto child = std::make_shared<RecordingView>(gfx::Rect{0, 0, 100, 100});
    root->addSubview(parent);
    parent->addSubview(child);
    // The child logs its touches and passes them on; the parent keeps them, as swallowing is the
    // default.
    child->swallow = false;
    driver->tap({50, 50});
    EXPECT_EQ(child->events, (std::vector<std::string>{"began", "ended"}));
    EXPECT_EQ(parent->events, (std::vector<std::string>{"began", "ended"}));
    child->swallow = true;
    parent->events.clear();
    driver->tap({50, 50});
    EXPECT_TRUE(parent->events.empty());
}

TEST_F(HitTestTest, TapCountGrowsForQuickTapsInOnePlace)
{
    auto target = std::make_shared<RecordingView>(gfx::Rect{0, 0, 300, 300});
    root->addSubview(target);
    driver->tap({50, 50});
    EXPECT_EQ(target->lastTapCount, 1);
    driver->advance(0.1);
    // Close by and 0.1 seconds later, this tap counts as the second of a row. After a full second
    // the count starts again at 1.
    driver->tap({52, 51});
    EXPECT_EQ(target->lastTapCount, 2);
    driver->advance(1.0);
    driver->tap({50, 50});
    EXPECT_EQ(target->lastTapCount, 1);
}

TEST_F(HitTestTest, IgnoringInteractionEventsDropsTouches)
{
    auto target = std::make_shared<RecordingView>(gfx::Rect{0, 0, 300, 300});
    root->addSubview(target);
    window->beginIgnoringInteractionEvents();
    driver->tap({50, 50});
    EXPECT_TRUE(target->events.empty());
    window->endIgnoringInteractionEvents();
    driver->tap({50, 50});
    // One tap gives "began" and "ended", so two events mean that the ignored tap was dropped and
    // not delivered late.
    EXPECT_EQ(target->events.size(), 2u);
}

TEST_F(HitTestTest, OverlaysStayAboveLaterPlainSubviews)
{
    auto alert = std::make_shared<View>(gfx::Rect{0, 0, 10, 10});
    window->addOverlay(alert, Window::kAlertLevel);
    auto toast = std::make_shared<View>(gfx::Rect{0, 0, 10, 10});
    // Added after the alert, yet it has to end up beneath it.
    window->addSubview(toast);
    const auto& top = window->subviews();
    EXPECT_EQ(top.front(), root);
    // Guards the index below, since size() - 2 would wrap around for a shorter list.
    ASSERT_GE(top.size(), 2u);
    EXPECT_EQ(top[top.size() - 2], alert);
    EXPECT_EQ(top.back(), window->statusBar()) << "the status bar stays above every overlay";
}

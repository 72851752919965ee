/*
 * Drives view and layer animations on a clock that moves when the test driver advances it, so
 * intermediate values can be compared with exact times. A change made inside an animate block sets
 * the model value at once, while the presentation value travels towards it from what was shown
 * before. The tests follow that pair through curves, delays, repeats, replacement and removal, and
 * check when completions run and with which finished flag. Later ones use layer animations and
 * transitions directly, where timing, fill and removal are set on the animation object.
 */
#include "UITestSupport.h"

#include "Platform/UI/Animation.h"
#include "Platform/UI/Layer.h"

using namespace ui;

class AnimationTest : public UITest {
protected:
    void SetUp() override
    {
        UITest::SetUp();
        // Starts at x 0 and is 100 wide, so a move to x 100 over one second reads as a percentage
        // of the time passed.
        view = std::make_shared<View>(gfx::Rect{0, 0, 100, 100});
        root->addSubview(view);
    }
    std::shared_ptr<View> view;
    std::vector<std::string> log;
};

TEST_F(AnimationTest, ModelValueAtOncePresentationInterpolatesOnTheClock)
{
    // The arguments are duration, delay and curve. The steps below add up to 0.25, 0.75 and 1.25
    // s, so x reads 25, then 75, and alpha falls from 1 to 0.75 at the first stop.
    Animation::animate(1.0, 0, AnimationCurve::Linear, [&] {
        view->setFrame({100, 0, 100, 100});
        view->setAlpha(0);
    });
    EXPECT_EQ(view->frame(), gfx::Rect(100, 0, 100, 100));
    EXPECT_EQ(view->alpha(), 0);
    EXPECT_EQ(view->presentationFrame(), gfx::Rect(0, 0, 100, 100));
    driver->advance(0.25);
    EXPECT_NEAR(view->presentationFrame().origin.x, 25, 0.01);
    EXPECT_NEAR(view->presentationAlpha(), 0.75, 0.01);
    driver->advance(0.5);
    EXPECT_NEAR(view->presentationFrame().origin.x, 75, 0.01);
    // Runs past the one second duration. The shown frame must then equal the model frame exactly,
    // without overshooting, and the animation must be gone.
    driver->advance(0.5);
    EXPECT_EQ(view->presentationFrame(), gfx::Rect(100, 0, 100, 100));
    EXPECT_FALSE(view->hasAnimations());
}

TEST_F(AnimationTest, CurvesShapeTheProgress)
{
    // Bounds for the progress at a quarter of the time. Linear stays at 0.25, ease-in lags behind
    // it and ease-out runs ahead; the ranges leave room for how the curve is computed.
    struct Case {
        AnimationCurve curve;
        double atQuarterLow, atQuarterHigh;
    };
    for (auto c : {Case{AnimationCurve::Linear, 0.249, 0.251}, Case{AnimationCurve::EaseIn, 0.05, 0.15},
                   Case{AnimationCurve::EaseOut, 0.35, 0.5}, Case{AnimationCurve::EaseInOut, 0.1, 0.2}}) {
        double v = Animation::curveValue(c.curve, 0.25);
        EXPECT_GT(v, c.atQuarterLow);
        EXPECT_LT(v, c.atQuarterHigh);
        // Whatever the shape between them, a curve has to start at 0 and end at 1, or a value
        // would jump when its animation begins or ends.
        EXPECT_DOUBLE_EQ(Animation::curveValue(c.curve, 0), 0);
        EXPECT_NEAR(Animation::curveValue(c.curve, 1), 1, 1e-9);
    }
    // Ease-in-out is symmetric, so half the time gives half the way.
    EXPECT_NEAR(Animation::curveValue(AnimationCurve::EaseInOut, 0.5), 0.5, 1e-6);
}

TEST_F(AnimationTest, DelayHoldsTheStartValueAndTransformsInterpolate)
{
    // With a delay of 0.5 s the scaling runs from 0.5 to 1.5 s. At 0.4 s nothing has moved; at 1.0
    // s the scale is half way from 1 to 3, which is 2.
    Animation::animate(1.0, 0.5, AnimationCurve::Linear,
                       [&] { view->setTransform(gfx::AffineTransform::makeScale(3, 3)); });
    driver->advance(0.4);
    EXPECT_TRUE(view->presentationTransform().isIdentity());
    driver->advance(0.6); // half way
    EXPECT_NEAR(view->presentationTransform().a, 2, 1e-6);
    // Starts while the scaling still has half a second to go and takes over the same property.
    // After the end, a quarter turn has a = cos 90° = 0 and b = sin 90° = 1, with no scale left
    // over.
    Animation::animate(1.0, 0, AnimationCurve::Linear,
                       [&] { view->setTransform(gfx::AffineTransform::makeRotation(M_PI / 2)); });
    driver->advance(2);
    gfx::AffineTransform t = view->presentationTransform();
    EXPECT_NEAR(t.b, 1, 1e-9);
    EXPECT_NEAR(t.a, 0, 1e-9);
}

TEST_F(AnimationTest, CompletionsRunInOrderOfTheirEndWithFinishedFlag)
{
    // A and C both animate alpha, but on different views, so neither replaces the other. B and C
    // share a view but animate different properties, so they also run side by side.
    Animation::animate(0.5, [&] { view->setAlpha(0.5); }, [&](bool finished) {
        log.push_back(std::string("A") + (finished ? "+" : "-"));
    });
    auto other = std::make_shared<View>(gfx::Rect{0, 0, 10, 10});
    root->addSubview(other);
    Animation::animate(0.2, [&] { other->setCenter({50, 50}); }, [&](bool finished) {
        log.push_back(std::string("B") + (finished ? "+" : "-"));
    });
    Animation::animate(0.5, [&] { other->setAlpha(0.2); }, [&](bool finished) {
        log.push_back(std::string("C") + (finished ? "+" : "-"));
    });
    // The clock reads 0.1, 0.25 and 0.55 s at the three checks. B ends at 0.2 s, before A although
    // it was started later; A and C both end at 0.5 s and complete in the order they were started.
    driver->advance(0.1);
    EXPECT_TRUE(log.empty());
    driver->advance(0.15);
    EXPECT_EQ(log, (std::vector<std::string>{"B+"}));
    driver->advance(0.3);
    EXPECT_EQ(log, (std::vector<std::string>{"B+", "A+", "C+"}));
}

TEST_F(AnimationTest, RemovedOrReplacedAnimationsCompleteUnfinished)
{
    Animation::animate(1.0, [&] { view->setAlpha(0); }, [&](bool finished) { log.push_back(finished ? "a+" : "a-"); });
    driver->advance(0.2);
    view->removeAllAnimations();
    // The completion is looked for only after the loop has settled, so it may run inside the
    // removal or in a later pass. With the animation gone, the shown alpha drops to the model
    // value 0.
    driver->settle();
    EXPECT_EQ(log, (std::vector<std::string>{"a-"}));
    EXPECT_EQ(view->presentationAlpha(), 0);

    Animation::animate(1.0, [&] { view->setCenter({300, 300}); }, [&](bool f) { log.push_back(f ? "b+" : "b-"); });
    driver->advance(0.5);
    // Read from the view instead of being computed, because this form of animate is given no curve
    // and the point reached after half the time depends on it.
    gfx::Point midway = view->presentationCenter();
    // Animates the same property again, which ends the first animation early: b completes with
    // false, while c runs its full second within the 1.1 s advanced.
    Animation::animate(1.0, [&] { view->setCenter({0, 0}); }, [&](bool f) { log.push_back(f ? "c+" : "c-"); });
    EXPECT_EQ(view->presentationCenter(), midway) << "a new animation starts from what is shown";
    driver->advance(1.1);
    EXPECT_EQ(log, (std::vector<std::string>{"a-", "b-", "c+"}));
}

TEST_F(AnimationTest, EmptyBlockAndDisabledAnimationsCompleteAtTheNextPass)
{
    bool done = false;
    // With nothing to animate there is no second to wait for, yet the completion does not run
    // inside animate either. A caller can finish its own setup before it is called back.
    Animation::animate(1.0, [] {}, [&](bool finished) { done = finished; });
    EXPECT_FALSE(done);
    driver->settle();
    EXPECT_TRUE(done);
    // Switching animations off also covers an animate call nested in the block: the shown alpha is
    // 0.3 at once, without moving the clock.
    Animation::performWithoutAnimation([&] {
        Animation::animate(1.0, [&] { view->setAlpha(0.3); });
    });
    EXPECT_EQ(view->presentationAlpha(), 0.3);
}

TEST_F(AnimationTest, NamedAnimationReportsItsNameWhenItStops)
{
    std::string stopped;
    // The begin and commit form: duration, curve and stop callback are set after begin and before
    // the frame changes, and apply to the changes made up to commit.
    Animation::beginAnimations("ResizeForKeyBoard");
    Animation::setAnimationDuration(0.25);
    Animation::setAnimationCurve(AnimationCurve::EaseOut);
    Animation::setAnimationDidStop([&](const std::string& name, bool finished) { stopped = name + (finished ? "+" : "-"); });
    view->setFrame({0, -292, 100, 100});
    Animation::commitAnimations();
    // At 0.2 of 0.25 s even a linear move would have reached -233.6, so an ease-out one must be
    // beyond -200. The next step brings the clock to 0.3 s, past the end.
    driver->advance(0.2);
    EXPECT_TRUE(stopped.empty());
    EXPECT_LT(view->presentationFrame().origin.y, -200);
    driver->advance(0.1);
    EXPECT_EQ(stopped, "ResizeForKeyBoard+");
}

TEST_F(AnimationTest, LayerOpacityAnimationsWithBeginTimeAndFillMode)
{
    auto box = std::make_shared<Layer>();
    box->setFrame({10, 10, 50, 50});
    box->setOpacity(0);
    view->layer()->addSublayer(box);
    // Begin times are absolute times on the layer clock, so they are built from the current time.
    // The fade runs from 1.0 to 1.5 s from now, and the second animation follows from 1.5 to 2.0
    // s.
    double now = Layer::currentTime();
    auto fadeIn = std::make_shared<BasicAnimation>("opacity");
    fadeIn->fromValue = 0;
    fadeIn->toValue = 1;
    fadeIn->duration = 0.5;
    fadeIn->beginTime = now + 1.0;
    auto stay = std::make_shared<BasicAnimation>("opacity");
    stay->fromValue = 1;
    stay->toValue = 1;
    stay->duration = 0.5;
    stay->beginTime = now + 1.5;
    stay->fillMode = FillMode::Backwards;
    box->addAnimation(fadeIn, "BoxFadeIn");
    box->addAnimation(stay, "BoxStay");
    EXPECT_EQ(box->presentationOpacity(box->opacity()), 1) << "the backwards fill shows the from value before begin";
    box->removeAnimationForKey("BoxStay");
    // Without the filling animation 0 is shown again, which is both the model value and the value
    // the fade starts from.
    EXPECT_EQ(box->presentationOpacity(box->opacity()), 0);
    // The fade began at 1.0 s, so at 1.25 s it is (1.25 - 1.0) / 0.5 = half way. The next step
    // reaches 1.75 s, past its end.
    driver->advance(1.25);
    EXPECT_NEAR(box->presentationOpacity(box->opacity()), 0.5, 1e-6);
    driver->advance(0.5);
    EXPECT_EQ(box->presentationOpacity(box->opacity()), 0) << "removed on completion: back to the model value";
    EXPECT_TRUE(box->animationKeys().empty());

    auto hold = std::make_shared<BasicAnimation>("opacity");
    hold->fromValue = 0;
    hold->toValue = 0.8;
    hold->duration = 0.2;
    // Kept after its end and filling forwards, it goes on showing 0.8 long after its 0.2 s. The
    // fade above had neither setting and fell back to the model value.
    hold->removedOnCompletion = false;
    hold->fillMode = FillMode::Forwards;
    box->addAnimation(hold, "hold");
    driver->advance(1);
    EXPECT_NEAR(box->presentationOpacity(box->opacity()), 0.8, 1e-9);
}

// Writes start and stop into one list, so both their number and their order can be checked.
class StopRecorder : public LayerAnimationDelegate {
public:
    std::vector<std::string> events;
    void animationDidStart(LayerAnimation&) override { events.push_back("start"); }
    void animationDidStop(LayerAnimation&, bool finished) override { events.push_back(finished ? "stop+" : "stop-"); }
};

TEST_F(AnimationTest, TransitionsRunOnTheClockAndTellTheirDelegate)
{
    auto recorder = std::make_shared<StopRecorder>();
    // The same key is used each time round. Every round advances 0.4 s for a 0.3 s transition, so
    // one has ended before the next is added, and four rounds give 4 × 2 = 8 events.
    for (auto type : {TransitionType::Fade, TransitionType::MoveIn, TransitionType::Push, TransitionType::Reveal}) {
        auto transition = std::make_shared<Transition>();
        transition->type = type;
        transition->subtype = TransitionSubtype::FromLeft;
        transition->duration = 0.3;
        transition->delegate = recorder;
        view->layer()->addAnimation(transition, "kPagePushFromLeft");
        EXPECT_TRUE(view->layer()->activeTransition());
        driver->advance(0.1);
        driver->render(); // draws the mid-transition frame
        driver->advance(0.3);
        EXPECT_FALSE(view->layer()->activeTransition());
    }
    EXPECT_EQ(recorder->events.size(), 8u);
    EXPECT_EQ(recorder->events[0], "start");
    EXPECT_EQ(recorder->events[1], "stop+");
}

TEST_F(AnimationTest, ContentOffsetAnimatesThroughTheBoundsOrigin)
{
    // Moving the bounds origin shifts the content and leaves the frame in place, which is how
    // scrolling works. Half of the way from 0 to 200 is 100.
    view->setBounds({0, 0, 100, 100});
    Animation::animate(1.0, 0, AnimationCurve::Linear, [&] { view->setBounds({0, 200, 100, 100}); });
    EXPECT_EQ(view->bounds().origin.y, 200);
    driver->advance(0.5);
    EXPECT_NEAR(view->presentationBounds().origin.y, 100, 0.01);
}

TEST_F(AnimationTest, RepeatingAnimationSwingsUntilTheValueIsSetDirectly)
{
    // Begins as true, so that finding false at the end proves that the completion ran.
    bool finished = true;
    AnimationOptions options;
    options.curve = AnimationCurve::Linear;
    options.repeatCount = 100000000;
    // The angle is one degree in radians, so half way is about 0.0087. The repeat count is far too
    // high for the animation to end by itself here; atan2(b, a) reads the angle back from the
    // matrix.
    Animation::animate(0.2, 0, options, [&] { view->setTransform(gfx::AffineTransform::makeRotation(0.0174533)); },
                       [&](bool f) { finished = f; });
    driver->advance(0.1);
    EXPECT_NEAR(std::atan2(view->presentationTransform().b, view->presentationTransform().a), 0.0087, 1e-3);
    driver->advance(0.2); // snapped back and swinging again
    EXPECT_NEAR(std::atan2(view->presentationTransform().b, view->presentationTransform().a), 0.0087, 1e-3);
    // Setting the property outside an animation block stops the endless one, which completes as
    // unfinished, and the identity shows at once.
    view->setTransform({});
    driver->settle();
    EXPECT_FALSE(finished);
    EXPECT_TRUE(view->presentationTransform().isIdentity());

    // One second forth takes alpha from 1 to 0, and half a second back brings it to 0.5. The
    // options still carry the linear curve set above.
    options.repeatCount = 1.5;
    options.autoreverses = true;
    Animation::animate(1.0, 0, options, [&] { view->setAlpha(0); });
    driver->advance(1.5); // forth, then half way back
    EXPECT_NEAR(view->presentationAlpha(), 0.5, 1e-6);
}

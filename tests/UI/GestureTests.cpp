/*
 * Feeds scripted touches to tap, swipe, long-press, pan and pinch recognizers and checks what they
 * report. Each test attaches recognizers to one view, then plays touches through the driver or,
 * when a finger must stay down between checks, straight through the window. Recognizer actions
 * write to a log, a counter or a list of states, and the view keeps its own list of touch events,
 * so a test can compare both sides. Time moves on through explicit driver calls, which is what
 * lets the waiting and duration rules be checked at chosen moments.
 */
#include "UITestSupport.h"

#include "Platform/UI/LongPressGestureRecognizer.h"
#include "Platform/UI/PanGestureRecognizer.h"
#include "Platform/UI/PinchGestureRecognizer.h"
#include "Platform/UI/SwipeGestureRecognizer.h"
#include "Platform/UI/TapGestureRecognizer.h"

using namespace ui;

// GoogleTest builds a fresh fixture for each test, so the log starts empty and no recognizer
// carries over from one test to the next.
class GestureTest : public UITest {
protected:
    void SetUp() override
    {
        // The base set-up must come first, because the view is then added to the inherited root.
        UITest::SetUp();
        target = std::make_shared<RecordingView>(gfx::Rect{100, 100, 400, 400});
        root->addSubview(target);
    }
    std::shared_ptr<RecordingView> target;
    std::vector<std::string> log;
};

TEST_F(GestureTest, DoubleTapMakesTheSingleTapWaitAndFail)
{
    auto single = TapGestureRecognizer::make(1);
    auto twice = TapGestureRecognizer::make(2);
    // Without this link the single tap would fire on the first touch and the empty-log check below
    // would fail.
    single->requireGestureRecognizerToFail(twice);
    single->addAction([&](GestureRecognizer&) { log.push_back("single"); });
    twice->addAction([&](GestureRecognizer&) { log.push_back("double"); });
    target->addGestureRecognizer(single);
    target->addGestureRecognizer(twice);

    driver->tap({200, 200});
    EXPECT_TRUE(log.empty()) << "the single tap waits while a second tap may come";
    // Just past the interval the double tap can no longer complete, so it fails and releases the
    // waiting single tap.
    driver->advance(TapGestureRecognizer::kTapInterval + 0.05);
    EXPECT_EQ(log, (std::vector<std::string>{"single"}));

    log.clear();
    driver->tap({200, 200}, 2);
    // The extra second gives a stray single tap time to show up, so the exact match proves it
    // failed and was not merely late.
    driver->advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"double"}));

    log.clear();
    driver->tap({200, 200});
    driver->advance(1);
    EXPECT_EQ(log, (std::vector<std::string>{"single"})) << "the recognizers are ready again";
}

TEST_F(GestureTest, RecognizedTapCancelsTheViewsTouchUnlessToldNotTo)
{
    auto tap = TapGestureRecognizer::make(1);
    tap->addAction([&](GestureRecognizer&) { log.push_back("tap"); });
    target->addGestureRecognizer(tap);
    driver->tap({200, 200});
    EXPECT_EQ(log, (std::vector<std::string>{"tap"}));
    // The view sees the touch begin, then gets a cancel in place of the normal end because the tap
    // was recognized.
    EXPECT_EQ(target->events, (std::vector<std::string>{"began", "cancelled"}));

    target->events.clear();
    tap->setCancelsTouchesInView(false);
    driver->tap({200, 200});
    EXPECT_EQ(target->events, (std::vector<std::string>{"began", "ended"}));
}

TEST_F(GestureTest, TapFailsWhenTheFingerMoves)
{
    auto tap = TapGestureRecognizer::make(1);
    tap->addAction([&](GestureRecognizer&) { log.push_back("tap"); });
    target->addGestureRecognizer(tap);
    driver->drag({200, 200}, {260, 200});
    EXPECT_TRUE(log.empty());
}

TEST_F(GestureTest, SwipeDirections)
{
    struct Case {
        unsigned direction;
        gfx::Point from, to;
        bool recognized;
    };
    // Directions are bits that can be combined with OR. Y grows downwards, so up runs from 400 to
    // 200. Accepted strokes cover 200 points, while the short one covers 30.
    const Case cases[] = {
        {SwipeRight, {150, 300}, {350, 300}, true},  {SwipeRight, {350, 300}, {150, 300}, false},
        {SwipeLeft, {350, 300}, {150, 300}, true},   {SwipeUp, {300, 400}, {300, 200}, true},
        {SwipeDown, {300, 200}, {300, 400}, true},   {SwipeDown, {300, 400}, {300, 200}, false},
        {SwipeLeft | SwipeRight, {150, 300}, {350, 300}, true},
        {SwipeLeft | SwipeRight, {300, 200}, {300, 400}, false},
        {SwipeRight, {150, 300}, {180, 300}, false}, // too short
    };
    for (const auto& c : cases) {
        auto swipe = SwipeGestureRecognizer::make(c.direction);
        int hits = 0;
        swipe->addAction([&](GestureRecognizer& r) {
            // A swipe reports once, already in its ended state; the counter would reveal a second
            // report.
            EXPECT_EQ(r.state(), GestureState::Ended);
            ++hits;
        });
        target->addGestureRecognizer(swipe);
        driver->swipe(c.from, c.to);
        EXPECT_EQ(hits, c.recognized ? 1 : 0) << "direction " << c.direction << " from " << c.from.x << "," << c.from.y;
        // The action holds a reference to this pass's counter, so the recognizer must be detached
        // before the next stroke, when that counter no longer exists.
        target->removeGestureRecognizer(swipe);
        driver->advance(1);
    }
}

TEST_F(GestureTest, SlowStrokeIsNoSwipe)
{
    auto swipe = SwipeGestureRecognizer::make(SwipeRight);
    int hits = 0;
    swipe->addAction([&](GestureRecognizer&) { ++hits; });
    target->addGestureRecognizer(swipe);
    // 40 points a step every 0.4 s: the swipe distance is first reached well past its longest time.
    driver->drag({150, 300}, {350, 300}, 2.0, 5);
    EXPECT_EQ(hits, 0);
}

TEST_F(GestureTest, LongPressBeginsOnceAfterTheDurationThenEnds)
{
    auto press = LongPressGestureRecognizer::make(0.5);
    std::vector<GestureState> states;
    press->addAction([&](GestureRecognizer& r) { states.push_back(r.state()); });
    target->addGestureRecognizer(press);

    window->sendTouch(1, TouchPhase::Began, {200, 200});
    driver->advance(0.4);
    EXPECT_TRUE(states.empty());
    // Total hold is now 0.6 s, past the 0.5 s duration; at 0.4 s nothing had been reported.
    driver->advance(0.2);
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began}));
    driver->advance(1.0);
    EXPECT_EQ(states.size(), 1u) << "began is reported once, however long the finger stays";
    window->sendTouch(1, TouchPhase::Ended, {200, 200});
    driver->settle();
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));

    states.clear();
    driver->tap({200, 200});
    driver->advance(1);
    EXPECT_TRUE(states.empty()) << "a short tap is no long press";

    window->sendTouch(2, TouchPhase::Began, {200, 200});
    window->sendTouch(2, TouchPhase::Moved, {240, 200});
    // The finger stays down well beyond 0.5 s, so only the 40-point move can explain the silence.
    driver->advance(1);
    window->sendTouch(2, TouchPhase::Ended, {240, 200});
    EXPECT_TRUE(states.empty()) << "moving before the duration fails it";
}

TEST_F(GestureTest, PanReportsTranslationVelocityAndStates)
{
    auto pan = PanGestureRecognizer::make();
    std::vector<GestureState> states;
    gfx::Point last;
    pan->addAction([&](GestureRecognizer& r) {
        states.push_back(r.state());
        // The cast holds because this action is registered on a pan recognizer only.
        last = static_cast<PanGestureRecognizer&>(r).translationInView(nullptr);
    });
    target->addGestureRecognizer(pan);
    window->sendTouch(1, TouchPhase::Began, {200, 200});
    driver->advance(0.1);
    window->sendTouch(1, TouchPhase::Moved, {205, 200});
    EXPECT_TRUE(states.empty()) << "under the hysteresis";
    driver->advance(0.1);
    window->sendTouch(1, TouchPhase::Moved, {240, 210});
    driver->advance(0.1);
    window->sendTouch(1, TouchPhase::Moved, {260, 210});
    // The latest move covers 20 points in 0.1 s, giving 200 points per second; the move before it
    // ran at 350.
    EXPECT_NEAR(pan->velocityInView(nullptr).x, 200, 1);
    window->sendTouch(1, TouchPhase::Ended, {260, 210});
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Changed, GestureState::Ended}));
    // Translation counts from the first touch, (200, 200) to (260, 210), so the 5 points moved
    // before recognition are included.
    EXPECT_EQ(last, gfx::Point(60, 10));
    EXPECT_EQ(target->events.back(), "cancelled");
}

TEST_F(GestureTest, PinchScaleFollowsTheFingers)
{
    target->setMultipleTouchEnabled(true);
    auto pinch = PinchGestureRecognizer::make();
    std::vector<GestureState> states;
    pinch->addAction([&](GestureRecognizer& r) { states.push_back(r.state()); });
    target->addGestureRecognizer(pinch);
    window->sendTouch(1, TouchPhase::Began, {250, 300});
    window->sendTouch(2, TouchPhase::Began, {350, 300});
    driver->advance(0.1);
    window->sendTouch(2, TouchPhase::Moved, {450, 300});
    // Finger distance grows from 100 to 200 points, hence a scale of 2.
    EXPECT_DOUBLE_EQ(pinch->scale(), 2.0);
    window->sendTouch(1, TouchPhase::Ended, {250, 300});
    window->sendTouch(2, TouchPhase::Ended, {450, 300});
    // The single move both starts the pinch and sets its scale, so no changed state appears, and
    // lifting two fingers yields one end.
    EXPECT_EQ(states, (std::vector<GestureState>{GestureState::Began, GestureState::Ended}));
}

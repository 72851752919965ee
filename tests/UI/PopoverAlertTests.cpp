#include "UITestSupport.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/ViewController.h"

using namespace ui;

TEST(PopoverPlacement, StaysOnScreenForEveryDirectionNearEveryEdge)
{
    const gfx::Rect screen{0, 0, 1024, 768};
    const gfx::Size content{300, 200};
    struct Anchor {
        const char* where;
        gfx::Rect rect;
    };
    const Anchor anchors[] = {{"top-left", {5, 5, 20, 20}},       {"top-right", {1000, 5, 20, 20}},
                              {"bottom-left", {5, 740, 20, 20}},  {"bottom-right", {1000, 740, 20, 20}},
                              {"middle", {500, 370, 20, 20}},     {"left edge", {0, 370, 10, 20}},
                              {"right edge", {1014, 370, 10, 20}}, {"top edge", {500, 0, 20, 10}},
                              {"bottom edge", {500, 758, 20, 10}}};
    const unsigned directions[] = {PopoverArrowUp, PopoverArrowDown, PopoverArrowLeft, PopoverArrowRight, PopoverArrowAny};
    for (const auto& anchor : anchors) {
        for (unsigned d : directions) {
            auto p = PopoverController::place(content, anchor.rect, d, screen);
            SCOPED_TRACE(std::string(anchor.where) + " directions " + std::to_string(d));
            EXPECT_GE(p.frame.minX(), PopoverController::kScreenMargin - 0.01);
            EXPECT_GE(p.frame.minY(), PopoverController::kScreenMargin - 0.01);
            EXPECT_LE(p.frame.maxX(), screen.maxX() - PopoverController::kScreenMargin + 0.01);
            EXPECT_LE(p.frame.maxY(), screen.maxY() - PopoverController::kScreenMargin + 0.01);
            EXPECT_TRUE(p.direction & d);
        }
    }
    // With room for it, the arrow goes the asked way and points at the anchor.
    auto below = PopoverController::place(content, {500, 100, 20, 20}, PopoverArrowUp, screen);
    EXPECT_EQ(below.direction, PopoverArrowUp);
    EXPECT_EQ(below.frame.minY(), 120);
    EXPECT_EQ(below.arrowTip, gfx::Point(510, 120));
    auto any = PopoverController::place(content, {500, 740, 20, 20}, PopoverArrowAny, screen);
    EXPECT_EQ(any.direction, PopoverArrowDown) << "no room below: the box goes above";
    EXPECT_EQ(any.frame.maxY(), 740);
    auto left = PopoverController::place(content, {1000, 370, 20, 20}, PopoverArrowLeft | PopoverArrowRight, screen);
    EXPECT_EQ(left.direction, PopoverArrowRight) << "no room on the right: the box goes left, arrow pointing right";
}

class PopoverRecorder : public PopoverControllerDelegate {
public:
    std::vector<std::string> events;
    bool allow = true;
    bool popoverControllerShouldDismissPopover(PopoverController&) override
    {
        events.push_back("should");
        return allow;
    }
    void popoverControllerDidDismissPopover(PopoverController&) override { events.push_back("did"); }
};

class PopoverTest : public UITest {};

TEST_F(PopoverTest, OutsideTapDismissesAndTellsTheDelegateCodeDismissalDoesNot)
{
    auto content = std::make_shared<ViewController>();
    content->setContentSizeForViewInPopover({263, 200});
    auto popover = std::make_shared<PopoverController>(content);
    auto recorder = std::make_shared<PopoverRecorder>();
    popover->setDelegate(recorder);
    popover->presentPopoverFromRect({150, 80, 10, 45}, root, PopoverArrowAny, true);
    driver->advance(0.3);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_TRUE(content->isAppeared());
    gfx::Rect frame = popover->popoverFrame();
    EXPECT_TRUE(frame.contains(content->view()->convertPointTo({10, 10}, nullptr)));

    driver->tap(content->view()->convertPointTo({20, 20}, nullptr)); // inside: stays
    EXPECT_TRUE(popover->isPopoverVisible());
    recorder->allow = false;
    driver->tap({900, 700});
    EXPECT_TRUE(popover->isPopoverVisible());
    recorder->allow = true;
    driver->tap({900, 700});
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"should", "should", "did"}));
    driver->advance(0.3);
    EXPECT_FALSE(content->isAppeared());

    recorder->events.clear();
    popover->presentPopoverFromRect({150, 80, 10, 45}, root, PopoverArrowUp, false);
    popover->dismissPopoverAnimated(false);
    EXPECT_TRUE(recorder->events.empty());
}

TEST_F(PopoverTest, PassthroughViewsTakeTouchesWhileThePopoverStays)
{
    auto button = std::make_shared<Button>(gfx::Rect{800, 600, 100, 40});
    int presses = 0;
    button->addAction(TouchUpInside, [&](Control&) { ++presses; });
    root->addSubview(button);
    auto popover = std::make_shared<PopoverController>(std::make_shared<ViewController>());
    popover->setPopoverContentSize({200, 116});
    popover->setPassthroughViews({button});
    popover->presentPopoverFromRect({1000, 0, 10, 10}, root, PopoverArrowUp, false);
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowUp);
    driver->tap({850, 620});
    EXPECT_EQ(presses, 1);
    EXPECT_TRUE(popover->isPopoverVisible());
}

class AlertRecorder : public AlertViewDelegate {
public:
    std::vector<std::string> events;
    void clickedButtonAtIndex(AlertView& alert, int index) override
    {
        events.push_back("clicked " + std::to_string(alert.tag()) + ":" + std::to_string(index));
    }
    void didDismissWithButtonIndex(AlertView& alert, int index) override
    {
        events.push_back("dismissed " + std::to_string(alert.tag()) + ":" + std::to_string(index));
    }
};

class AlertTest : public UITest {};

TEST_F(AlertTest, StackedAlertsEachAnswerTheirDelegateWithTheirTag)
{
    auto first = std::make_shared<AlertRecorder>();
    auto second = std::make_shared<AlertRecorder>();
    {
        auto a = std::make_shared<AlertView>("NOTIFICATION", "Saved.", first, "OK");
        a->setTag(101);
        a->show();
        auto b = std::make_shared<AlertView>("NOTIFICATION", "Submit the order?", second, "Cancel",
                                             std::vector<std::string>{"Submit"});
        b->setTag(102);
        b->show();
    }
    driver->advance(0.3);
    ASSERT_EQ(AlertView::visibleAlerts().size(), 2u);
    auto top = AlertView::visibleAlerts().back();
    EXPECT_EQ(top->tag(), 102);
    EXPECT_EQ(top->buttonTitleAtIndex(top->firstOtherButtonIndex()), "Submit");

    driver->tap(driver->findByText("Submit"));
    driver->advance(0.3);
    EXPECT_EQ(second->events, (std::vector<std::string>{"clicked 102:1", "dismissed 102:1"}));
    EXPECT_TRUE(first->events.empty());
    driver->tap(driver->findByText("OK"));
    driver->advance(0.3);
    EXPECT_EQ(first->events, (std::vector<std::string>{"clicked 101:0", "dismissed 101:0"}));
    EXPECT_TRUE(AlertView::visibleAlerts().empty());
}

TEST_F(AlertTest, AlertBlocksTouchesBeneathAndCodeDismissalActsAsCancel)
{
    auto beneath = std::make_shared<Button>(gfx::Rect{0, 0, 200, 200});
    int presses = 0;
    beneath->addAction(TouchUpInside, [&](Control&) { ++presses; });
    root->addSubview(beneath);
    auto recorder = std::make_shared<AlertRecorder>();
    auto alert = std::make_shared<AlertView>("Title", "", recorder, "OK");
    alert->show();
    driver->advance(0.3);
    driver->tap({100, 100});
    EXPECT_EQ(presses, 0);
    alert->dismissWithClickedButtonIndex(alert->cancelButtonIndex(), true);
    driver->advance(0.3);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"dismissed 0:0"}));
    driver->tap({100, 100});
    EXPECT_EQ(presses, 1);
}

TEST_F(AlertTest, AnAlertWhoseDismissalIsCutShortKeepsNothingAlive)
{
    auto recorder = std::make_shared<AlertRecorder>();
    std::weak_ptr<AlertView> weak;
    {
        auto alert = std::make_shared<AlertView>("Title", "", recorder, "OK");
        alert->show();
        weak = alert;
    }
    driver->advance(0.3);
    driver->tap(driver->findByText("OK"));
    driver->advance(0.05); // the dismissal is still running when the screen goes
    driver.reset();
    window.reset();
    root.reset();
    core::RunLoop::main().cancelAll();
    EXPECT_TRUE(weak.expired());
    window = std::make_shared<Window>();
    driver = std::make_unique<TestDriver>(window);
}

TEST_F(AlertTest, ButtonlessAlertHoldsCustomContent)
{
    auto alert = std::make_shared<AlertView>("         ", "", std::weak_ptr<AlertViewDelegate>{}, "");
    auto spinner = std::make_shared<ActivityIndicatorView>(gfx::Rect{132, 33.5, 20, 20}, ActivityIndicatorStyle::White);
    spinner->startAnimating();
    auto label = std::make_shared<Label>(gfx::Rect{0, 56.5, 280, 44});
    label->setText("LOGINWAITING");
    label->setNumberOfLines(2);
    alert->addSubview(spinner);
    alert->addSubview(label);
    alert->show();
    driver->advance(0.3);
    EXPECT_EQ(alert->numberOfButtons(), 0);
    EXPECT_EQ(alert->bounds().size.width, AlertView::kWidth);
    EXPECT_GE(alert->bounds().size.height, 100.5);
    EXPECT_TRUE(driver->findByText("LOGINWAITING"));
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_FALSE(driver->findByText("LOGINWAITING"));
}

class EndRecorder : public TextFieldDelegate {
public:
    int ended = 0;
    void textFieldDidEndEditing(TextField&) override { ++ended; }
};

TEST_F(PopoverTest, DismissalTakesTheKeyboardAwayAtOnce)
{
    auto content = std::make_shared<ViewController>();
    auto field = std::make_shared<TextField>(gfx::Rect{15, 10, 80, 30});
    field->setKeyboardType(KeyboardType::NumberPad);
    auto recorder = std::make_shared<EndRecorder>();
    field->setDelegate(recorder);
    content->view()->addSubview(field);
    auto popover = std::make_shared<PopoverController>(content);
    popover->setPopoverContentSize({200, 60});
    popover->presentPopoverFromRect({500, 300, 10, 10}, root, PopoverArrowAny, false);
    driver->tap(field);
    EXPECT_TRUE(field->isFirstResponder());
    popover->dismissPopoverAnimated(true);
    EXPECT_EQ(recorder->ended, 1);
    EXPECT_FALSE(field->isFirstResponder());
}

/*
 * Checks the shared widgets one at a time: the number rule, the icon button, the load-more footer,
 * the toast and the link label. The WidgetTest fixture puts a manual clock on the main run loop
 * and opens a window; a test then drives a widget by calls, touches or time and reads back its
 * state. The run loop and the language outlive a test, so SetUp sets both again. The NumericRule
 * tests need no window and do without the fixture.
 */
#include "Classes/Common/BundleImage.h"
#include "Classes/Common/IconButton.h"
#include "Classes/Common/LinkLabel.h"
#include "Classes/Common/NumericInputValidator.h"
#include "Classes/Common/PullUpRefreshView.h"
#include "Classes/Common/UIToast.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A window on a manual clock, so that time moves only when a test says so.
class WidgetTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The new clock is set before the window is made, so nothing the window may schedule is
        // timed by the clock of an earlier test.
        m_clock = std::make_shared<core::ManualClock>();
        core::RunLoop::main().setClock(m_clock);
        // Some tests end with language 2; without this line, those that compare English texts
        // would depend on the order of the run.
        LanguageManager::sharedInstance()->setCurrentLanguage(1);
        m_window = std::make_shared<ui::Window>();
        m_window->makeKeyAndVisible();
    }

    void advance(double seconds) { core::RunLoop::main().advance(seconds); }
    void runPending() { core::RunLoop::main().runUntilIdle(); }
    // Begins and ends at one point. A test in which the finger leaves the view sends the two
    // phases itself.
    void tap(gfx::Point point)
    {
        m_window->sendTouch(1, ui::TouchPhase::Began, point);
        m_window->sendTouch(1, ui::TouchPhase::Ended, point);
    }
    // True just for a direct child of the window. A view without a parent, or one deeper in the
    // tree, gives false.
    bool onWindow(const std::shared_ptr<ui::View>& view) const { return view->superview().get() == m_window.get(); }

    std::shared_ptr<core::ManualClock> m_clock;
    std::shared_ptr<ui::Window> m_window;
};

}

TEST(NumericRule, AcceptsWholeNumbersAndTwoDecimalsOnly)
{
    // Digits alone, or digits followed by a point and exactly two more digits. Leading zeros are
    // allowed.
    for (const char* text : {"0", "7", "007", "1000", "12.50", "0.00"})
        EXPECT_TRUE(NumericInputValidator::isNumericText(text)) << text;
    // One or three decimals, a missing part on either side of the point, signs, separators and
    // spaces are refused. The last sample is a full-width digit, so just the ASCII digits count.
    for (const char* text : {"", "1.", "1.5", "12.5", "1.505", ".50", "-1", "+1", "1,000", " 1", "1 ", "1 0", "1e3", "1.5a", "１"})
        EXPECT_FALSE(NumericInputValidator::isNumericText(text)) << text;
}

TEST(NumericRule, RefusalCarriesTheLanguageTexts)
{
    LanguageManager::sharedInstance()->setCurrentLanguage(1);
    NumericInputValidator validator;
    InputValidationError error;
    EXPECT_TRUE(validator.validateText("12.50", &error));
    EXPECT_FALSE(validator.validateText("12.5", &error));
    EXPECT_EQ(error.domain, "InputValidationErrorDomain");
    EXPECT_EQ(error.code, 1001);
    EXPECT_EQ(error.localizedDescription, Language::stringWithName("INPUTVALIDATIONFAILED"));
    EXPECT_EQ(error.localizedFailureReason, Language::stringWithName("PLEASEINPUTAPOSITIVENUMBER"));
    // The error pointer may be null when the caller wants no more than yes or no.
    EXPECT_FALSE(validator.validateText("", nullptr));

    // The base class refuses a text that the numeric rule would accept. It also clears the error
    // it is given: the code goes from 5 to 0, and the reason left by the refusal above is emptied.
    InputValidator base;
    error.code = 5;
    EXPECT_FALSE(base.validateText("12", &error));
    EXPECT_EQ(error.code, 0);
    EXPECT_TRUE(error.localizedFailureReason.empty());
}

TEST_F(WidgetTest, IconButtonKindsSetIconAndTitle)
{
    struct Kind { int kind; const char* icon; const char* key; };
    // Kinds 1 and 2 share an icon and differ in the title. Kind 6 gets the same icon and title as
    // 5.
    for (auto [kind, icon, key] : {Kind{1, "icon_addToOrder.png", "ADDTOORDER"}, Kind{2, "icon_addToOrder.png", "SAVEORDER"},
                                   Kind{3, "icon_play.png", "PLAY"}, Kind{4, "icon_file.png", "VIEWFILE"},
                                   Kind{5, "icon_ppt.png", "VIEWFILE"}, Kind{6, "icon_ppt.png", "VIEWFILE"}}) {
        auto button = std::make_shared<IconButton>(gfx::Rect{0, 0, 150, 31});
        button->setIconType(kind);
        EXPECT_EQ(button->iconType(), kind);
        EXPECT_FALSE(button->iconImageView()->isHidden()) << kind;
        EXPECT_EQ(button->iconImageView()->image(), BundleImage::named(icon)) << kind;
        EXPECT_EQ(button->titleForState(ui::StateNormal), Language::stringWithName(key)) << kind;
        // The right inset of 35 ends the title's space at 150 - 35 = 115, and the icon fills the
        // right end of the button from 114 to 114 + 36 = 150.
        EXPECT_EQ(button->titleEdgeInsets(), (gfx::EdgeInsets{0, 5, 0, 35})) << kind;
        EXPECT_EQ(button->iconImageView()->frame(), (gfx::Rect{114, 0, 36, 31})) << kind;
    }
}

TEST_F(WidgetTest, IconButtonKindZeroHidesTheIconButKeepsTheTitle)
{
    auto button = std::make_shared<IconButton>(gfx::Rect{0, 0, 150, 31});
    button->setIconType(1);
    // The icon keeps the frame worked out for 150 by 31: making the button larger afterwards does
    // not move it.
    button->setFrame({0, 0, 300, 60});
    EXPECT_EQ(button->iconImageView()->frame(), (gfx::Rect{114, 0, 36, 31}));
    // Kind 0 hides the icon and gives its space back to the title, but the title of kind 1 stays.
    button->setIconType(0);
    EXPECT_TRUE(button->iconImageView()->isHidden());
    EXPECT_TRUE(button->titleEdgeInsets().isZero());
    EXPECT_EQ(button->titleForState(ui::StateNormal), "Add to Order");

    button->setIconType(3);
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    // Fetches the title for the current kind again in the new language; the icon is still that of
    // kind 3.
    button->reloadText();
    EXPECT_EQ(button->titleForState(ui::StateNormal), "播放");
    EXPECT_EQ(button->iconImageView()->image(), BundleImage::named("icon_play.png"));
}

namespace {

// A delegate that counts the triggers and notes the footer's state during the call. With
// finishAtOnce it reports the end from inside the callback, so the footer has to cope with being
// called back before its own call has returned.
struct Pager : PullUpRefreshViewDelegate {
    void pullUpRefreshViewDidTriggerRefresh(PullUpRefreshView& footer) override
    {
        ++triggers;
        stateDuringCall = footer.state();
        if (finishAtOnce)
            footer.pullUpRefreshScrollViewDataSourceDidFinishedLoading(scrollView.get());
    }
    int triggers = 0;
    int stateDuringCall = -1;
    bool finishAtOnce = true;
    std::shared_ptr<ui::ScrollView> scrollView;
};

}

TEST_F(WidgetTest, FooterTriggersBelow650PointsAndRearmsAfterOneSecond)
{
    auto scroll = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, 1024, 638});
    scroll->setContentSize({1024, 2000});
    auto footer = std::make_shared<PullUpRefreshView>(gfx::Rect{0, 2000, 1024, 80});
    auto pager = std::make_shared<Pager>();
    pager->scrollView = scroll;
    footer->setDelegate(pager);
    EXPECT_EQ(footer->statusLabel()->text(), "Pull up to refresh...");
    EXPECT_EQ(footer->statusLabel()->frame(), (gfx::Rect{0, 32, 1024, 20}));
    EXPECT_EQ(footer->activityView()->frame(), (gfx::Rect{25, 42, 20, 20}));

    // The distance runs from the scroll offset to the end of the content: 2000 - 1350 = 650 is not
    // enough, 2000 - 1351 = 649 triggers. With a view of 638 points, that leaves 11 points of
    // content below the visible part.
    scroll->setContentOffset({0, 1350});
    footer->pullUpRefreshScrollViewDidScroll(scroll.get());
    EXPECT_EQ(pager->triggers, 0);
    scroll->setContentOffset({0, 1351});
    footer->pullUpRefreshScrollViewDidScroll(scroll.get());
    EXPECT_EQ(pager->triggers, 1);
    EXPECT_EQ(pager->stateDuringCall, 0);
    // The delegate finished inside the call: the look is idle, but the footer waits a second.
    EXPECT_EQ(footer->state(), PullUpRefreshView::Loading);
    EXPECT_EQ(footer->statusLabel()->text(), "Pull up to refresh...");
    EXPECT_FALSE(footer->activityView()->isAnimating());
    // The offset is still in the trigger range, but calls during the pause are ignored, both right
    // after finishing and at 0.99 seconds.
    footer->pullUpRefreshScrollViewDidScroll(scroll.get());
    advance(0.99);
    footer->pullUpRefreshScrollViewDidScroll(scroll.get());
    EXPECT_EQ(pager->triggers, 1);
    // 0.99 + 0.02 = 1.01 seconds, just past the pause. The next call triggers again at the same
    // offset, with no need to scroll away first.
    advance(0.02);
    EXPECT_EQ(footer->state(), PullUpRefreshView::Normal);
    footer->pullUpRefreshScrollViewDidScroll(scroll.get());
    EXPECT_EQ(pager->triggers, 2);
}

TEST_F(WidgetTest, FooterEdgeCases)
{
    auto scroll = std::make_shared<ui::ScrollView>(gfx::Rect{0, 0, 1024, 638});
    auto footer = std::make_shared<PullUpRefreshView>(gfx::Rect{0, 0, 1024, 80});
    // The content height is still zero here. Though 0 is less than 650, an empty list must not
    // trigger, and a null scroll view is ignored.
    footer->pullUpRefreshScrollViewDidScroll(scroll.get());
    footer->pullUpRefreshScrollViewDidScroll(nullptr);
    EXPECT_EQ(footer->state(), PullUpRefreshView::Normal);

    // Without a delegate a trigger stays loading: nobody reports the end.
    scroll->setContentSize({1024, 300});
    footer->pullUpRefreshScrollViewDidScroll(scroll.get());
    EXPECT_EQ(footer->state(), PullUpRefreshView::Loading);
    EXPECT_EQ(footer->statusLabel()->text(), "Loading...");
    EXPECT_TRUE(footer->activityView()->isAnimating());
    // Loading has no time-out of its own: five seconds later the footer still waits to be told of
    // the end.
    advance(5);
    EXPECT_EQ(footer->state(), PullUpRefreshView::Loading);

    // A language change during the pause after finishing shows the loading text on a stopped spinner.
    footer->pullUpRefreshScrollViewDataSourceDidFinishedLoading(scroll.get());
    LanguageManager::sharedInstance()->setCurrentLanguage(2);
    footer->updateStatusText();
    EXPECT_EQ(footer->statusLabel()->text(), Language::stringWithName("LOADING"));
    EXPECT_FALSE(footer->activityView()->isAnimating());
    advance(1.1);
    // 1.1 seconds are past the pause, so the state is normal again and the text follows it.
    footer->updateStatusText();
    EXPECT_EQ(footer->statusLabel()->text(), Language::stringWithName("PULLUPREFRESH"));

    // A footer that goes during its pause is never called back.
    footer->pullUpRefreshScrollViewDidScroll(scroll.get());
    footer->pullUpRefreshScrollViewDataSourceDidFinishedLoading(scroll.get());
    // This drops the last reference while the one-second callback is still due, and the clock then
    // runs past that time. There is nothing to compare: the test fails by touching a footer that
    // is gone.
    footer.reset();
    advance(2);
}

TEST_F(WidgetTest, ToastLastsItsTotalTimeAndRemovesItself)
{
    // Length 0 stands for 1.8 seconds in total and length 1 for 4.3. Each is checked 0.05 seconds
    // before and after its end.
    for (auto [length, total] : {std::pair{0, 1.8}, std::pair{1, 4.3}}) {
        std::weak_ptr<UIToast> weak;
        {
            auto toast = std::make_shared<UIToast>();
            toast->show("Saved.", 2, length);
            // Just a weak pointer leaves the block, so the toast must be kept alive from elsewhere
            // while it shows, and its expiry proves that it was let go.
            weak = toast;
        }
        runPending();
        auto toast = weak.lock();
        ASSERT_TRUE(toast);
        EXPECT_TRUE(onWindow(toast));
        // The strong pointer has to go before the clock moves, or the weak one could not expire.
        toast.reset();
        advance(total - 0.05);
        ASSERT_FALSE(weak.expired()) << length;
        EXPECT_TRUE(onWindow(weak.lock()));
        advance(0.1);
        runPending();
        EXPECT_TRUE(weak.expired()) << length;
    }
}

TEST_F(WidgetTest, ToastBoxSizeAndPlace)
{
    // An empty text leaves the bare padding of 30 by 20. With the limits of 290 by 320 checked
    // below, that makes room for about 260 by 300 points of text.
    EXPECT_EQ(UIToast::boxSize(""), (gfx::Size{30, 20}));
    std::string longText;
    for (int i = 0; i < 80; ++i)
        longText += "many words here ";
    auto box = UIToast::boxSize(longText);
    // The lower bounds matter too: they show that a text far too long fills the box up to its
    // limits and is not wrapped early.
    EXPECT_LE(box.width, 290);
    EXPECT_GT(box.width, 250);
    EXPECT_LE(box.height, 320);
    EXPECT_GT(box.height, 280);
    // The height is the middle, 768 / 2 = 384, in these three cases, and x depends on the second
    // argument. The centres lie 192 points apart; a box 200 wide at 122 has its left edge at 22.
    EXPECT_EQ(UIToast::boxCenter({200, 60}, 2, {1024, 768}), (gfx::Point{506, 384}));
    EXPECT_EQ(UIToast::boxCenter({200, 60}, 1, {1024, 768}), (gfx::Point{314, 384}));
    EXPECT_EQ(UIToast::boxCenter({200, 60}, 7, {1024, 768}), (gfx::Point{122, 384}));

    auto first = std::make_shared<UIToast>();
    first->show("one");
    auto second = std::make_shared<UIToast>();
    second->show("one");
    // show() puts a toast on the window at once, without a pass of the loop. Toasts do not queue
    // or push each other aside: the second lies exactly over the first.
    EXPECT_TRUE(onWindow(first));
    EXPECT_TRUE(onWindow(second));
    EXPECT_EQ(first->center(), second->center());
    EXPECT_EQ(first->bounds().size, UIToast::boxSize("one"));
}

TEST_F(WidgetTest, ToastSwallowsTouchesOnItsBoxOnly)
{
    auto below = std::make_shared<ui::View>(gfx::Rect{0, 0, 1024, 768});
    m_window->setRootView(below);
    auto toast = std::make_shared<UIToast>();
    toast->show("Added");
    runPending();
    auto centre = toast->center();
    // The hit may be the toast or a view inside it, so the test asks for a descendant and not for
    // the toast itself.
    EXPECT_NE(m_window->hitTest(centre), below);
    EXPECT_TRUE(m_window->hitTest(centre)->isDescendantOf(toast.get()));
    // A point away from the box still reaches the view below, so the toast does not block the rest
    // of the window.
    EXPECT_EQ(m_window->hitTest({10, 30}), below);
}

namespace {

// Records the tags and whether the label was highlighted during the call. The flag starts as true,
// so a false later shows both that the callback ran and that the highlight was gone by then.
struct LinkRecorder : LinkLabelDelegate {
    void linkLabelTouche(LinkLabel& label, int tag) override
    {
        tags.push_back(tag);
        highlightedDuringCall = label.isHighlighted();
    }
    std::vector<int> tags;
    bool highlightedDuringCall = true;
};

}

TEST_F(WidgetTest, LinkLabelReportsEveryEndedTouchWithItsTag)
{
    auto root = std::make_shared<ui::View>(gfx::Rect{0, 0, 1024, 768});
    m_window->setRootView(root);
    auto link = std::make_shared<LinkLabel>(gfx::Rect{50, 600, 285, 40});
    link->setText("Visit our website");
    link->setTag(1000);
    root->addSubview(link);
    auto recorder = std::make_shared<LinkRecorder>();
    link->setDelegate(recorder);

    m_window->sendTouch(1, ui::TouchPhase::Began, {60, 610});
    EXPECT_TRUE(link->isHighlighted());
    // The touch ends at {600, 100}, well outside the label, which spans x 50 to 335 and y 600 to
    // 640. It is reported all the same: where the finger lifts does not matter.
    m_window->sendTouch(1, ui::TouchPhase::Ended, {600, 100});
    EXPECT_FALSE(link->isHighlighted());
    EXPECT_EQ(recorder->tags, (std::vector<int>{1000}));
    EXPECT_FALSE(recorder->highlightedDuringCall);

    // Without a delegate a tap still clears the highlight, and the old recorder hears nothing
    // more.
    link->setDelegate({});
    tap({60, 610});
    EXPECT_FALSE(link->isHighlighted());
    EXPECT_EQ(recorder->tags.size(), 1u);
}

TEST_F(WidgetTest, LinkLabelUnderlineFollowsTextAndAlignment)
{
    auto link = std::make_shared<LinkLabel>(gfx::Rect{0, 0, 300, 40});
    link->setText("Short");
    // Aligned left, the line starts at x 0 and is as wide as the text, so a longer text below has
    // to give a longer line.
    auto shortLine = link->underlineRect();
    EXPECT_EQ(shortLine.origin, (gfx::Point{0, 30}));
    EXPECT_GT(shortLine.size.width, 20);
    link->setText("A much longer link text");
    EXPECT_GT(link->underlineRect().size.width, shortLine.size.width);
    link->setTextAlignment(gfx::TextAlignment::Center);
    EXPECT_EQ(link->underlineRect().origin.x, 0);
    link->setTextAlignment(gfx::TextAlignment::Right);
    auto right = link->underlineRect();
    // Aligned right, the line ends at the label's edge and its start moves with the width of the
    // text.
    EXPECT_DOUBLE_EQ(right.maxX(), 300);
    // 200 letters are wider than the label, so the line is cut to the label's 300 points.
    link->setText(std::string(200, 'w'));
    EXPECT_DOUBLE_EQ(link->underlineRect().size.width, 300);
}

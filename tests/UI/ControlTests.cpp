/*
 * Checks the standard controls through simulated touches, and the test driver that makes those
 * touches. The rule that runs through the control tests is that events report what the user did:
 * setting a value or state from code is silent, a touch is not. Actions and delegates append to a
 * list, and the tests compare the whole list, so an extra or misplaced event fails as well as a
 * missing one. The driver tests cover how views are found, when settling is over, and when a view
 * counts as reachable by a finger.
 */
#include "UITestSupport.h"

#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UI/ActivityIndicatorView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/ImageView.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/PageControl.h"
#include "Platform/UI/Renderer.h"
#include "Platform/UI/ProgressView.h"
#include "Platform/UI/SearchBar.h"
#include "Platform/UI/SegmentedControl.h"
#include "Platform/UI/Switch.h"
#include "Platform/UI/TextField.h"

#include <future>

using namespace ui;

class ControlTest : public UITest {
protected:
    std::vector<std::string> log;
};

TEST_F(ControlTest, ButtonEventsComeFromTouchesOnly)
{
    // Spans x 100 to 220 and y 100 to 140, so its centre is (160, 120), the point used for the
    // drag and the last tap.
    auto button = std::make_shared<Button>(gfx::Rect{100, 100, 120, 40});
    button->setTitle("Save", StateNormal);
    root->addSubview(button);
    button->addAction(TouchDown, [&](Control&) { log.push_back("down"); });
    button->addAction(TouchUpInside, [&](Control&) { log.push_back("up-inside"); });
    button->addAction(TouchUpOutside, [&](Control&) { log.push_back("up-outside"); });

    // Highlighting and selecting are also what a touch may do to a button, so both are switched on
    // and off here to show that the state change alone sends nothing.
    button->setHighlighted(true);
    button->setSelected(true);
    button->setHighlighted(false);
    button->setSelected(false);
    EXPECT_TRUE(log.empty());

    EXPECT_TRUE(driver->tap(driver->findByText("Save")));
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up-inside"}));
    log.clear();
    // Starts on the button and lifts far away from it, so the press counts as begun but ends
    // outside instead of firing the usual action.
    driver->drag({160, 120}, {600, 600});
    EXPECT_EQ(log, (std::vector<std::string>{"down", "up-outside"}));
    log.clear();
    // A disabled button does not even report the touch going down.
    button->setEnabled(false);
    driver->tap({160, 120});
    EXPECT_TRUE(log.empty());
}

TEST_F(ControlTest, ButtonStateFallsBackToNormal)
{
    auto button = std::make_shared<Button>(gfx::Rect{0, 0, 100, 40});
    button->setTitle("Normal", StateNormal);
    button->setTitle("Pressed", StateHighlighted);
    // Set for the normal state only, so the highlighted state has a title of its own but must
    // borrow its colour.
    button->setTitleColor(gfx::Color{1, 0, 0, 1}, StateNormal);
    EXPECT_EQ(button->currentTitle(), "Normal");
    button->setHighlighted(true);
    EXPECT_EQ(button->currentTitle(), "Pressed");
    EXPECT_EQ(button->titleColorForState(StateHighlighted), gfx::Color(1, 0, 0, 1));
    button->setHighlighted(false);
    // No title was given for the selected state, so it falls back to the normal one. The label has
    // to follow without a layout pass being asked for.
    button->setSelected(true);
    EXPECT_EQ(button->currentTitle(), "Normal");
    EXPECT_EQ(button->titleLabel()->text(), "Normal");
}

// A disabled button with only normal images draws them faded and keeps the touch from the view
// beneath it; one with a disabled image of its own draws that as it is.
TEST_F(ControlTest, ADisabledButtonIsFadedAndSwallowsItsTouch)
{
    // Lies beneath the button and would receive the touch if the disabled button let it through.
    auto row = std::make_shared<View>(gfx::Rect{0, 0, 400, 100});
    root->addSubview(row);
    // Fully opaque, so the alpha read from a snapshot is the fading alone.
    auto solid = gfx::Image::createOpaque({20, 20}, 1, gfx::Color{0, 0, 1, 1});
    auto button = std::make_shared<Button>(gfx::Rect{10, 10, 100, 40});
    button->setBackgroundImage(solid, StateNormal);
    button->setTitle("Submit", StateNormal);
    row->addSubview(button);
    auto hit = [&](gfx::Point p) { return root->hitTest(p); };
    EXPECT_EQ(hit({50, 30}), button);
    button->setEnabled(false);
    EXPECT_EQ(hit({50, 30}), button) << "the touch stays on the disabled button";
    // The button ends at x 110, so this point lies beside it and belongs to the row.
    EXPECT_EQ(hit({200, 30}), row);

    auto shot = Renderer::snapshot(*button, 1);
    ASSERT_TRUE(shot);
    // Pixel (5, 5) is in the button's own coordinates, near a corner and so on the background
    // image rather than on the centred title.
    EXPECT_NEAR(shot->pixel(5, 5).alpha, Button::kDisabledAlpha, 0.02);
    EXPECT_NEAR(button->titleLabel()->alpha(), Button::kDisabledAlpha, 0.001);

    // The image and the title lose their fading separately, each because it now has a disabled
    // look of its own: the image is drawn with alpha 1 and the label's alpha returns to 1.
    button->setBackgroundImage(solid, StateDisabled);
    button->setTitleColor(gfx::Color{1, 1, 1, 1}, StateDisabled);
    shot = Renderer::snapshot(*button, 1);
    EXPECT_NEAR(shot->pixel(5, 5).alpha, 1, 0.02);
    EXPECT_EQ(button->titleLabel()->alpha(), 1);
    // Enabling brings back the normal image, which must not keep any of the earlier fading.
    button->setEnabled(true);
    shot = Renderer::snapshot(*button, 1);
    EXPECT_NEAR(shot->pixel(5, 5).alpha, 1, 0.02);
}

// Without insets image and title are centred side by side; with insets of their own each is
// placed inside its area, so an arrow inset to the right end stays there whatever the title.
TEST_F(ControlTest, ButtonImageAndTitleFollowTheirEdgeInsets)
{
    auto arrow = gfx::Image::createOpaque({24, 27}, 1, gfx::Color{0, 0, 0, 1});
    // A short title, one in Chinese characters and one too wide for the button, because the image
    // must end up in the same place for all of them.
    for (const char* title : {"Please select", "请选择", "A much longer choice than fits"}) {
        auto button = std::make_shared<Button>(gfx::Rect{0, 0, 150, 27});
        button->titleLabel()->setFont(gfx::Font::systemFont(16));
        button->setTitle(title, StateNormal);
        button->setImage(arrow, StateNormal);
        // The frames are computed by layout, so it has to run before they are read, here and again
        // after the insets change.
        button->layoutIfNeeded();
        gfx::Rect image = button->imageView()->frame();
        gfx::Rect text = button->titleLabel()->frame();
        // The title begins where the image ends, and the pair is centred on 75, the middle of the
        // 150 wide button.
        EXPECT_EQ(image.maxX(), text.x()) << title;
        EXPECT_NEAR((image.x() + text.maxX()) / 2, 75, 0.5) << title;

        // Insets are given as top, left, bottom, right. A left inset of 126 leaves the image the
        // strip from 126 to 150, exactly its width of 24. The title's area runs from -24 to 150 -
        // 20 = 130, which is what the limits below check.
        button->setImageEdgeInsets({0, 150 - 24, 0, 0});
        button->setTitleEdgeInsets({0, -24, 0, 20});
        button->layoutIfNeeded();
        image = button->imageView()->frame();
        text = button->titleLabel()->frame();
        EXPECT_EQ(image, (gfx::Rect{126, 0, 24, 27})) << title;
        EXPECT_LE(text.maxX(), 130) << title;
        EXPECT_GE(text.x(), -24) << title;
    }
}

TEST_F(ControlTest, TargetsAreHeldWeakly)
{
    struct Target {
        int hits = 0;
        void pressed() { ++hits; }
    };
    auto button = std::make_shared<Button>(gfx::Rect{0, 0, 100, 40});
    root->addSubview(button);
    auto target = std::make_shared<Target>();
    button->addTarget(target, &Target::pressed, TouchUpInside);
    driver->tap({50, 20});
    EXPECT_EQ(target->hits, 1);
    // Once the test drops its pointer the target must be gone, which shows that the button does
    // not keep it alive.
    std::weak_ptr<Target> weak = target;
    target.reset();
    EXPECT_TRUE(weak.expired());
    // Has no expectation of its own: the tap just has to get through while the registered target
    // no longer exists.
    driver->tap({50, 20});
}

TEST_F(ControlTest, SwitchSegmentsAndPagesSendValueChangedOnUserActionOnly)
{
    auto toggle = std::make_shared<Switch>(gfx::Rect{10, 10, 0, 0});
    auto segments = std::make_shared<SegmentedControl>(std::vector<std::string>{"All", "Open", "Sent"});
    segments->setFrame({10, 60, 300, 44});
    auto pages = std::make_shared<PageControl>(gfx::Rect{10, 120, 200, 36});
    pages->setNumberOfPages(5);
    // The element type is spelled out because the three pointers differ in type, and a bare braced
    // list could not be looped over.
    for (auto v : std::vector<std::shared_ptr<View>>{toggle, segments, pages})
        root->addSubview(v);
    toggle->addAction(ValueChanged, [&](Control&) { log.push_back("switch"); });
    segments->addAction(ValueChanged, [&](Control&) { log.push_back("segment"); });
    pages->addAction(ValueChanged, [&](Control&) { log.push_back("page"); });

    // Besides showing that code changes are silent, these values are the starting point for the
    // taps: switch on, third segment, third page.
    toggle->setOn(true);
    segments->setSelectedSegmentIndex(2);
    pages->setCurrentPage(2);
    EXPECT_TRUE(log.empty());

    driver->tap(toggle);
    EXPECT_FALSE(toggle->isOn());
    // The segment's rectangle is in the control's coordinates while the driver taps in window
    // coordinates, hence the conversion. Tapping the selected segment changes no value, so it must
    // add nothing to the log.
    driver->tap(segments->convertPointTo(segments->segmentRect(2).center(), nullptr)); // already selected
    // The control spans x 10 to 310, so x 60 falls in its first third, on the first of the three
    // segments.
    driver->tap({60, 82});
    EXPECT_EQ(segments->selectedSegmentIndex(), 0);
    // The dots are centred at x 110. A tap to the right of the current one goes a single page
    // forward, from 2 to 3, not to the page nearest the finger.
    driver->tap({200, 138}); // right of the current dot
    EXPECT_EQ(pages->currentPage(), 3);
    // One entry for each control, although the segments were tapped twice and all three had been
    // set from code.
    EXPECT_EQ(log, (std::vector<std::string>{"switch", "segment", "page"}));
}

TEST_F(ControlTest, ActivityIndicatorHidesWhenStopped)
{
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorStyle::WhiteLarge);
    // No frame was given: the size comes from the style. The spinner also begins hidden, because
    // it is not yet turning.
    EXPECT_EQ(spinner->frame().size, gfx::Size(37, 37));
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    EXPECT_TRUE(spinner->isAnimating());
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // Takes effect on a spinner that is already stopped, not just at the next stop.
    spinner->setHidesWhenStopped(false);
    EXPECT_FALSE(spinner->isHidden());
    auto progress = std::make_shared<ProgressView>();
    // Values above the full bar are cut to 1.
    progress->setProgress(1.7);
    EXPECT_EQ(progress->progress(), 1.0);
}

// Records the text along with the event, so the tests see what the bar held when each call came.
class SearchRecorder : public SearchBarDelegate {
public:
    std::vector<std::string> events;
    void textDidChange(SearchBar&, const std::string& text) override { events.push_back("change:" + text); }
    void searchButtonClicked(SearchBar& bar) override { events.push_back("search:" + bar.text()); }
    void cancelButtonClicked(SearchBar&) override { events.push_back("cancel"); }
};

TEST_F(ControlTest, SearchBarReportsChangesSearchAndCancel)
{
    auto bar = std::make_shared<SearchBar>(gfx::Rect{0, 0, 400, 44});
    bar->setPlaceholder("Search customers");
    bar->setShowsCancelButton(true);
    root->addSubview(bar);
    auto recorder = std::make_shared<SearchRecorder>();
    bar->setDelegate(recorder);
    // The placeholder is visible text while the bar is empty, so it can be searched for, and
    // tapping it puts the focus in the bar.
    driver->tap(driver->findByText("Search customers"));
    EXPECT_TRUE(bar->isFirstResponder());
    // Typing arrives one character at a time, so two letters give two changes, the second carrying
    // the whole text "ab".
    driver->typeText("ab");
    driver->pressReturn();
    driver->tap(driver->findByText("Cancel"));
    bar->setText("code"); // no event
    // Cancel is the last entry: neither the button nor the later setText adds a change event.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"change:a", "change:ab", "search:ab", "cancel"}));
}

// Needs no fixture: it builds its own window and driver, so the views made here are the whole tree
// that is searched.
TEST(TestDriverPaths, FindByTagTextTypeAndPath)
{
    auto window = std::make_shared<Window>();
    TestDriver driver(window);
    auto panel = std::make_shared<View>(gfx::Rect{0, 0, 500, 500});
    panel->setTag(3);
    window->setRootView(panel);
    auto first = std::make_shared<Button>(gfx::Rect{0, 0, 100, 40});
    first->setTitle("One", StateNormal);
    auto second = std::make_shared<Button>(gfx::Rect{0, 50, 100, 40});
    second->setTitle("Two", StateNormal);
    auto hidden = std::make_shared<Label>(gfx::Rect{0, 100, 100, 40});
    hidden->setText("Ghost");
    hidden->setHidden(true);
    // The order of adding matters below, since indexes count the matching views in tree order.
    panel->addSubview(first);
    panel->addSubview(second);
    panel->addSubview(hidden);
    EXPECT_EQ(driver.findByTag(3), panel);
    EXPECT_EQ(driver.findByText("Two"), second);
    // A hidden view cannot be found by its text, just as a user would not see it.
    EXPECT_EQ(driver.findByText("Ghost"), nullptr);
    // Each step of a path searches within the view found by the step before. The number after #
    // counts from 0, so #1 is the second button.
    EXPECT_EQ(driver.findByPath("tag:3/type:Button#1"), second);
    EXPECT_EQ(driver.findByPath("tag:3/text:One"), first);
    EXPECT_EQ(driver.find<Button>(0), first);
    EXPECT_EQ(TestDriver::textOf(*second), "Two");
    auto texts = driver.visibleTexts();
    // Each title is listed once, although a button and its label both carry it, and the hidden
    // label is left out.
    EXPECT_EQ(texts, (std::vector<std::string>{"One", "Two"}));
}

TEST(TestDriverSettle, TheSharedQueuesResultsLandWithWhatTheyStartWhileTheClockStands)
{
    auto window = std::make_shared<Window>();
    window->setRootView(std::make_shared<View>(window->bounds()));
    TestDriver driver(window);
    // A real thread, with a single worker, so the order of the two tasks does not depend on
    // scheduling.
    auto queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Threads, 1);
    core::WorkQueue::setShared(queue);
    // The first task runs only once a pass of the main loop lets it go; its result starts a second.
    auto go = std::make_shared<std::promise<void>>();
    std::vector<int> landed;
    // A plain pointer, so that a callback stored in the queue does not hold the queue itself. The
    // local shared pointer keeps the queue alive for as long as the test needs it.
    core::WorkQueue* workers = queue.get();
    (void)queue->submit([started = go->get_future().share()] { started.wait(); return 1; },
                        [&landed, workers](int first) {
                            landed.push_back(first);
                            (void)workers->submit([] { return 2; }, [&landed](int second) { landed.push_back(second); });
                        });
    // The worker blocks until the main loop runs this, so settling has to keep the loop going
    // while it waits for the worker. If it waited first and ran the loop afterwards, neither side
    // would move.
    core::RunLoop::main().post([go] { go->set_value(); });
    double before = core::RunLoop::main().now();
    // Must notice the second task as well, which does not exist until the first result has been
    // delivered.
    driver.settle();
    EXPECT_EQ(landed, (std::vector<int> {1, 2}));
    // Waiting for threads must not move the animation clock, or tests would see animations advance
    // by an amount that depends on the machine.
    EXPECT_EQ(core::RunLoop::main().now(), before);

    auto manual = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual);
    core::WorkQueue::setShared(manual);
    (void)manual->submit([] { return 3; }, [&landed](int third) { landed.push_back(third); });
    driver.settle();
    EXPECT_EQ(manual->pendingCount(), 1u) << "a manual queue runs when the test drains it";
    // The shared queue is global, so it is reset here; otherwise later tests would run with this
    // one's manual queue.
    core::WorkQueue::setShared(nullptr);
}

TEST_F(ControlTest, TheDriverTapsAViewOnlyWhereAFingerWouldReachIt)
{
    auto button = std::make_shared<Button>(gfx::Rect{100, 100, 120, 40});
    button->setTitle("Save", StateNormal);
    root->addSubview(button);
    button->addAction(TouchUpInside, [&](Control&) { log.push_back("saved"); });
    // A caption drawn over the button takes no touches, so a finger passes through it.
    auto caption = std::make_shared<Label>(gfx::Rect{100, 100, 120, 40});
    caption->setText("caption");
    caption->setUserInteractionEnabled(false);
    root->addSubview(caption);
    driver->settle();

    // Returns the view that would take a finger's touch instead, or null if the touch reaches the
    // view asked about.
    EXPECT_EQ(driver->viewCovering(*button), nullptr);
    EXPECT_EQ(driver->viewCovering(*caption), nullptr) << "a finger on it reaches the button, which it lies over";
    ASSERT_TRUE(driver->findByText("Save"));
    EXPECT_EQ(driver->viewCovering(*driver->findByText("Save")), nullptr) << "the title is the button's own";
    EXPECT_TRUE(driver->tap(driver->findByText("Save")));
    EXPECT_EQ(log, (std::vector<std::string>{"saved"}));

    // A panel over the button's centre, as the on-screen keyboard lies over the fields.
    auto panel = std::make_shared<View>(gfx::Rect{150, 110, 300, 300});
    root->addSubview(panel);
    driver->settle();
    EXPECT_EQ(driver->viewCovering(*button), panel);
    // A refused tap returns false and sends no touch at all, neither to the button nor to the
    // panel.
    EXPECT_FALSE(driver->tap(button));
    EXPECT_FALSE(driver->tap(driver->findByText("Save")));
    EXPECT_EQ(log, (std::vector<std::string>{"saved"})) << "a covered view is not tapped";

    // A hidden view takes no touches, so the button can be reached again although the panel is
    // still in the tree.
    panel->setHidden(true);
    EXPECT_TRUE(driver->tap(button));
    EXPECT_EQ(log, (std::vector<std::string>{"saved", "saved"}));
}

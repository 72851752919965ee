/*
 * Checks input from a desktop's keyboard, mouse wheel and clipboard in an interface that also has
 * touch and an on-screen keyboard. Keys enter at the window, which passes them to the focused view
 * unless an alert, a popover or a presented screen lies over it. The tests cover who receives a
 * key, how Tab, Escape and Return choose their target, and how clipboard and caret keys edit
 * fields and text views. The rest deals with geometry: wheel scrolling, and how panels, popovers
 * and alerts stand in relation to the on-screen keyboard. Most of them advance the clock after a
 * step, so that its animation is over before frames are read.
 */
#include "UITestSupport.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/KeyboardInfo.h"
#include "Platform/UI/KeyboardView.h"
#include "Platform/UI/Pasteboard.h"
#include "Platform/UI/PopoverController.h"
#include "Platform/UI/ScrollView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"
#include "Platform/UI/ViewController.h"

#include <algorithm>

using namespace ui;

namespace {

// Every keyboard notification with its end frame.
struct KeyboardLog {
    // The two lists grow together, so entry i of one belongs to entry i of the other. They have to
    // be cleared together as well.
    std::vector<std::string> names;
    std::vector<KeyboardInfo> infos;

    static std::shared_ptr<KeyboardLog> observe()
    {
        auto log = std::make_shared<KeyboardLog>();
        for (const char* name : {kKeyboardWillShowNotification, kKeyboardDidShowNotification, kKeyboardWillHideNotification,
                                 kKeyboardDidHideNotification, kKeyboardWillChangeFrameNotification}) {
            // The handler holds the log weakly. A strong pointer stored in the notification centre
            // would keep the log alive, and its destructor, which removes the handler, would not
            // run.
            std::weak_ptr<KeyboardLog> weak = log;
            core::NotificationCenter::defaultCenter().addObserver(log, name, [weak](const core::Notification& n) {
                if (auto l = weak.lock()) {
                    l->names.push_back(n.name);
                    // The cast throws if a notification carries anything other than a
                    // KeyboardInfo, so a wrong payload makes the test fail.
                    l->infos.push_back(std::any_cast<KeyboardInfo>(n.object));
                }
            });
        }
        return log;
    }
    // One call removes the handlers for all five names, since they were registered under the same
    // observer.
    ~KeyboardLog() { core::NotificationCenter::defaultCenter().removeObserver(this); }
};

std::shared_ptr<TextField> addField(View& parent, gfx::Rect frame, const std::string& text = {})
{
    auto field = std::make_shared<TextField>(frame);
    field->setText(text);
    parent.addSubview(field);
    return field;
}

// Position among the window's direct subviews, where a higher index is drawn further up. A view
// that is not a direct child gives the number of subviews, which is above every real index, so
// callers pass the outermost view of a popover or alert.
size_t levelIndex(Window& window, const std::shared_ptr<View>& view)
{
    auto& subviews = window.subviews();
    return size_t(std::find(subviews.begin(), subviews.end(), view) - subviews.begin());
}

}

class DesktopInputTest : public UITest {
protected:
    void TearDown() override
    {
        // The pasteboard outlives a single test. It is emptied so that the next one starts without
        // leftover text, which the text view's clipboard test relies on.
        UITest::TearDown();
        Pasteboard::setString("");
    }
};

TEST_F(DesktopInputTest, APhysicalKeyHidesTheOnScreenKeyboardUntilAFingerTouchesAField)
{
    auto first = addField(*root, {100, 100, 300, 31});
    auto second = addField(*root, {100, 200, 300, 31});
    auto button = std::make_shared<Button>(gfx::Rect{600, 100, 100, 40});
    root->addSubview(button);
    // Registered before the first tap, so the log sees the keyboard from its first appearance.
    auto log = KeyboardLog::observe();

    driver->tap(first);
    driver->advance(0.3);
    // The rest is about the keyboard going away, so it has to be there first.
    ASSERT_TRUE(window->isKeyboardVisible());
    ASSERT_EQ(window->keyboard()->superview().get(), window.get());

    // Typing on a real keyboard: the on-screen one goes, and screens hear of a keyboard of no
    // height in its place.
    log->names.clear();
    log->infos.clear();
    window->sendPhysicalText("a");
    driver->advance(0.3);
    EXPECT_EQ(first->text(), "a");
    EXPECT_TRUE(window->usesPhysicalKeyboard());
    EXPECT_FALSE(window->isKeyboardVisible());
    EXPECT_FALSE(window->keyboard()->superview());
    // Guards the calls to back() that follow, which need at least one entry.
    ASSERT_FALSE(log->names.empty());
    // The last word is a show and not a hide: editing goes on, and a screen that had made room for
    // the keys learns from the height of 0 that it can have the room back.
    EXPECT_EQ(log->names.back(), kKeyboardDidShowNotification);
    EXPECT_EQ(log->infos.back().frameEnd.size.height, 0);
    // The on-screen keyboard leaves once. A second hide would make screens move back twice.
    EXPECT_TRUE(std::count(log->names.begin(), log->names.end(), std::string(kKeyboardWillHideNotification)) == 1);
    EXPECT_EQ(window->coveredKeyboardFrame().size.height, 0);

    // A click on another field does not bring it back, neither after editing ended.
    first->resignFirstResponder();
    driver->advance(0.3);
    EXPECT_EQ(log->names.back(), kKeyboardDidHideNotification);
    // The driver's tap stands for a click here. Fingers arrive through sendFingerTouch, and those
    // are what can bring the keys back.
    driver->tap(second);
    driver->advance(0.3);
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_FALSE(window->isKeyboardVisible());
    // The field still gets its show notification, so a screen that waits for one before it scrolls
    // works the same with either kind of keyboard.
    EXPECT_EQ(log->names.back(), kKeyboardDidShowNotification);
    EXPECT_EQ(log->infos.back().frameEnd.size.height, 0);

    // A finger elsewhere changes nothing; a finger on a field shows the keys again.
    window->sendFingerTouch(7, TouchPhase::Began, driver->centerOf(*button));
    window->sendFingerTouch(7, TouchPhase::Ended, driver->centerOf(*button));
    driver->advance(0.3);
    // The button takes no text, so touching it says nothing about which keyboard the user wants.
    EXPECT_TRUE(window->usesPhysicalKeyboard());
    window->sendFingerTouch(8, TouchPhase::Began, driver->centerOf(*first));
    window->sendFingerTouch(8, TouchPhase::Ended, driver->centerOf(*first));
    driver->advance(0.3);
    EXPECT_TRUE(first->isFirstResponder());
    EXPECT_TRUE(window->isKeyboardVisible());
    // Back at its full frame, and the last notification tells the same frame, so screens make room
    // again.
    EXPECT_EQ(window->keyboard()->frame(), keyboardFrame());
    EXPECT_EQ(log->infos.back().frameEnd, keyboardFrame());

    // The on-screen keyboard's own path does not count as a physical key.
    driver->typeText("b");
    EXPECT_TRUE(window->isKeyboardVisible());
    // The "a" came from the physical keyboard and the "b" from the on-screen one; both end up in
    // the same field.
    EXPECT_EQ(first->text(), "ab");
}

TEST_F(DesktopInputTest, TabMovesThroughTheFieldsOfTheScreenInReadingOrder)
{
    // Lies 4 points higher than the field to its left, yet comes after it: fields whose heights
    // overlap count as one row, read from left to right.
    auto right = addField(*root, {400, 100, 200, 31});
    auto left = addField(*root, {100, 104, 200, 31});
    auto below = addField(*root, {100, 300, 200, 31});
    // The hidden and the disabled field stand where Tab would come by, so stopping at either would
    // show up in the order below.
    auto hidden = addField(*root, {100, 400, 200, 31});
    hidden->setHidden(true);
    auto disabled = addField(*root, {100, 500, 200, 31});
    disabled->setEnabled(false);
    auto text = std::make_shared<TextView>(gfx::Rect{400, 300, 200, 100});
    root->addSubview(text);
    // A field of another top-level view (a popover, an alert) is not part of the screen.
    auto other = std::make_shared<View>(gfx::Rect{0, 600, 1024, 100});
    auto elsewhere = addField(*other, {100, 10, 200, 31});

    left->becomeFirstResponder();
    std::vector<Responder*> order;
    // There are four stops and five presses: from the left field to the right one, the one below,
    // the text view, round to the left field, and on to the right one again.
    for (int i = 0; i < 5; ++i) {
        window->sendPhysicalKey(Key::Tab);
        order.push_back(Responder::currentFirstResponder().get());
    }
    EXPECT_EQ(order, (std::vector<Responder*>{right.get(), below.get(), text.get(), left.get(), right.get()}));
    window->sendPhysicalKey(Key::BackTab);
    EXPECT_TRUE(left->isFirstResponder());
    // Going backwards wraps as well, from the first field to the last stop, the text view.
    window->sendPhysicalKey(Key::BackTab);
    EXPECT_TRUE(text->isFirstResponder());

    // Attached only now, so its field could not have been a stop earlier. With the focus in the
    // overlay, Tab stays within it and comes back to its one field.
    window->addOverlay(other, 60);
    elsewhere->becomeFirstResponder();
    window->sendPhysicalKey(Key::Tab);
    EXPECT_TRUE(elsewhere->isFirstResponder()) << "alone on its screen";
}

TEST_F(DesktopInputTest, TabFollowsTheScreensNextOrderWhereItHasOne)
{
    // The screen's Next goes from the lowest field up to the highest, against the geometry; the
    // unordered field in between is left to the window.
    auto top = addField(*root, {100, 100, 200, 31});
    auto middle = addField(*root, {100, 200, 200, 31});
    auto bottom = addField(*root, {100, 300, 200, 31});
    auto unordered = addField(*root, {100, 400, 200, 31});
    // Treats its fields as a ring. Returning true tells the window that the focus has been moved;
    // returning false, for a field not in the list, leaves the choice to the window.
    struct Order : TextFieldDelegate {
        std::vector<std::shared_ptr<TextField>> fields;
        bool textFieldMoveFocus(TextField& field, bool forward) override
        {
            auto at = std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.get() == &field; });
            if (at == fields.end())
                return false;
            size_t index = size_t(at - fields.begin());
            size_t count = fields.size();
            // The count is added before subtracting because the index is unsigned: going back from
            // 0 among 3 gives (0 + 3 - 1) % 3 = 2, where 0 - 1 would wrap to a huge number.
            // Forward from 2 gives 3 % 3 = 0.
            fields[forward ? (index + 1) % count : (index + count - 1) % count]->becomeFirstResponder();
            return true;
        }
    };
    auto order = std::make_shared<Order>();
    // Listed from the bottom up, the reverse of the reading order, so each step shows which of the
    // two orders was used.
    order->fields = {bottom, middle, top};
    for (const auto& field : {top, middle, bottom, unordered})
        field->setDelegate(order);

    bottom->becomeFirstResponder();
    window->sendPhysicalKey(Key::Tab);
    EXPECT_TRUE(middle->isFirstResponder());
    window->sendPhysicalKey(Key::Tab);
    EXPECT_TRUE(top->isFirstResponder());
    window->sendPhysicalKey(Key::BackTab);
    EXPECT_TRUE(middle->isFirstResponder()) << "Shift+Tab goes the other way";
    window->sendPhysicalKey(Key::BackTab);
    EXPECT_TRUE(bottom->isFirstResponder());
    // Shares the delegate but is not in its list, so the geometry decides. It is the lowest field,
    // and Tab therefore wraps to the highest one.
    unordered->becomeFirstResponder();
    window->sendPhysicalKey(Key::Tab);
    EXPECT_TRUE(top->isFirstResponder()) << "top to bottom where the screen gives no order";
}

TEST_F(DesktopInputTest, EscapeClosesTheAlertThenThePopoverThenTheKeyboard)
{
    // Serves as delegate for both the alerts and the popover, so one list shows the order in which
    // they closed.
    class Recorder : public AlertViewDelegate, public PopoverControllerDelegate {
    public:
        std::vector<std::string> events;
        void clickedButtonAtIndex(AlertView& alert, int index) override
        {
            events.push_back(alert.title() + " " + std::to_string(index));
        }
        void popoverControllerDidDismissPopover(PopoverController&) override { events.push_back("popover"); }
    };
    auto recorder = std::make_shared<Recorder>();
    auto content = std::make_shared<ViewController>();
    content->view()->setFrame({0, 0, 300, 200});
    auto inPopover = addField(*content->view(), {10, 10, 200, 31});
    auto popover = std::make_shared<PopoverController>(content);
    popover->setPopoverContentSize({300, 200});
    popover->setDelegate(recorder);
    popover->presentPopoverFromRect({500, 100, 20, 20}, root, PopoverArrowUp, false);
    // Brings up the keyboard, so that the popover, the keyboard and the alerts are all open
    // together.
    inPopover->becomeFirstResponder();
    driver->advance(0.3);

    // Which button Escape presses: cancel, the only one, or none when the choice is open.
    auto withCancel = std::make_shared<AlertView>("cancel", "", recorder, "Cancel", std::vector<std::string>{"Delete"});
    auto single = std::make_shared<AlertView>("single", "", recorder, "", std::vector<std::string>{"OK"});
    auto open = std::make_shared<AlertView>("open", "", recorder, "", std::vector<std::string>{"Yes", "No"});
    // The alert shown last lies on top, so Escape meets them in the reverse order: the one with a
    // cancel button, the single button, then the open choice.
    open->show();
    single->show();
    withCancel->show();
    driver->advance(0.3);
    // An alert's superview is the view that lies directly in the window, and so the one whose
    // index can be compared with the keyboard's.
    EXPECT_LT(levelIndex(*window, window->keyboard()), levelIndex(*window, withCancel->superview()))
        << "alerts draw above the keyboard";

    window->sendPhysicalKey(Key::Escape);
    driver->advance(0.3);
    window->sendPhysicalKey(Key::Escape);
    driver->advance(0.3);
    // The third press meets the open choice, which has no button that Escape could stand for. The
    // key ends there: the alert stays, and the popover beneath must not close in its place.
    window->sendPhysicalKey(Key::Escape);
    driver->advance(0.3);
    // In both alerts the pressed button has index 0: the cancel button in the first, and the only
    // button in the second, which has no cancel title.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"cancel 0", "single 0"}));
    EXPECT_TRUE(open->isVisible());
    EXPECT_TRUE(popover->isPopoverVisible());
    // Closed from code, because Escape cannot do it; only then is the popover next in line.
    open->dismissWithClickedButtonIndex(0, false);
    driver->advance(0.3);

    window->sendPhysicalKey(Key::Escape);
    driver->advance(0.3);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(recorder->events.back(), "popover");

    // With no alert or popover left, Escape ends the editing.
    auto field = addField(*root, {100, 100, 200, 31});
    field->becomeFirstResponder();
    window->sendPhysicalKey(Key::Escape);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(DesktopInputTest, KeysGoToTheTopmostAlertAndNothingBeneathIt)
{
    class Recorder : public AlertViewDelegate {
    public:
        std::vector<int> pressed;
        void clickedButtonAtIndex(AlertView&, int index) override { pressed.push_back(index); }
    };
    auto recorder = std::make_shared<Recorder>();
    auto field = addField(*root, {100, 100, 300, 31}, "Demo");
    // White, so that the pixel read further down shows the dimming alone.
    field->setBackgroundColor(gfx::Color{1, 1, 1, 1});
    auto other = addField(*root, {100, 200, 300, 31});
    driver->tap(field);
    // Names in angle brackets are sent as keys, the rest as text. The caret is put at the end so
    // that the "!" typed later lands after "Demo".
    ASSERT_TRUE(driver->typeOnPhysicalKeyboard("<End>"));
    auto alert = std::make_shared<AlertView>("The password is incorrect.", "", recorder, "OK");
    alert->show();
    driver->advance(0.5);

    // Each part would leave a trace if it got through: the letters and Backspace in the text, Tab
    // by moving the focus.
    ASSERT_TRUE(driver->typeOnPhysicalKeyboard("xyz<Backspace><Tab>"));
    // Text being composed takes another way in than finished text, so it is tried separately.
    window->sendMarkedText("zh");
    EXPECT_EQ(field->text(), "Demo");
    EXPECT_EQ(field->markedText(), "");
    EXPECT_TRUE(field->isFirstResponder());
    // The field keeps the focus under the alert, but the window names no receiver for keys while
    // the alert is up.
    EXPECT_FALSE(window->keyResponder());
    // The focused field is dimmed with the rest of the screen.
    driver->render();
    // White dimmed by 40 percent reads 0.6. The point (300, 115) lies in the field, and (700, 600)
    // on the empty screen must match it, so the focused field is not lifted out of the dimming.
    EXPECT_NEAR(driver->pixel({300, 115}).red, 0.6, 0.02);
    EXPECT_NEAR(driver->pixel({300, 115}).red, driver->pixel({700, 600}).red, 0.01);

    ASSERT_TRUE(driver->typeOnPhysicalKeyboard("<Return>"));
    driver->advance(0.5);
    EXPECT_EQ(recorder->pressed, std::vector<int>{0});
    EXPECT_FALSE(alert->isVisible());
    // With the alert gone, typing continues in the same field at the same caret, and Tab works
    // again.
    ASSERT_TRUE(driver->typeOnPhysicalKeyboard("!<Tab>"));
    EXPECT_EQ(field->text(), "Demo!");
    EXPECT_TRUE(other->isFirstResponder());

    // Which button Return presses: the first after cancel, or the only one; an open choice and a
    // wait box stay up.
    struct Case {
        const char* cancel;
        std::vector<std::string> others;
        // The index of the button that Return should press, or -1 if it should press none.
        int pressed;
    };
    // A cancel title takes index 0 and moves the others up by one, so "Save" is 1 in the first two
    // rows. Without a cancel title the first other button has index 0, as "OK" does.
    const Case cases[] = {
        {"Don't Save", {"Save"}, 1},
        {"Cancel", {"Save", "Don't Save"}, 1},
        {"", {"OK"}, 0},
        {"", {"Yes", "No"}, -1},
        {"", {}, -1},
    };
    for (const auto& test : cases) {
        recorder->pressed.clear();
        auto box = std::make_shared<AlertView>("question", "", recorder, test.cancel, test.others);
        box->show();
        driver->advance(0.5);
        EXPECT_EQ(box->defaultButtonIndex(), test.pressed);
        window->sendPhysicalKey(Key::Return);
        driver->advance(0.5);
        EXPECT_EQ(recorder->pressed, test.pressed < 0 ? std::vector<int>{} : std::vector<int>{test.pressed}) << box->buttonTitleAtIndex(test.pressed);
        EXPECT_EQ(box->isVisible(), test.pressed < 0);
        // Takes down the boxes that Return left standing, so the next case does not open on top of
        // one.
        box->dismissWithClickedButtonIndex(0, false);
        // This field has had the focus since the Tab above, so a key that slipped past a box would
        // show up in it.
        EXPECT_EQ(other->text(), "") << "nothing reached the field beneath";
    }
}

TEST_F(DesktopInputTest, KeysUnderAPopoverGoToItsFieldsAndTheFieldItServes)
{
    auto search = addField(*root, {100, 100, 300, 31});
    auto beneath = addField(*root, {100, 200, 300, 31});
    auto passthrough = addField(*root, {100, 300, 300, 31});
    auto content = std::make_shared<ViewController>();
    content->view()->setFrame({0, 0, 300, 200});
    auto inPopover = addField(*content->view(), {10, 10, 200, 31});
    auto popover = std::make_shared<PopoverController>(content);
    popover->setPopoverContentSize({300, 200});
    // Views named here stay usable while the popover is open; the field called beneath is
    // deliberately not among them.
    popover->setPassthroughViews({passthrough});

    // Results shown while the search is typed: typing goes on in the search field.
    driver->tap(search);
    ASSERT_TRUE(driver->typeOnPhysicalKeyboard("ab"));
    popover->presentPopoverFromRect({500, 100, 20, 20}, root, PopoverArrowUp, false);
    // "c" still goes to the search field, which had the focus when the popover opened. Tab then
    // skips the field beneath, and "p" lands in the passthrough field.
    ASSERT_TRUE(driver->typeOnPhysicalKeyboard("c<Tab>p"));
    EXPECT_EQ(search->text(), "abc");
    EXPECT_EQ(passthrough->text(), "p") << "Tab passes over the field that the popover keeps keys from";

    driver->tap(inPopover);
    ASSERT_TRUE(driver->typeOnPhysicalKeyboard("10"));
    EXPECT_EQ(inPopover->text(), "10");
    // Focus set from code is not enough: the field lies under the popover and is not a passthrough
    // view, so the "x" is dropped.
    beneath->becomeFirstResponder();
    ASSERT_TRUE(driver->typeOnPhysicalKeyboard("x"));
    EXPECT_EQ(beneath->text(), "");
    // The field kept its focus all along, so once the popover is gone the same key reaches it
    // without another tap.
    popover->dismissPopoverAnimated(false);
    ASSERT_TRUE(driver->typeOnPhysicalKeyboard("x"));
    EXPECT_EQ(beneath->text(), "x");

    // A presented screen keeps the keys from the one under it.
    auto presenter = std::make_shared<ViewController>();
    window->setRootViewController(presenter);
    auto under = addField(*presenter->view(), {100, 100, 300, 31});
    under->becomeFirstResponder();
    auto sheet = std::make_shared<ViewController>();
    auto onSheet = addField(*sheet->view(), {100, 100, 300, 31});
    presenter->presentViewController(sheet, false);
    // The field under the sheet had the focus before the sheet was presented, yet must not receive
    // what is typed over it.
    ASSERT_TRUE(driver->typeOnPhysicalKeyboard("u"));
    EXPECT_EQ(under->text(), "");
    onSheet->becomeFirstResponder();
    ASSERT_TRUE(driver->typeOnPhysicalKeyboard("s"));
    EXPECT_EQ(onSheet->text(), "s");
    presenter->dismissViewController(false);
}

TEST_F(DesktopInputTest, ClipboardShortcutsAndCaretKeysInAField)
{
    // Eleven characters, the number that the caret and selection checks below expect.
    auto field = addField(*root, {100, 100, 300, 31}, "Demo client");
    auto secure = addField(*root, {100, 200, 300, 31}, "secret");
    secure->setSecureTextEntry(true);
    field->becomeFirstResponder();

    window->sendPhysicalKey(Key::Home);
    EXPECT_EQ(field->caretPosition(), 0u);
    window->sendPhysicalKey(Key::Right);
    window->sendPhysicalKey(Key::Right);
    EXPECT_EQ(field->caretPosition(), 2u);
    window->sendPhysicalKey(Key::End);
    EXPECT_EQ(field->caretPosition(), 11u);

    window->sendPhysicalKey(Key::SelectAll);
    EXPECT_EQ(field->selectedRange().length, 11u);
    window->sendPhysicalKey(Key::Copy);
    EXPECT_EQ(Pasteboard::string(), "Demo client");
    window->sendPhysicalKey(Key::Cut);
    EXPECT_EQ(field->text(), "");
    // Pasting leaves the caret behind the inserted text, so the second paste is added after the
    // first.
    window->sendPhysicalKey(Key::Paste);
    window->sendPhysicalKey(Key::Paste);
    EXPECT_EQ(field->text(), "Demo clientDemo client");

    // Typing over a selection replaces it; a caret key drops it.
    window->sendPhysicalKey(Key::SelectAll);
    window->sendPhysicalText("x");
    EXPECT_EQ(field->text(), "x");
    // Left with a selection collapses it to its start.
    window->sendPhysicalKey(Key::SelectAll);
    window->sendPhysicalKey(Key::Left);
    EXPECT_EQ(field->selectedRange().length, 0u);
    EXPECT_EQ(field->caretPosition(), 0u);

    // A pasted line break is no Return.
    bool returned = false;
    field->onReturn = [&] { returned = true; return true; };
    // Contains both kinds of line break. In the single-line field the CR and LF between the words
    // become two spaces, and the break at the end leaves nothing behind.
    Pasteboard::setString("Demo\r\nNorth\n");
    window->sendPhysicalKey(Key::SelectAll);
    window->sendPhysicalKey(Key::Paste);
    EXPECT_EQ(field->text(), "Demo  North");
    EXPECT_FALSE(returned);

    // A password is never copied or cut out, but may be pasted into.
    Pasteboard::setString("kept");
    secure->becomeFirstResponder();
    window->sendPhysicalKey(Key::SelectAll);
    // The pasteboard already holds other text, so a copy or cut that went through would show by
    // replacing it.
    window->sendPhysicalKey(Key::Copy);
    window->sendPhysicalKey(Key::Cut);
    EXPECT_EQ(Pasteboard::string(), "kept");
    EXPECT_EQ(secure->text(), "secret");
    // The selection made before the copy is still there, so the pasted text replaces the whole
    // password.
    window->sendPhysicalKey(Key::Paste);
    EXPECT_EQ(secure->text(), "kept");
}

TEST_F(DesktopInputTest, ClipboardShortcutsInATextView)
{
    auto text = std::make_shared<TextView>(gfx::Rect{100, 100, 300, 200});
    text->setText("1 Main Street\nSpringfield");
    root->addSubview(text);
    text->becomeFirstResponder();
    // A bare caret selects nothing, and copying then must leave the pasteboard as it is instead of
    // filling it with the whole text.
    window->sendPhysicalKey(Key::Copy);
    EXPECT_EQ(Pasteboard::string(), "") << "nothing selected";
    window->sendPhysicalKey(Key::SelectAll);
    window->sendPhysicalKey(Key::Cut);
    EXPECT_EQ(Pasteboard::string(), "1 Main Street\nSpringfield");
    EXPECT_EQ(text->text(), "");
    window->sendPhysicalKey(Key::Paste);
    // Unlike a single-line field, the text view keeps its line break through cut and paste.
    EXPECT_EQ(text->text(), "1 Main Street\nSpringfield");
}

TEST_F(DesktopInputTest, TheWheelScrollsTheScrollViewUnderThePointerWithinItsContent)
{
    // A view 700 high with 1400 of content can scroll by 700. The inner one, 400 by 300 with 800
    // by 500 of content, can scroll by 400 across and 200 down.
    auto outer = std::make_shared<ScrollView>(gfx::Rect{0, 20, 1024, 700});
    outer->setContentSize({1024, 1400});
    root->addSubview(outer);
    auto inner = std::make_shared<ScrollView>(gfx::Rect{100, 100, 400, 300});
    inner->setContentSize({800, 500});
    outer->addSubview(inner);
    // In window coordinates. The inner view starts at y 20 + 100 = 120, so the first point is
    // inside it and the second lies to its right, over the outer view alone.
    gfx::Point overInner{300, 250};
    gfx::Point overOuter{800, 250};

    window->sendScroll(overInner, {0, 12.5});
    EXPECT_EQ(inner->contentOffset(), gfx::Point(0, 12.5)) << "a touchpad's fraction";
    EXPECT_EQ(outer->contentOffset(), gfx::Point(0, 0));
    window->sendScroll(overInner, {30, 0});
    EXPECT_EQ(inner->contentOffset(), gfx::Point(30, 12.5));
    // 12.5 + 1000 is cut to the limit of 200. The horizontal offset from the step before stays at
    // 30.
    window->sendScroll(overInner, {0, 1000});
    EXPECT_EQ(inner->contentOffset(), gfx::Point(30, 200)) << "clamped like a drag";
    // At its end the inner view lets the outer one move.
    window->sendScroll(overInner, {0, 40});
    EXPECT_EQ(outer->contentOffset(), gfx::Point(0, 40));
    // 40 - 500 would be negative, so the offset stops at 0.
    window->sendScroll(overOuter, {0, -500});
    EXPECT_EQ(outer->contentOffset(), gfx::Point(0, 0));

    // The indicator shows after a step and fades.
    window->sendScroll(overOuter, {0, 300});
    driver->render();
    // A point 3.5 from the right edge, where the vertical indicator runs. The same pixel is read
    // again after a second, so the difference can only come from the indicator fading.
    gfx::Color bar = driver->pixel({1024 - 3.5, 20 + 300 + 2 + 100});
    EXPECT_LT(bar.red, 0.8) << "vertical indicator drawn";
    driver->advance(1);
    driver->render();
    EXPECT_GT(driver->pixel({1024 - 3.5, 20 + 300 + 2 + 100}).red, 0.95);

    auto pages = std::make_shared<ScrollView>(gfx::Rect{600, 450, 200, 100});
    // Three pages, each 200 wide. A step of 12 points would hardly move a plain scroll view; with
    // paging it turns to the next page, and the wait lets that movement finish.
    pages->setPagingEnabled(true);
    pages->setContentSize({600, 100});
    root->addSubview(pages);
    window->sendScroll({700, 500}, {12, 0});
    driver->advance(0.5);
    EXPECT_EQ(pages->contentOffset(), gfx::Point(200, 0)) << "one page a step";
}

TEST_F(DesktopInputTest, AFocusedFieldScrollsAboveTheKeyboardAndShrinkingContentClampsTheOffset)
{
    // A panel that fills most of the screen and whose content is no taller than itself, as the
    // login panel is before the keyboard comes.
    auto panel = std::make_shared<ScrollView>(gfx::Rect{200, 100, 600, 600});
    panel->setContentSize({600, 600});
    root->addSubview(panel);
    // At window y 620 to 651, low in the panel and behind the keyboard once that appears. The
    // other field is at 350 to 381, clear of it.
    auto low = addField(*panel, {50, 520, 300, 31});
    auto high = addField(*panel, {50, 250, 300, 31});

    driver->tap(low);
    driver->advance(0.5);
    ASSERT_TRUE(window->isKeyboardVisible());
    // The panel's lower edge is at 100 + 600 = 700, so the overlap is the part of the panel below
    // the keyboard's top. That part extends the scrolling range, which is otherwise zero here.
    EXPECT_EQ(panel->keyboardOverlap(), 700 - keyboardFrame().minY());
    // Converting to null gives window coordinates, which can be compared with the keyboard's
    // frame. The field must lie between the panel's top at 100 and the top of the keys.
    gfx::Rect shown = low->convertRectTo(low->bounds(), nullptr);
    EXPECT_LE(shown.maxY(), keyboardFrame().minY());
    EXPECT_GE(shown.minY(), 100);

    // A field already above the keyboard stays where it is.
    gfx::Point offset = panel->contentOffset();
    panel->scrollRectToVisible(high->frame(), false);
    EXPECT_EQ(panel->contentOffset(), offset);

    // Content that shrinks pulls back an offset that it no longer reaches.
    high->resignFirstResponder();
    low->resignFirstResponder();
    // The keyboard has to be gone before the next part, since its overlap would change the limits
    // that are checked.
    driver->advance(0.5);
    panel->setContentSize({600, 2000});
    // Allowed at first, as 2000 - 600 = 1400. With 700 of content the limit is 700 - 600 = 100, so
    // the offset is pulled back to that; raising the limit to 300 afterwards leaves it at 100.
    panel->setContentOffset({0, 1300});
    panel->setContentSize({600, 700});
    EXPECT_EQ(panel->contentOffset(), gfx::Point(0, 100));
    panel->setContentSize({600, 900});
    EXPECT_EQ(panel->contentOffset(), gfx::Point(0, 100)) << "growing moves nothing";
}

TEST_F(DesktopInputTest, AlertsAndToastLevelsLieAboveTheKeyboardAndPopovers)
{
    auto content = std::make_shared<ViewController>();
    content->view()->setFrame({0, 0, 300, 200});
    auto popover = std::make_shared<PopoverController>(content);
    popover->setPopoverContentSize({300, 200});
    popover->presentPopoverFromRect({500, 100, 20, 20}, root, PopoverArrowUp, false);
    auto field = addField(*content->view(), {10, 10, 200, 31});
    field->becomeFirstResponder();
    // An empty weak pointer stands for no delegate: the alert is only looked at here, and nobody
    // needs its answer.
    auto alert = std::make_shared<AlertView>("password is incorrect", "", std::weak_ptr<AlertViewDelegate>(), "OK");
    alert->show();
    auto toast = std::make_shared<View>(gfx::Rect{400, 600, 200, 40});
    toast->setWindowLevel(Window::kToastLevel);
    window->addSubview(toast);
    driver->advance(0.5);

    size_t keyboard = levelIndex(*window, window->keyboard());
    // The popover's content sits two levels below the window, so its outermost view is the
    // superview of its superview.
    EXPECT_LT(levelIndex(*window, content->view()->superview()->superview()), keyboard);
    EXPECT_GT(levelIndex(*window, alert->superview()), keyboard);
    // Completes the order from bottom to top: popover, keyboard, alert, toast.
    EXPECT_GT(levelIndex(*window, toast), levelIndex(*window, alert->superview()));
    // The alert's OK button takes the tap where the keyboard lies beneath it.
    auto ok = alert->buttonAtIndex(0);
    EXPECT_EQ(window->hitTest(driver->centerOf(*ok)), ok);
    alert->dismissWithClickedButtonIndex(0, false);
    popover->dismissPopoverAnimated(false);
}

TEST_F(DesktopInputTest, APopoverWithAFocusedFieldRisesAboveTheKeyboard)
{
    auto content = std::make_shared<ViewController>();
    content->view()->setFrame({0, 0, 120, 40});
    auto field = addField(*content->view(), {10, 5, 100, 30});
    auto popover = std::make_shared<PopoverController>(content);
    popover->setPopoverContentSize({120, 40});
    // Anchored low on the screen, as the order screen's discount button is.
    popover->presentPopoverFromRect({240, 660, 120, 36}, root, PopoverArrowAny, false);
    gfx::Rect before = popover->popoverFrame();
    // The popover must reach below the keyboard's top edge to begin with, or the rise checked next
    // would prove nothing.
    EXPECT_GT(before.maxY(), keyboardFrame().minY());

    driver->tap(field);
    driver->advance(0.5);
    ASSERT_TRUE(window->isKeyboardVisible());
    // The whole popover has to clear the keys, not just the field in it.
    EXPECT_LE(popover->popoverFrame().maxY(), keyboardFrame().minY());
    EXPECT_LE(field->convertRectTo(field->bounds(), nullptr).maxY(), keyboardFrame().minY());

    field->resignFirstResponder();
    driver->advance(0.5);
    // When the keyboard leaves, the popover returns exactly to where it was, so repeated editing
    // does not make it drift.
    EXPECT_EQ(popover->popoverFrame(), before);
    popover->dismissPopoverAnimated(false);
}

TEST_F(DesktopInputTest, CaretKeysMoveThroughATextViewsLines)
{
    auto text = std::make_shared<TextView>(gfx::Rect{100, 100, 300, 200});
    text->setText("Main Street\n北京市\nEnd");
    root->addSubview(text);
    text->becomeFirstResponder();
    const size_t line2 = std::string("Main Street\n").size();
    const size_t line3 = line2 + std::string("北京市\n").size();
    // A text view that gets the focus puts its caret at the end of the text.
    EXPECT_EQ(text->caretPosition(), text->text().size());

    window->sendPhysicalKey(Key::Home);
    EXPECT_EQ(text->caretPosition(), line3);
    window->sendPhysicalText("The ");
    EXPECT_EQ(text->text(), "Main Street\n北京市\nThe End");
    // Up goes by where the caret is drawn, so the exact character depends on the font. The checks
    // therefore accept any place from 12 to 21 on the second line.
    window->sendPhysicalKey(Key::Up);
    EXPECT_GE(text->caretPosition(), line2);
    EXPECT_LE(text->caretPosition(), line3 - 1) << "stays on the line above";
    window->sendPhysicalKey(Key::Home);
    window->sendPhysicalKey(Key::Right);
    // From 12 to 15: Right steps over all 3 bytes of the character. Stopping in between would let
    // the next insertion split it.
    EXPECT_EQ(text->caretPosition(), line2 + 3) << "one whole character";
    window->sendPhysicalText("x");
    EXPECT_EQ(text->text(), "Main Street\n北x京市\nThe End");
    // The first Backspace removes the "x", the second the whole character before it, which brings
    // the caret back to the start of the line.
    window->sendPhysicalKey(Key::Backspace);
    window->sendPhysicalKey(Key::Backspace);
    EXPECT_EQ(text->text(), "Main Street\n京市\nThe End");
    // Delete removes the character after the caret, so the caret itself stays at 12.
    window->sendPhysicalKey(Key::Delete);
    EXPECT_EQ(text->text(), "Main Street\n市\nThe End");
    window->sendPhysicalKey(Key::Left);
    EXPECT_EQ(text->caretPosition(), line2 - 1) << "before the line break";
    window->sendPhysicalKey(Key::Home);
    EXPECT_EQ(text->caretPosition(), 0u);
    window->sendPhysicalKey(Key::End);
    EXPECT_EQ(text->caretPosition(), line2 - 1);
    window->sendPhysicalKey(Key::Up);
    EXPECT_EQ(text->caretPosition(), 0u) << "above the first line is the start";
    // From the start, two presses reach the third and last line; the next one has no line to go to
    // and moves to the end of the text.
    for (int i = 0; i < 3; ++i)
        window->sendPhysicalKey(Key::Down);
    EXPECT_EQ(text->caretPosition(), text->text().size()) << "below the last line is the end";

    // Ctrl+A still selects all; Left then lands at the start.
    window->sendPhysicalKey(Key::SelectAll);
    EXPECT_TRUE(text->isAllSelected());
    window->sendPhysicalKey(Key::Left);
    EXPECT_FALSE(text->isAllSelected());
    EXPECT_EQ(text->caretPosition(), 0u);
}

TEST_F(DesktopInputTest, ATextViewsCaretIsDrawnAndComposesWhereItIs)
{
    // Narrow enough that the sentence wraps over several lines.
    auto text = std::make_shared<TextView>(gfx::Rect{100, 100, 120, 300});
    text->setText("one two three four five six seven");
    root->addSubview(text);
    text->becomeFirstResponder();
    // Focus put the caret at the end. Two lines up it stands on a wrapped line in the middle,
    // where the end of the line and the end of the text are different places.
    window->sendPhysicalKey(Key::Up);
    window->sendPhysicalKey(Key::Up);
    gfx::Rect up = text->caretRect();
    window->sendPhysicalKey(Key::End);
    EXPECT_EQ(text->caretRect().minY(), up.minY()) << "End keeps to the wrapped line";
    EXPECT_GT(text->caretRect().minX(), up.minX());
    window->sendPhysicalKey(Key::Down);
    EXPECT_GT(text->caretRect().minY(), up.minY());

    // One Home and three times Up are enough to get to the very start; the check stops the test if
    // they are not, as everything after it assumes position 0.
    window->sendPhysicalKey(Key::Home);
    window->sendPhysicalKey(Key::Up);
    window->sendPhysicalKey(Key::Up);
    window->sendPhysicalKey(Key::Up);
    ASSERT_EQ(text->caretPosition(), 0u);
    gfx::Rect start = text->caretRect();
    // Text still being composed is drawn and pushes the caret to the right, but it is not yet part
    // of what text() returns.
    window->sendMarkedText("zh");
    EXPECT_GT(text->caretRect().minX(), start.minX()) << "the composition stands before the caret";
    EXPECT_EQ(text->text(), "one two three four five six seven");
    // Finished text takes the place of the composition: "zh" disappears and the character goes in
    // at the caret, at the start, which then stands 3 bytes further on.
    window->sendPhysicalText("中");
    EXPECT_EQ(text->text(), "中one two three four five six seven");
    EXPECT_EQ(text->caretPosition(), std::string("中").size());
}

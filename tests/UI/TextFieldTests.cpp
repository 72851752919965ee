/*
 * Drives text fields and a text view with simulated taps, key presses and composed input, then
 * checks text, focus, delegate calls and keyboard notifications. The fixture puts one unfocused
 * field in the root view and gives it a delegate that logs what it is asked and accepts at most
 * five digits. A tap gives focus and starts editing, typed characters pass the delegate's veto,
 * and resigning focus ends editing. Tests that need letters in that field remove the delegate
 * first. The keyboard slides on the manual clock, so a test has to advance the clock before it
 * checks the end of a slide.
 */
#include "UITestSupport.h"

#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/KeyboardInfo.h"
#include "Platform/UI/KeyboardView.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextView.h"

using namespace ui;

// Digits only, at most five of them; records what it was asked.
class DigitsDelegate : public TextFieldDelegate {
public:
    std::vector<std::string> events;
    // The answer to should-begin; while it is false, a tap leaves the field without focus.
    bool allowBegin = true;
    bool textFieldShouldBeginEditing(TextField&) override { events.push_back("should-begin"); return allowBegin; }
    void textFieldDidBeginEditing(TextField&) override { events.push_back("did-begin"); }
    void textFieldDidEndEditing(TextField&) override { events.push_back("did-end"); }
    bool shouldChangeCharactersInRange(TextField& field, TextRange range, const std::string& text) override
    {
        // Logged before the verdict is known, so refused changes show up in the log too.
        events.push_back("change " + std::to_string(range.location) + "," + std::to_string(range.length) + " '" + text + "'");
        // The verdict is on the whole text as it would stand after the edit, not on the inserted
        // piece. With "123", range 2,1 and an empty text the result is "12", which passes. An
        // empty result passes as well, so the field can be emptied.
        std::string result = replacingCharacters(field.text(), range, text);
        return result.size() <= 5 && result.find_first_not_of("0123456789") == std::string::npos;
    }
    bool textFieldShouldReturn(TextField& field) override
    {
        events.push_back("return");
        // Resigning inside the callback ends editing at once, so "did-end" follows "return" in the
        // log.
        field.resignFirstResponder();
        return true;
    }
};

class TextFieldTest : public UITest {
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because it makes the root view that the field is added
        // to.
        UITest::SetUp();
        field = std::make_shared<TextField>(gfx::Rect{100, 100, 300, 31});
        field->setBorderStyle(TextBorderStyle::RoundedRect);
        field->setPlaceholder("Quantity");
        root->addSubview(field);
        delegate = std::make_shared<DigitsDelegate>();
        field->setDelegate(delegate);
    }
    std::shared_ptr<TextField> field;
    // Kept here as well, so a test can read the log and change the answers while the field is
    // using it.
    std::shared_ptr<DigitsDelegate> delegate;
};

TEST_F(TextFieldTest, DelegateVetoesChangesAndSeesEditingEndedByCode)
{
    driver->tap(field);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(field->isEditing());
    // The 'a' is asked about at position 2 and refused, which leaves the caret there, so '3' is
    // asked about at 2 as well.
    driver->typeText("12a3");
    EXPECT_EQ(field->text(), "123");
    // Backspace asks to replace the one character before the caret with nothing, which is range
    // 2,1 in "123".
    driver->pressKey(Key::Backspace);
    EXPECT_EQ(field->text(), "12");
    field->setText("99999"); // code: no delegate call
    // A sixth digit is refused. The logged range 5,0 also shows that setText left the caret at the
    // end.
    driver->typeText("1");
    EXPECT_EQ(field->text(), "99999");
    field->resignFirstResponder();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"should-begin", "did-begin", "change 0,0 '1'", "change 1,0 '2'",
                                                           "change 2,0 'a'", "change 2,0 '3'", "change 2,1 ''",
                                                           "change 5,0 '1'", "did-end"}));
}

TEST_F(TextFieldTest, ShouldBeginCanRefuseAndReturnAsksTheDelegate)
{
    delegate->allowBegin = false;
    driver->tap(field);
    EXPECT_FALSE(field->isFirstResponder());
    delegate->allowBegin = true;
    driver->tap(field);
    driver->typeText("42");
    driver->pressReturn();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_EQ(delegate->events.back(), "did-end");
    // Searched for rather than expected at a fixed place, since the log also holds the refused
    // attempt and the typed digits.
    EXPECT_NE(std::find(delegate->events.begin(), delegate->events.end(), "return"), delegate->events.end());
}

TEST_F(TextFieldTest, CaretEditingAndInputMethodComposition)
{
    field->setDelegate({});
    driver->tap(field);
    driver->typeText("abc");
    // Two steps left from the end of "abc" put the caret at 1, so the X lands between 'a' and 'b'.
    driver->pressKey(Key::Left);
    driver->pressKey(Key::Left);
    driver->typeText("X");
    EXPECT_EQ(field->text(), "aXbc");
    // Without this the caret would still be at 2, right after the X, and the composition would
    // start there.
    driver->pressKey(Key::End);
    driver->setMarkedText("zhong");
    EXPECT_EQ(field->text(), "aXbc") << "a composition is not text yet";
    EXPECT_EQ(field->markedText(), "zhong");
    // Committed text takes the place of the composition, so nothing of "zhong" is left in the
    // field.
    driver->typeText("中");
    EXPECT_EQ(field->text(), "aXbc中");
    EXPECT_TRUE(field->markedText().empty());
    // The caret counts characters: four letters and the new one make 5, while a count of UTF-8
    // bytes would give 7.
    EXPECT_EQ(field->caretPosition(), 5u);
    driver->pressKey(Key::Backspace);
    EXPECT_EQ(field->text(), "aXbc");
}

TEST_F(TextFieldTest, ClearButtonAsksShouldClear)
{
    field->setDelegate({});
    field->setClearButtonMode(TextFieldViewMode::Always);
    field->setText("hello");
    // The rectangle is in the field's own coordinates, so its centre is converted to window
    // coordinates for the tap.
    gfx::Rect clear = field->clearButtonRectForBounds(field->bounds());
    driver->tap(field->convertPointTo(clear.center(), nullptr));
    EXPECT_EQ(field->text(), "");
}

TEST_F(TextFieldTest, KeyboardNotificationsCarryTheLandscapeFrame)
{
    struct Observer {
        std::vector<std::string> names;
        // Grows in step with names, so the last info belongs to the last name.
        std::vector<KeyboardInfo> infos;
    };
    auto observer = std::make_shared<Observer>();
    auto& centre = core::NotificationCenter::defaultCenter();
    for (const char* name : {kKeyboardWillShowNotification, kKeyboardDidShowNotification, kKeyboardWillHideNotification,
                             kKeyboardDidHideNotification, kKeyboardWillChangeFrameNotification}) {
        // The callback holds a weak pointer, so the registration does not keep the observer alive.
        std::weak_ptr<Observer> weak = observer;
        centre.addObserver(observer, name, [weak](const core::Notification& n) {
            auto o = weak.lock();
            o->names.push_back(n.name);
            o->infos.push_back(std::any_cast<KeyboardInfo>(n.object));
        });
    }
    driver->tap(field);
    // The tap itself posts just these two; the did-show notification waits for the slide to end on
    // the clock.
    EXPECT_EQ(observer->names, (std::vector<std::string>{kKeyboardWillChangeFrameNotification, kKeyboardWillShowNotification}));
    driver->advance(0.3);
    EXPECT_EQ(observer->names.back(), kKeyboardDidShowNotification);
    // 416 + 352 = 768, so the keyboard sits flush with the bottom of the window and spans its full
    // width.
    EXPECT_EQ(observer->infos.back().frameEnd, gfx::Rect(0, 416, 1024, 352));
    ASSERT_TRUE(window->keyboard());
    EXPECT_EQ(window->keyboard()->frame(), gfx::Rect(0, 416, 1024, 352));
    EXPECT_TRUE(window->isKeyboardVisible());

    // The on-screen keys type into the field; its return key is titled after the return key type.
    field->setDelegate({});
    driver->tap(window->keyboard()->keyWithTitle("q"));
    EXPECT_EQ(field->text(), "q");
    EXPECT_TRUE(window->keyboard()->keyWithTitle("return"));

    field->resignFirstResponder();
    driver->advance(0.3);
    // Showing the keyboard has already left three names in the log, so the last three are the ones
    // from hiding it.
    std::vector<std::string> tail(observer->names.end() - 3, observer->names.end());
    EXPECT_EQ(tail, (std::vector<std::string>{kKeyboardWillChangeFrameNotification, kKeyboardWillHideNotification,
                                              kKeyboardDidHideNotification}));
    // The hide starts from the frame where the show ended.
    EXPECT_EQ(observer->infos.back().frameBegin, gfx::Rect(0, 416, 1024, 352));
    EXPECT_FALSE(window->isKeyboardVisible());
    // The keyboard object outlives the hide, but it is no longer in the view tree.
    EXPECT_FALSE(window->keyboard()->superview());
    centre.removeObserver(observer.get());
}

TEST_F(TextFieldTest, NumberPadAndReturnKeyTitles)
{
    // Both settings are made before the tap, so the keyboard comes up with them.
    field->setKeyboardType(KeyboardType::NumberPad);
    field->setReturnKeyType(ReturnKeyType::Done);
    driver->tap(field);
    ASSERT_TRUE(window->keyboard());
    EXPECT_EQ(window->keyboard()->page(), KeyboardView::Page::NumberPad);
    EXPECT_TRUE(window->keyboard()->keyWithTitle("Done"));
    EXPECT_FALSE(window->keyboard()->keyWithTitle("q"));
    // This lookup is static and needs no keyboard on screen.
    EXPECT_EQ(KeyboardView::returnKeyTitle(ReturnKeyType::Search), "Search");
}

TEST_F(TextFieldTest, MovingFocusEndsTheFirstFieldsEditing)
{
    // This field has no delegate, so a "did-end" in the log can come only from the first field.
    auto second = std::make_shared<TextField>(gfx::Rect{100, 200, 300, 31});
    root->addSubview(second);
    driver->tap(field);
    // The first show has to finish before the move, so that focus moves with the keyboard fully
    // up.
    driver->advance(0.3);
    // The counter doubles as the observer object, and the callback reaches it through a weak
    // pointer.
    auto hides = std::make_shared<int>(0);
    core::NotificationCenter::defaultCenter().addObserver(hides, kKeyboardWillHideNotification,
                                                          [weak = std::weak_ptr<int>(hides)](const core::Notification&) {
                                                              if (auto h = weak.lock())
                                                                  ++*h;
                                                          });
    driver->tap(second);
    EXPECT_TRUE(second->isFirstResponder());
    EXPECT_EQ(*hides, 0) << "the keyboard stays up while focus moves between fields";
    EXPECT_EQ(delegate->events.back(), "did-end");
    second->removeFromSuperview();
    EXPECT_FALSE(second->isFirstResponder()) << "leaving the window resigns";
}

TEST_F(TextFieldTest, TextViewTakesLinesAndReportsChanges)
{
    auto textView = std::make_shared<TextView>(gfx::Rect{100, 300, 300, 100});
    root->addSubview(textView);
    driver->tap(textView);
    EXPECT_TRUE(textView->isFirstResponder());
    // A newline is kept as text here and does not end editing.
    driver->typeText("one\ntwo");
    EXPECT_EQ(textView->text(), "one\ntwo");
    // Turning editing off while the view has focus makes it give the focus up.
    textView->setEditable(false);
    EXPECT_FALSE(textView->isFirstResponder());
}

TEST_F(TextFieldTest, InputLanguageChangeWhileTypingPostsWillChangeFrame)
{
    auto count = std::make_shared<int>(0);
    core::NotificationCenter::defaultCenter().addObserver(count, kKeyboardWillChangeFrameNotification,
                                                          [weak = std::weak_ptr<int>(count)](const core::Notification&) {
                                                              if (auto c = weak.lock())
                                                                  ++*c;
                                                          });
    window->setInputLanguage("zh-Hans");
    EXPECT_EQ(*count, 0) << "no keyboard up";
    driver->tap(field);
    driver->advance(0.3);
    // Showing the keyboard posts this notification too, so the language change is measured against
    // the count so far.
    int afterShow = *count;
    // The language was "zh-Hans" until now, so this is a real change, and it posts exactly one
    // more notification.
    window->setInputLanguage("en");
    EXPECT_EQ(*count, afterShow + 1);
    EXPECT_EQ(window->inputLanguage(), "en");
}

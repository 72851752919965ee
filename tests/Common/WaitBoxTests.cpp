/*
 * Checks the wait box of MessageBox and the alert that QVTextField shows when it refuses a text.
 * BeginBlockWait sets the box's tag at once, but the alert appears when the run loop next runs, so
 * a test calls runPending() before it looks at the screen. advance() then moves the time on for
 * time-outs and for a closing alert to leave. The box is shared by the tests of a process, so
 * TearDown closes it and lets it go.
 */
#include "Classes/Common/MessageBox.h"
#include "Classes/Common/NumericInputValidator.h"
#include "Classes/Common/QVTextField.h"
#include "Classes/Common/childMsgBox.h"
#include "Core/Language.h"
#include "Core/LanguageManager.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UI/AlertView.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/Window.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

class WaitBoxTest : public testing::Test {
protected:
    void SetUp() override
    {
        // The language is kept in a shared instance that other tests switch, so it is set again
        // for each test.
        LanguageManager::sharedInstance()->setCurrentLanguage(1);
        m_window = std::make_shared<ui::Window>();
        m_driver = std::make_unique<ui::TestDriver>(m_window);
        m_window->setRootView(std::make_shared<ui::View>(m_window->bounds()));
        m_window->makeKeyAndVisible();
    }
    // The wait box is the process's: a box a test leaves open would still show in the next one.
    void TearDown() override
    {
        MessageBox::sharedInstance()->EndBlockWait();
        runPending();
        advance(1);
    }

    // Gives the last visible alert, or null when there is none; back() on an empty list would be
    // undefined.
    static std::shared_ptr<ui::AlertView> shownAlert()
    {
        auto alerts = ui::AlertView::visibleAlerts();
        return alerts.empty() ? nullptr : alerts.back();
    }
    // Returns an empty string when no alert is shown, but also when the alert has no label with
    // this tag. An empty result alone does not prove that the box is closed.
    static std::string waitText()
    {
        auto alert = shownAlert();
        auto label = alert ? std::dynamic_pointer_cast<ui::Label>(alert->viewWithTag(MessageBox::kTextTag)) : nullptr;
        return label ? label->text() : std::string();
    }
    void runPending() { m_driver->loop().runUntilIdle(); }
    void advance(double seconds) { m_driver->advance(seconds); }

    std::shared_ptr<ui::Window> m_window;
    std::unique_ptr<ui::TestDriver> m_driver;
};

}

TEST_F(WaitBoxTest, OpensOnTheNextPassWithSpinnerAndText)
{
    auto box = MessageBox::sharedInstance();
    box->BeginBlockWait("Signing in, please wait...", 300);
    // The tag is set before the alert is on screen. Zero stands for no open box.
    EXPECT_NE(box->waitMsgBoxtag(), 0);
    EXPECT_FALSE(shownAlert());
    runPending();
    ASSERT_TRUE(shownAlert());
    // The title holds nothing but blanks, as the text sits in a label found by its tag. With no
    // buttons, the user has nothing to tap to close the box.
    EXPECT_EQ(shownAlert()->title(), "         ");
    EXPECT_EQ(shownAlert()->numberOfButtons(), 0);
    EXPECT_EQ(waitText(), "Signing in, please wait...");
    auto label = std::dynamic_pointer_cast<ui::Label>(shownAlert()->viewWithTag(MessageBox::kTextTag));
    EXPECT_EQ(label->frame(), (gfx::Rect{0, 56.5, 280, 44}));
    EXPECT_EQ(label->numberOfLines(), 2);

    // This changes the label of the shown alert directly, so the new text can be read without
    // another pass of the loop.
    box->ChangeWaitMessage("Loading the client configuration...");
    EXPECT_EQ(waitText(), "Loading the client configuration...");
    box->EndBlockWait();
    runPending();
    advance(1);
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(box->waitMsgBoxtag(), 0);
    // With no box open, both calls must do nothing and must not leave a count behind.
    box->ChangeWaitMessage("nothing open");
    box->EndBlockWait();
    EXPECT_EQ(box->openBoxCount(), 0u);
}

TEST_F(WaitBoxTest, TimeOutsAreCutToWholeSeconds)
{
    auto box = MessageBox::sharedInstance();
    // 0.5 is cut to 0 seconds, so the box is already due at the first small step of the clock.
    box->BeginBlockWait("short", 0.5);
    runPending();
    advance(0.01);
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(box->waitMsgBoxtag(), 0);

    // 20.9 is cut to 20. The box is open at 19.9 and gone at 19.9 + 0.2 = 20.1; had the fraction
    // counted, it would still be open then. The tag is cleared at the time-out, and the alert gets
    // another second to leave the screen.
    box->BeginBlockWait("twenty", 20.9);
    int tag = box->waitMsgBoxtag();
    runPending();
    advance(19.9);
    EXPECT_TRUE(shownAlert());
    EXPECT_EQ(box->waitMsgBoxtag(), tag);
    advance(0.2);
    EXPECT_EQ(box->waitMsgBoxtag(), 0);
    advance(1);
    EXPECT_FALSE(shownAlert());
}

TEST_F(WaitBoxTest, ANewBoxReplacesTheOldAndALateTimeOutClosesNothingNewer)
{
    auto box = MessageBox::sharedInstance();
    box->BeginBlockWait("first", 5);
    int first = box->waitMsgBoxtag();
    runPending();
    // The first box is dropped at once and the second has a tag of its own. The first time-out of
    // 5 seconds falls within the 1 + 10 seconds run below, and must not close the box that has
    // taken its place.
    box->BeginBlockWait("second", 300);
    int second = box->waitMsgBoxtag();
    EXPECT_NE(first, second);
    EXPECT_FALSE(box->boxWithTag(first));
    runPending();
    advance(1);
    EXPECT_EQ(ui::AlertView::visibleAlerts().size(), 1u);
    EXPECT_EQ(waitText(), "second");
    advance(10);
    EXPECT_EQ(box->waitMsgBoxtag(), second);
    EXPECT_EQ(waitText(), "second");
}

TEST_F(WaitBoxTest, EndingBeforeShownLeavesNothingOnScreen)
{
    auto box = MessageBox::sharedInstance();
    // The box ends before the loop has run, so the showing that is still pending must not bring up
    // an alert.
    box->BeginBlockWait("gone at once", 300);
    box->EndBlockWait();
    runPending();
    advance(1);
    EXPECT_FALSE(shownAlert());
    EXPECT_EQ(box->openBoxCount(), 0u);
}

TEST_F(WaitBoxTest, LongTextsStayOnTwoLines)
{
    auto box = MessageBox::sharedInstance();
    box->BeginBlockWait("x", 300);
    runPending();
    // 400 letters without a space give no word break to wrap at, which makes this the hard case
    // for the side insets.
    box->ChangeWaitMessage(std::string(400, 'w'));
    auto label = std::dynamic_pointer_cast<ui::Label>(shownAlert()->viewWithTag(MessageBox::kTextTag));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->numberOfLines(), 2);

    // Both lines stay inside the box: no text in the columns between its border and the inset.
    advance(1);
    auto alert = shownAlert();
    m_driver->render();
    gfx::Rect box_ = alert->convertRectTo(alert->bounds(), nullptr);
    gfx::Rect text = label->convertRectTo(label->bounds(), nullptr);
    // Counts sample points, one apart, whose red is above 0.75, taken here as text on a darker
    // box.
    auto inkIn = [&](double x0, double x1) {
        int ink = 0;
        for (double x = x0; x < x1; ++x)
            for (double y = text.minY(); y < text.maxY(); ++y)
                ink += m_driver->pixel({x, y}).red > 0.75 ? 1 : 0;
        return ink;
    };
    // The strips from 5 to 12 points inside each edge must be empty; starting at 5 leaves out the
    // border. The middle must hold some ink, otherwise a label that was not drawn would pass too.
    EXPECT_EQ(inkIn(box_.minX() + 5, box_.minX() + 12), 0);
    EXPECT_EQ(inkIn(box_.maxX() - 12, box_.maxX() - 5), 0);
    EXPECT_GT(inkIn(box_.minX() + 12, box_.maxX() - 12), 0);
    box->EndBlockWait();
}

namespace {

// Keeps the tag and button index of the last tap. Both start at -1, so that index 0 can be told
// from no call.
struct AlertAnswers : ui::AlertViewDelegate {
    void clickedButtonAtIndex(ui::AlertView& alert, int index) override
    {
        tag = alert.tag();
        clicked = index;
    }
    int tag = -1;
    int clicked = -1;
};

}

TEST_F(WaitBoxTest, ValidatedFieldShowsTheReasonOnlyWhenRefused)
{
    auto field = std::make_shared<QVTextField>(gfx::Rect{10, 10, 100, 30});
    auto answers = std::make_shared<AlertAnswers>();
    field->setInputValidator(std::make_shared<NumericInputValidator>());
    field->setTraget(answers);
    field->setText("12.50");
    EXPECT_TRUE(field->validate());
    runPending();
    EXPECT_FALSE(shownAlert());

    // One decimal is refused. The field keeps the text as typed, and the alert with the reason
    // comes on the next pass of the loop.
    field->setText("12.5");
    EXPECT_FALSE(field->validate());
    EXPECT_EQ(field->text(), "12.5");
    runPending();
    auto alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->tag(), 999);
    EXPECT_EQ(alert->title(), Language::stringWithName("NOTIFICATION"));
    EXPECT_EQ(alert->message(), Language::stringWithName("PLEASEINPUTAPOSITIVENUMBER"));
    ASSERT_EQ(alert->numberOfButtons(), 1);
    EXPECT_EQ(alert->buttonTitleAtIndex(0), "OK");
    // The answer goes to the object given to setTraget, which can tell this alert by its tag 999.
    m_driver->tap(alert->buttonAtIndex(0));
    EXPECT_EQ(answers->tag, 999);
    EXPECT_EQ(answers->clicked, 0);

    // No validator is set here, so validate() refuses even "5", and the alert's message is empty
    // because nobody gave a reason.
    auto bare = std::make_shared<QVTextField>(gfx::Rect{10, 10, 100, 30});
    bare->setText("5");
    EXPECT_FALSE(bare->validate());
    runPending();
    ASSERT_TRUE(shownAlert());
    EXPECT_EQ(shownAlert()->message(), "");
}

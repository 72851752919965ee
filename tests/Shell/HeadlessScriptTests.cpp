/*
 * Runs short text scripts through HeadlessScript and checks either the steps that parsing yields
 * or what running them does to a window held by a ui::TestDriver. The running tests build a window
 * with a root view, wrap it in a driver, then compare the Boolean result, the error text and the
 * state of the views. The waiting tests turn the main run loop, and two of them install a
 * WorkQueue as the shared one and take it out again at the end. The opener test captures the log
 * instead, and the last test starts the application as a child process and judges it by exit
 * status and output.
 */
#include "Classes/Shell/HeadlessScript.h"
#include "Classes/Shell/HeadlessUrlOpener.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Media/MediaActivity.h"
#include "Platform/Net/HttpClient.h"
#include "Platform/UI/Button.h"
#include "Platform/UI/Label.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/Window.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <chrono>
#include <fstream>
#include <future>
#include <thread>
#include <utility>

using Kind = HeadlessScript::Step::Kind;

TEST(HeadlessScript, ReadsEveryKindOfStep)
{
    auto script = HeadlessScript::parse("# a tour\n"
                                        "tap \"Sign In\"\n"
                                        "  tap #7\n"
                                        "tap 120,730\n"
                                        "longpress 120, 730\n"
                                        "type hello world\n"
                                        "return\n"
                                        "\n"
                                        "advance 0.5\n"
                                        "wait 2\n"
                                        "screenshot shots/home.png\n"
                                        "drag 10,20 300,40\n");
    ASSERT_TRUE(script);
    const auto& steps = script->steps();
    ASSERT_EQ(steps.size(), 10u);
    EXPECT_EQ(steps[0].kind, Kind::Tap);
    EXPECT_EQ(steps[0].argument, "Sign In");
    // Lines are counted from 1 and the comment counts too, so the first step carries 2. Error
    // messages rely on this number.
    EXPECT_EQ(steps[0].line, 2);
    // Quotes are stripped from a text target, but a tag keeps its # so that the two stay
    // distinguishable. The two leading spaces of this line are dropped.
    EXPECT_EQ(steps[1].argument, "#7");
    EXPECT_EQ(steps[3].kind, Kind::LongPress);
    EXPECT_EQ(steps[4].kind, Kind::Type);
    EXPECT_EQ(steps[4].argument, "hello world");
    EXPECT_EQ(steps[5].kind, Kind::Return);
    EXPECT_EQ(steps[6].kind, Kind::Advance);
    EXPECT_DOUBLE_EQ(steps[6].seconds, 0.5);
    EXPECT_DOUBLE_EQ(steps[7].seconds, 2);
    EXPECT_EQ(steps[8].kind, Kind::Screenshot);
    EXPECT_EQ(steps[8].argument, "shots/home.png");
    EXPECT_EQ(steps[9].kind, Kind::Drag);
    // A drag has two points in one step: the start goes into argument and the end into text.
    EXPECT_EQ(steps[9].argument, "10,20");
    EXPECT_EQ(steps[9].text, "300,40");
}

TEST(HeadlessScript, NamesTheLineThatCannotBeRead)
{
    // The bad lines cover an unknown word, missing arguments, a number that is none, a negative
    // time, a limit of 0, a surplus word after return, points that are no coordinates, and key
    // names that are unknown or left unclosed.
    for (const char* bad : {"jump 3", "tap", "advance soon", "advance -1", "wait-work", "wait-work 0", "return now", "screenshot", "expect",
                            "expect-not", "expect-field #3", "drag 10,20", "drag here there",
                            "keys", "keys <Meta>", "keys a<Tab"}) {
        std::string error;
        EXPECT_FALSE(HeadlessScript::parse(std::string("tap #1\n") + bad + "\n", &error)) << bad;
        // rfind with position 0 can match just at the start of the string, which makes this a test
        // for the prefix.
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
    std::string error;
    // A script file that cannot be opened is reported the same way as a bad line: no script, and a
    // reason in the error string.
    EXPECT_FALSE(HeadlessScript::load("/nonexistent/tour.txt", &error));
    EXPECT_FALSE(error.empty());
}

TEST(HeadlessScript, WaitWorkWaitsForBackgroundWorkWithALimit)
{
    // The same script runs three times: with no work, with work that outlasts the 0.2 limit, and
    // with work that ends during the wait.
    auto script = HeadlessScript::parse("wait-work 0.2\n");
    ASSERT_TRUE(script);
    EXPECT_EQ(script->steps()[0].kind, Kind::WaitWork);
    auto window = std::make_shared<ui::Window>();
    window->setRootView(std::make_shared<ui::View>(window->bounds()));
    ui::TestDriver driver(window);
    EXPECT_TRUE(script->run(driver)) << "nothing runs: done at once";
    std::string error;
    {
        // The scope counts as running work for as long as it lives. The inner block ends it before
        // the third run, which would otherwise run into the limit as well.
        media::MediaActivity::Scope busy;
        EXPECT_FALSE(script->run(driver, &error));
        EXPECT_NE(error.find("still runs"), std::string::npos) << error;
    }
    // The scope sits in a shared optional so that a closure on the main loop can end it with reset
    // while run is still waiting. The step passes just if it keeps turning the loop during the
    // wait.
    auto ending = std::make_shared<std::optional<media::MediaActivity::Scope>>(std::in_place);
    core::RunLoop::main().post([ending] { ending->reset(); });
    EXPECT_TRUE(script->run(driver)) << "work that ends while the step waits";
}

TEST(HeadlessScript, WaitWorkWaitsForTheSharedWorkQueueAndItsCompletions)
{
    auto queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Threads, 1);
    // The step watches the shared queue, so the test's own queue has to be installed before the
    // script runs.
    core::WorkQueue::setShared(queue);
    auto script = HeadlessScript::parse("wait-work 60\n");
    ASSERT_TRUE(script);
    auto window = std::make_shared<ui::Window>();
    window->setRootView(std::make_shared<ui::View>(window->bounds()));
    ui::TestDriver driver(window);
    // The task runs only once the step's first pass of the main loop lets it go.
    auto go = std::make_shared<std::promise<void>>();
    // Stays false both when the completion did not run and when it got a value other than 7, so
    // one check covers the two.
    auto delivered = std::make_shared<bool>(false);
    (void)queue->submit([started = go->get_future().share()] { started.wait(); return 7; },
                        [delivered](int value) { *delivered = value == 7; });
    // The worker blocks on the promise until this closure runs on the main loop. A step that
    // waited without turning the loop would keep the task, and itself, waiting.
    core::RunLoop::main().post([go] { go->set_value(); });
    EXPECT_TRUE(script->run(driver));
    EXPECT_TRUE(*delivered) << "the task's completion has run";
    // The shared pointer is global state. Clearing it keeps this test's queue from serving the
    // tests that follow.
    core::WorkQueue::setShared(nullptr);
}

TEST(HeadlessScript, TheClockFollowsRealTimeWhileATaskRunsAndTheStepEndsWithItsResult)
{
    auto queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Threads, 1);
    core::WorkQueue::setShared(queue);
    auto window = std::make_shared<ui::Window>();
    window->setRootView(std::make_shared<ui::View>(window->bounds()));
    ui::TestDriver driver(window);
    auto& loop = core::RunLoop::main();
    auto clock = loop.clock();
    // Read from the same clock that the worker polls. With a start of 100, the task ends at 100.05
    // and the timer below is due at 105.
    double start = loop.now();
    // The task ends once the application's clock has moved on a twentieth of a second: at once
    // on a clock that jumps, after as much real time on one that follows it.
    std::vector<std::string> events;
    (void)queue->submit(
        [clock, start] {
            while (clock->monotonicNow() < start + 0.05)
                std::this_thread::yield();
            return 0;
        },
        [&events](int) { events.push_back("landed"); });
    // Due exactly when the step's 5 seconds are over, so the step has to let the completion land
    // first and still fire this timer before it returns.
    auto timer = loop.after(5, [&events] { events.push_back("timer at 5 s"); });
    auto script = HeadlessScript::parse("advance 5\n");
    ASSERT_TRUE(script);
    EXPECT_TRUE(script->run(driver));
    // The order is the point of the check. A clock that leapt the full 5 seconds at once could
    // fire the timer while the completion was still on its way.
    EXPECT_EQ(events, (std::vector<std::string> {"landed", "timer at 5 s"}));
    // The timer's closure refers to the local vector, so the timer is cancelled before the vector
    // goes out of scope, for the case that it has not fired.
    timer.cancel();
    core::WorkQueue::setShared(nullptr);
}

// A step whose clock jumps stops at a timer that starts a transfer: from there the clock follows
// real time, and the transfer, held by its server for a moment, ends long before its time-out.
TEST(HeadlessScript, AStepJumpsNoFurtherThanATimerThatStartsATransfer)
{
    httplib::Server server;
    server.Get("/held", [](const httplib::Request&, httplib::Response& response) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        response.set_content("done", "text/plain");
    });
    // One request per connection: the server closes it after the answer, so stop and join at the
    // end do not wait for an idle connection.
    server.set_keep_alive_max_count(1);
    // Binding happens before the serving thread starts. The port, picked by the system, is thus
    // known and taken by the time the request is made.
    int port = server.bind_to_any_port("127.0.0.1");
    std::thread serving([&] { server.listen_after_bind(); });
    auto window = std::make_shared<ui::Window>();
    window->setRootView(std::make_shared<ui::View>(window->bounds()));
    ui::TestDriver driver(window);
    auto& loop = core::RunLoop::main();
    // The client gets two functions: one brings its tasks back to the main loop, the other gives
    // it the loop's clock, which is the clock that the script step moves.
    auto client = net::HttpClient::create([](net::HttpClient::Task task) { core::RunLoop::main().post(std::move(task)); },
                                          [] { return core::RunLoop::main().now(); });
    auto request = net::HttpRequest::create("http://127.0.0.1:" + std::to_string(port) + "/held");
    // The transfer starts at second 1, so 10 seconds of silence would end it at 11. A jump
    // straight to 15 would put 14 seconds between start and answer and look like a time-out.
    request->setInactivityTimeout(10);
    const double start = loop.now();
    std::optional<double> endedAt;
    auto timer = loop.after(1, [&] { client->start(request, [&](const auto&) { endedAt = loop.now() - start; }); });
    ASSERT_TRUE(HeadlessScript::parse("advance 15\n")->run(driver));
    // The limit is taken from the real clock, not the loop's, so a transfer that does not end
    // fails the test instead of hanging it.
    auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!endedAt && std::chrono::steady_clock::now() < limit)
        (void)loop.runOnePass(0.01);
    ASSERT_TRUE(endedAt);
    EXPECT_EQ(request->failure(), net::FailureKind::None) << request->errorText();
    // The bound is 1 + 10 = 11 seconds on the loop's clock. With the server holding the answer for
    // 0.3 seconds, the end is expected soon after 1.3.
    EXPECT_LT(*endedAt, 1 + request->inactivityTimeout()) << "the clock jumped past the transfer";
    // Following real time for a while must not lengthen or shorten the step: it still moves the
    // clock by 15 in total.
    EXPECT_NEAR(loop.now() - start, 15, 1e-9);
    // stop makes listen_after_bind return in the other thread. Without it the join would wait for
    // good.
    server.stop();
    serving.join();
}

TEST(HeadlessScript, ExpectStepsCheckWhatTheScreenShows)
{
    auto window = std::make_shared<ui::Window>();
    auto root = std::make_shared<ui::View>(window->bounds());
    window->setRootView(root);
    ui::TestDriver driver(window);
    auto title = std::make_shared<ui::Label>(gfx::Rect{10, 10, 200, 30});
    title->setText("Settings");
    title->setTag(7);
    auto hidden = std::make_shared<ui::Label>(gfx::Rect{10, 50, 200, 30});
    hidden->setText("Secret");
    hidden->setHidden(true);
    // Not hidden, but its x of 2000 puts it outside the window, so the expect steps have to treat
    // it as not shown.
    auto away = std::make_shared<ui::Label>(gfx::Rect{2000, 10, 200, 30});
    away->setText("Far away");
    auto field = std::make_shared<ui::TextField>(gfx::Rect{10, 100, 200, 30});
    // The field can be found by its tag 12 or by its placeholder, which still names it although
    // text now stands in its place.
    field->setPlaceholder("Account");
    field->setText("rep1");
    field->setTag(12);
    for (auto view : std::vector<std::shared_ptr<ui::View>>{title, hidden, away, field})
        root->addSubview(view);
    driver.settle();

    struct Case {
        const char* step;
        bool passes;
    };
    // A hidden label and one outside the window both count as absent. The label with tag 7 fails
    // expect-field although its text matches, because it is no field. The await steps take a limit
    // as last word: the failing ones use it up, the passing ones find their state already there.
    for (Case c : std::initializer_list<Case>{
             {"expect Settings", true}, {"expect #7", true}, {"expect \"Settings\"", true},
             {"expect Secret", false}, {"expect \"Far away\"", false}, {"expect #8", false},
             {"expect-not Secret", true}, {"expect-not \"Far away\"", true}, {"expect-not #7", false},
             {"expect-field #12 rep1", true}, {"expect-field Account \"rep1\"", true},
             {"expect-field #12 rep2", false}, {"expect-field #7 Settings", false},
             {"await Settings 1", true}, {"await Secret 1", false}, {"await-gone Secret 1", true}, {"await-gone #7 1", false},
         }) {
        auto script = HeadlessScript::parse(std::string("# check\n") + c.step + "\n");
        ASSERT_TRUE(script) << c.step;
        std::string error;
        EXPECT_EQ(script->run(driver, &error), c.passes) << c.step << ": " << error;
        if (!c.passes) {
            EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
        }
    }
    std::string error;
    ASSERT_TRUE(HeadlessScript::parse("expect-field #12 \"\"\n"));
    field->setText("");
    EXPECT_TRUE(HeadlessScript::parse("expect-field #12 \"\"\n")->run(driver, &error)) << error;
}

TEST(HeadlessScript, KeysTypeAsAPhysicalKeyboard)
{
    auto window = std::make_shared<ui::Window>();
    window->makeKeyAndVisible();
    auto root = std::make_shared<ui::View>(window->bounds());
    window->setRootView(root);
    ui::TestDriver driver(window);
    auto user = std::make_shared<ui::TextField>(gfx::Rect{10, 100, 200, 30});
    auto password = std::make_shared<ui::TextField>(gfx::Rect{10, 150, 200, 30});
    root->addSubview(user);
    root->addSubview(password);
    // The tap focuses the field and raises the on-screen keyboard, so the later check that it is
    // down shows a change.
    driver.tap(user);
    ASSERT_TRUE(window->isKeyboardVisible());

    // Traced: rep1 goes into the first field, Tab moves on, "pa ss" keeps its space, Shift+Tab
    // moves back. End puts the caret behind the 1, Backspace removes it and 2 makes rep2.
    auto script = HeadlessScript::parse("keys \"rep1<Tab>pa ss<Shift+Tab><End><Backspace>2\"\n");
    ASSERT_TRUE(script);
    std::string error;
    EXPECT_TRUE(script->run(driver, &error)) << error;
    EXPECT_EQ(user->text(), "rep2");
    EXPECT_EQ(password->text(), "pa ss");
    EXPECT_FALSE(window->isKeyboardVisible()) << "the on-screen keyboard stays down";
    user->resignFirstResponder();
    driver.advance(1);
}

TEST(HeadlessUrlOpener, LogsTheLinksItWouldOpen)
{
    std::vector<std::string> lines;
    // setCapture returns the former capture. It is put back before the first ASSERT, since a
    // failed one leaves the test and the closure would go on referring to the dead vector.
    auto previous = core::Log::setCapture([&lines](const std::string& line) { lines.push_back(line); });
    HeadlessUrlOpener opener;
    EXPECT_TRUE(opener.open("http://www.example.com/kalvoria"));
    EXPECT_FALSE(opener.open("file:///etc/passwd")) << "the opener's check still holds";
    core::Log::setCapture(previous);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("http://www.example.com/kalvoria"), std::string::npos);
    // The refusal is logged too, which makes the second line, but without the link's scheme in it.
    EXPECT_EQ(lines[1].find("file:"), std::string::npos);
}

TEST(HeadlessScript, TouchStepsFailWhereAnotherViewLiesOnTop)
{
    auto window = std::make_shared<ui::Window>();
    auto root = std::make_shared<ui::View>(window->bounds());
    window->setRootView(root);
    ui::TestDriver driver(window);
    auto button = std::make_shared<ui::Button>(gfx::Rect{100, 100, 120, 40});
    button->setTitle("Sign In", ui::StateNormal);
    button->setTag(5);
    int taps = 0;
    button->addAction(ui::TouchUpInside, [&](ui::Control&) { ++taps; });
    // The button spans y 100 to 140 and the cover starts at 110. The button's top strip stays
    // visible, but its centre at 160,120, where a finger would land, is covered.
    auto cover = std::make_shared<ui::Label>(gfx::Rect{0, 110, 1024, 300});
    cover->setText("keys");
    // With interaction enabled the label takes touches itself instead of letting them through to
    // the button.
    cover->setUserInteractionEnabled(true);
    // The cover is added after the button and so lies above it. The reverse order would leave the
    // button reachable.
    root->addSubview(button);
    root->addSubview(cover);
    driver.settle();

    struct Case {
        const char* step;
        const char* error;
    };
    // Whole messages are compared. The target appears in quotes even when it was given as a tag,
    // and the view on top is named by its type and text.
    for (Case c : std::initializer_list<Case>{
             {"tap \"Sign In\"", "line 2: \"Sign In\" is covered by a Label \"keys\" where a finger would touch it"},
             {"longpress #5", "line 2: \"#5\" is covered by a Label \"keys\" where a finger would touch it"},
             {"tap Missing", "line 2: nothing shows \"Missing\""},
             {"type rep1", "line 2: no field has the focus to type \"rep1\" into"},
         }) {
        std::string error;
        EXPECT_FALSE(HeadlessScript::parse(std::string("# covered\n") + c.step + "\n")->run(driver, &error)) << c.step;
        EXPECT_EQ(error, c.error);
    }
    // A step that fails must not have touched the button on the way.
    EXPECT_EQ(taps, 0);
    // A point is touched as it is, whatever lies there.
    EXPECT_TRUE(HeadlessScript::parse("tap 160,120\n")->run(driver));
    // The point is the button's centre, but the cover takes the touch: the step passes and the
    // count stays 0.
    EXPECT_EQ(taps, 0);

    cover->setHidden(true);
    std::string error;
    EXPECT_TRUE(HeadlessScript::parse("tap \"Sign In\"\n")->run(driver, &error)) << error;
    EXPECT_EQ(taps, 1);

    // Of the views with the tag, the one that a finger reaches is tapped.
    cover->setHidden(false);
    // Has the same tag 5 but lies at y 500, below the cover, which ends at 410. The step has to
    // pass over the covered first match and take this one.
    auto reachable = std::make_shared<ui::Button>(gfx::Rect{100, 500, 120, 40});
    reachable->setTag(5);
    int reached = 0;
    reachable->addAction(ui::TouchUpInside, [&](ui::Control&) { ++reached; });
    root->addSubview(reachable);
    driver.settle();
    EXPECT_TRUE(HeadlessScript::parse("tap #5\n")->run(driver, &error)) << error;
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(taps, 1);
}

// The script that "signed in" with the on-screen keyboard over the fields and the button.
TEST(HeadlessScript, TheApplicationFailsAScriptThatTapsUnderTheKeyboard)
{
    testing_support::TempFolder folder;
    // Writes the steps to a file, runs the application on it and waits for its end before reading
    // the output, so the output is complete.
    auto run = [&](const std::string& name, const std::string& steps) {
        auto script = folder.path() / name;
        // The stream is a temporary, closed at the end of this statement, so the steps are on disk
        // before the child process opens the file.
        std::ofstream(script) << steps;
        testing_support::ChildProcess application(KV_KALVORIA, {"--headless", "--script", script.string()});
        int status = application.finish();
        return std::make_pair(status, application.output());
    };
    auto [covered, coveredOutput] = run("covered.txt", "tap 695,320\nadvance 1\ntap \"Sign In\"\n");
    EXPECT_EQ(covered, 1) << coveredOutput;
    EXPECT_NE(coveredOutput.find("covered.txt: line 3: \"Sign In\" is covered by a KeyboardView"), std::string::npos)
        << coveredOutput;

    // As a user would: hide the keyboard first.
    auto [hidden, hiddenOutput] = run("hidden.txt", "tap 695,320\nadvance 1\ntap hide\nadvance 1\ntap \"Sign In\"\n");
    EXPECT_EQ(hidden, 0) << hiddenOutput;
}

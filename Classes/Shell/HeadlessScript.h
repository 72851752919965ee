#pragma once

#include <optional>
#include <string>
#include <vector>

namespace ui {
class TestDriver;
}

// A small script of user steps that the application runs headless (--headless --script FILE), so
// that whole flows can be tried and looked at without a display. One step a line; "#" starts a
// comment line; texts may be quoted.
//
//   tap TEXT | tap #TAG | tap X,Y    touch a view by its text or tag at its centre (of those on
//                                    screen, the first that a finger reaches), or a point; the
//                                    step fails when another view (the on-screen keyboard, an
//                                    alert) lies on top of each of them there
//   longpress TEXT | #TAG | X,Y      hold for one second, the same way
//   drag X,Y X,Y                     move a finger from the one point to the other in 0.3 s
//   type TEXT                        type into the focused field; fails when none has the focus
//                                    or an alert lies over it
//   return                           press the return key (an alert's default button when one
//                                    is up)
//   advance SECONDS | wait SECONDS   move the clock on
//   wait-work SECONDS                wait, in real time and at most that long, until background
//                                    work has ended (a presentation's conversion, a video loading,
//                                    the tasks of the shared work queue, a PDF page drawing)
//   await TEXT [SECONDS]             move the clock on in tenths of a second, letting the
//                                    server's replies in, until a view with the text shows
//                                    (at most SECONDS of the clock, 30 by default)
//   await-gone TEXT [SECONDS]        the same until no view with the text shows (a running
//                                    synchronisation's remaining time, say)
//   screenshot PATH                  save the screen as PNG
//   expect TEXT | #TAG               a view with the text or tag shows on the screen
//   expect-not TEXT | #TAG           no view with the text or tag shows
//   expect-field #TAG | PLACEHOLDER TEXT
//                                    the text field holds the text ("" for none)
// The expect steps check what a user would see, so that a script fails when a screen is wrong.
// While work is under way (a request to a server, a task of the shared work queue such as a list
// read or a page drawn, a conversion, a video loading), advance, wait and await move the clock no
// faster than real time passes, so that a slow server or machine is not taken for a silent one;
// and every step ends once the queue's tasks have ended and their results have landed (the test
// driver's settle), so that the next step sees what a user would.
class HeadlessScript {
public:
    struct Step {
        enum class Kind { Tap, LongPress, Drag, Type, Keys, Return, Advance, WaitWork, Await, AwaitGone, Screenshot, Expect, ExpectNot, ExpectField };
        Kind kind = Kind::Tap;
        std::string argument;
        // What an expect-field step wants the field to hold.
        std::string text;
        double seconds = 0;
        int line = 0;
    };

    // Nothing when a line is not a step; the error names the line.
    static std::optional<HeadlessScript> parse(const std::string& text, std::string* error = nullptr);
    static std::optional<HeadlessScript> load(const std::string& path, std::string* error = nullptr);

    const std::vector<Step>& steps() const { return m_steps; }
    // Runs every step; stops at the first that cannot be done and says why.
    bool run(ui::TestDriver& driver, std::string* error = nullptr) const;

private:
    std::vector<Step> m_steps;
};

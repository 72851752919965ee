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
//   tap TEXT | tap #TAG | tap X,Y    touch a view by its text or tag, or a point
//   longpress TEXT | #TAG | X,Y      hold for one second
//   type TEXT                        type into the focused field
//   return                           press the return key
//   advance SECONDS | wait SECONDS   move the clock on
//   screenshot PATH                  save the screen as PNG
class HeadlessScript {
public:
    struct Step {
        enum class Kind { Tap, LongPress, Type, Return, Advance, Screenshot };
        Kind kind = Kind::Tap;
        std::string argument;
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

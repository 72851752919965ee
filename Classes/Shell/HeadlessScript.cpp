#include "Classes/Shell/HeadlessScript.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Media/MediaActivity.h"
#include "Platform/Net/HttpClient.h"
#include "Platform/UI/Responder.h"
#include "Platform/UI/TestDriver.h"
#include "Platform/UI/TextField.h"
#include "Platform/UI/TextInput.h"
#include "Platform/UI/View.h"
#include "Platform/UI/Window.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <fstream>
#include <sstream>
#include <utility>

namespace {

std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string unquoted(const std::string& text)
{
    if (text.size() >= 2 && text.front() == '"' && text.back() == '"')
        return text.substr(1, text.size() - 2);
    return text;
}

bool parseNumber(const std::string& text, double& value)
{
    const char* last = text.data() + text.size();
    auto [end, error] = std::from_chars(text.data(), last, value);
    return error == std::errc() && end == last;
}

// The first word or quoted text of a line's argument, and the rest.
std::pair<std::string, std::string> splitFirst(const std::string& text)
{
    if (!text.empty() && text.front() == '"') {
        auto close = text.find('"', 1);
        if (close == std::string::npos)
            return {text, {}};
        return {text.substr(1, close - 1), trimmed(text.substr(close + 1))};
    }
    auto space = text.find_first_of(" \t");
    if (space == std::string::npos)
        return {text, {}};
    return {text.substr(0, space), trimmed(text.substr(space))};
}

bool parseTag(const std::string& text, int& tag)
{
    if (text.size() < 2 || text.front() != '#')
        return false;
    const char* last = text.data() + text.size();
    auto [end, failed] = std::from_chars(text.data() + 1, last, tag);
    return failed == std::errc() && end == last;
}

bool parsePoint(const std::string& text, gfx::Point& point)
{
    auto comma = text.find(',');
    if (comma == std::string::npos)
        return false;
    double x = 0;
    double y = 0;
    if (!parseNumber(trimmed(text.substr(0, comma)), x) || !parseNumber(trimmed(text.substr(comma + 1)), y))
        return false;
    point = {x, y};
    return true;
}

// Real background work (a conversion, a video loading) takes real time: the loop runs until it has
// ended, bounded by the limit.
bool waitForWork(ui::TestDriver& driver, double limit)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    auto idle = [] { return media::MediaActivity::count() == 0 && !core::WorkQueue::sharedHasWork(); };
    for (;;) {
        // A task posts its completion before the queue counts it done: idle before a pass means
        // that the pass runs every completion, and idle after it that none of them started more.
        bool idleBefore = idle();
        driver.loop().runOnePass(0.02);
        driver.settle();
        if (idleBefore && idle())
            return true;
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
    }
}

// Work whose results come to the main loop in real time: a transfer, a task of the shared work
// queue, a conversion or a video loading to its first frame.
bool workUnderWay()
{
    return net::HttpClient::activeInProcess() > 0 || core::WorkQueue::sharedHasWork() || media::MediaActivity::count() > 0;
}

// Moves the application's clock by `seconds`. While work is under way the clock follows real
// time, so that the network's time-outs, and the waits for replies and reads, mean what they say
// whatever the pace of the server and of the machine; otherwise it jumps, and a script never
// waits for a timer, but a jump goes no further than the next timer due: one that starts a
// transfer is followed in real time from there. The driver's settle then lets what the queue
// still reads land.
void pace(ui::TestDriver& driver, double seconds)
{
    using Steady = std::chrono::steady_clock;
    auto& loop = driver.loop();
    // Times on the clock, not sums of steps, so that the step ends exactly where a timer set for
    // `seconds` from now is due.
    const double end = loop.now() + seconds;
    double from = loop.now();
    auto start = Steady::now();
    while (loop.now() < end) {
        if (!workUnderWay()) {
            auto due = loop.secondsUntilNextWork();
            driver.advance(due ? std::min(*due, end - loop.now()) : end - loop.now());
            from = loop.now();
            start = Steady::now();
            continue;
        }
        // Reports from the transfer thread and the workers end the wait early.
        (void)loop.runOnePass(0.01);
        double real = std::chrono::duration<double>(Steady::now() - start).count();
        double next = std::min(from + real, end);
        if (next > loop.now())
            loop.advance(next - loop.now());
    }
    driver.settle();
}

std::string argument(double seconds)
{
    std::ostringstream text;
    text << seconds;
    return text.str();
}

}

std::optional<HeadlessScript> HeadlessScript::parse(const std::string& text, std::string* error)
{
    using Kind = Step::Kind;
    HeadlessScript script;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        line = trimmed(line);
        if (line.empty() || line.front() == '#')
            continue;
        auto space = line.find_first_of(" \t");
        std::string verb = line.substr(0, space);
        std::string rest = space == std::string::npos ? std::string() : trimmed(line.substr(space));
        std::string argument = unquoted(rest);
        Step step;
        step.line = number;
        step.argument = argument;
        bool ok = true;
        if (verb == "tap" || verb == "longpress") {
            step.kind = verb == "tap" ? Kind::Tap : Kind::LongPress;
            ok = !argument.empty();
        } else if (verb == "drag") {
            step.kind = Kind::Drag;
            auto [from, to] = splitFirst(rest);
            step.argument = from;
            step.text = to;
            gfx::Point point;
            ok = parsePoint(from, point) && parsePoint(to, point);
        } else if (verb == "type") {
            step.kind = Kind::Type;
        } else if (verb == "keys") {
            step.kind = Kind::Keys;
            ok = !argument.empty() && ui::TestDriver::isValidKeySequence(argument);
        } else if (verb == "return") {
            step.kind = Kind::Return;
            ok = argument.empty();
        } else if (verb == "advance" || verb == "wait") {
            step.kind = Kind::Advance;
            ok = parseNumber(argument, step.seconds) && step.seconds >= 0;
        } else if (verb == "wait-work") {
            step.kind = Kind::WaitWork;
            ok = parseNumber(argument, step.seconds) && step.seconds > 0;
        } else if (verb == "await" || verb == "await-gone") {
            step.kind = verb == "await" ? Kind::Await : Kind::AwaitGone;
            auto [awaited, limit] = splitFirst(rest);
            step.argument = awaited;
            step.seconds = 30;
            ok = !awaited.empty() && (limit.empty() || (parseNumber(limit, step.seconds) && step.seconds > 0));
        } else if (verb == "screenshot") {
            step.kind = Kind::Screenshot;
            ok = !argument.empty();
        } else if (verb == "expect" || verb == "expect-not") {
            step.kind = verb == "expect" ? Kind::Expect : Kind::ExpectNot;
            ok = !argument.empty();
        } else if (verb == "expect-field") {
            step.kind = Kind::ExpectField;
            auto [field, text] = splitFirst(rest);
            step.argument = field;
            step.text = unquoted(text);
            ok = !field.empty() && !text.empty();
        } else {
            ok = false;
        }
        if (!ok) {
            if (error)
                *error = "line " + std::to_string(number) + ": cannot read \"" + line + "\"";
            return std::nullopt;
        }
        script.m_steps.push_back(std::move(step));
    }
    return script;
}

std::optional<HeadlessScript> HeadlessScript::load(const std::string& path, std::string* error)
{
    std::ifstream file(path);
    if (!file) {
        if (error)
            *error = "cannot read " + path;
        return std::nullopt;
    }
    std::stringstream text;
    text << file.rdbuf();
    return parse(text.str(), error);
}

bool HeadlessScript::run(ui::TestDriver& driver, std::string* error) const
{
    using Kind = Step::Kind;
    auto fail = [error](const Step& step, const std::string& why) {
        if (error)
            *error = "line " + std::to_string(step.line) + ": " + why;
        return false;
    };
    // The views on screen with the tag ("#TAG") or the text.
    auto shown = [&driver](const std::string& argument) {
        std::vector<std::shared_ptr<ui::View>> views;
        int tag = 0;
        bool byTag = parseTag(argument, tag);
        driver.window().layoutIfNeeded();
        for (const auto& view : driver.findAll<ui::View>()) {
            bool matches = byTag ? view->tag() == tag : ui::TestDriver::textOf(*view) == argument;
            if (matches && ui::TestDriver::isOnScreen(*view))
                views.push_back(view);
        }
        return views;
    };
    // A view by "#TAG" or by its text, at its centre, when a finger there reaches it: of the views
    // on screen that match, the first that one does (a tag also names views that another screen
    // left under the one shown); a point "X,Y" directly. Empty when the step can be done, else
    // why not.
    auto target = [&driver, &shown](const std::string& argument, gfx::Point& point) -> std::string {
        if (parsePoint(argument, point))
            return {};
        auto views = shown(argument);
        if (views.empty())
            return "nothing shows \"" + argument + "\"";
        std::shared_ptr<ui::View> cover;
        for (const auto& view : views) {
            auto over = driver.viewCovering(*view);
            if (!over) {
                point = driver.centerOf(*view);
                return {};
            }
            if (!cover)
                cover = over;
        }
        std::string text = ui::TestDriver::textOf(*cover);
        return "\"" + argument + "\" is covered by a " + ui::TestDriver::typeName(*cover)
            + (text.empty() ? std::string() : " \"" + text + "\"") + " where a finger would touch it";
    };
    // A text field on screen by "#TAG" or by its placeholder.
    auto field = [&driver](const std::string& argument) -> std::shared_ptr<ui::TextField> {
        int tag = 0;
        bool byTag = parseTag(argument, tag);
        for (const auto& candidate : driver.findAll<ui::TextField>()) {
            if ((byTag ? candidate->tag() == tag : candidate->placeholder() == argument) &&
                ui::TestDriver::isOnScreen(*candidate))
                return candidate;
        }
        return nullptr;
    };
    for (const auto& step : m_steps) {
        gfx::Point point;
        switch (step.kind) {
        case Kind::Tap:
        case Kind::LongPress:
            if (auto why = target(step.argument, point); !why.empty())
                return fail(step, why);
            if (step.kind == Kind::Tap)
                driver.tap(point);
            else
                driver.longPress(point);
            break;
        case Kind::Drag: {
            gfx::Point to;
            (void)parsePoint(step.argument, point);
            (void)parsePoint(step.text, to);
            driver.drag(point, to);
            break;
        }
        case Kind::Type:
            // Keys typed with nothing focused (or under an alert) would go nowhere, and the
            // script would go on as if they had been typed.
            if (!driver.window().keyResponder())
                return fail(step, "no field has the focus to type \"" + step.argument + "\" into");
            driver.typeText(step.argument);
            break;
        case Kind::Keys:
            (void)driver.typeOnPhysicalKeyboard(step.argument);
            break;
        case Kind::Return:
            driver.pressReturn();
            break;
        case Kind::Advance:
            pace(driver, step.seconds);
            break;
        case Kind::WaitWork:
            if (!waitForWork(driver, step.seconds))
                return fail(step, "background work still runs after " + argument(step.seconds) + " s");
            break;
        case Kind::Await:
        case Kind::AwaitGone: {
            double waited = 0;
            while (shown(step.argument).empty() == (step.kind == Kind::Await)) {
                if (waited >= step.seconds)
                    return fail(step, "\"" + step.argument + (step.kind == Kind::Await ? "\" did not show" : "\" did not go"));
                pace(driver, 0.1);
                waited += 0.1;
            }
            break;
        }
        case Kind::Screenshot: {
            std::string why;
            if (!driver.renderPNG(step.argument, &why))
                return fail(step, "cannot save " + step.argument + ": " + why);
            break;
        }
        case Kind::Expect:
            if (shown(step.argument).empty())
                return fail(step, "nothing shows \"" + step.argument + "\"");
            break;
        case Kind::ExpectNot:
            if (!shown(step.argument).empty())
                return fail(step, "\"" + step.argument + "\" shows");
            break;
        case Kind::ExpectField: {
            auto found = field(step.argument);
            if (!found)
                return fail(step, "no text field \"" + step.argument + "\" shows");
            if (found->text() != step.text)
                return fail(step, "the field \"" + step.argument + "\" holds \"" + found->text() + "\", not \"" +
                                      step.text + "\"");
            break;
        }
        }
        driver.settle();
    }
    return true;
}

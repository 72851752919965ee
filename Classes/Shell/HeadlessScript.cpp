#include "Classes/Shell/HeadlessScript.h"

#include "Platform/UI/TestDriver.h"
#include "Platform/UI/View.h"

#include <charconv>
#include <fstream>
#include <sstream>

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
        std::string argument = space == std::string::npos ? std::string() : unquoted(trimmed(line.substr(space)));
        Step step;
        step.line = number;
        step.argument = argument;
        bool ok = true;
        if (verb == "tap" || verb == "longpress") {
            step.kind = verb == "tap" ? Kind::Tap : Kind::LongPress;
            ok = !argument.empty();
        } else if (verb == "type") {
            step.kind = Kind::Type;
        } else if (verb == "return") {
            step.kind = Kind::Return;
            ok = argument.empty();
        } else if (verb == "advance" || verb == "wait") {
            step.kind = Kind::Advance;
            ok = parseNumber(argument, step.seconds) && step.seconds >= 0;
        } else if (verb == "screenshot") {
            step.kind = Kind::Screenshot;
            ok = !argument.empty();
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
    // A view by "#TAG" or by its text; a point "X,Y" directly.
    auto target = [&driver](const std::string& argument, gfx::Point& point) {
        if (parsePoint(argument, point))
            return true;
        std::shared_ptr<ui::View> view;
        int tag = 0;
        if (argument.size() > 1 && argument.front() == '#') {
            const char* last = argument.data() + argument.size();
            auto [end, failed] = std::from_chars(argument.data() + 1, last, tag);
            if (failed == std::errc() && end == last)
                view = driver.findByTag(tag);
        } else {
            view = driver.findByText(argument);
        }
        if (!view)
            return false;
        point = driver.centerOf(*view);
        return true;
    };
    for (const auto& step : m_steps) {
        gfx::Point point;
        switch (step.kind) {
        case Kind::Tap:
        case Kind::LongPress:
            if (!target(step.argument, point))
                return fail(step, "nothing shows \"" + step.argument + "\"");
            if (step.kind == Kind::Tap)
                driver.tap(point);
            else
                driver.longPress(point);
            break;
        case Kind::Type:
            driver.typeText(step.argument);
            break;
        case Kind::Return:
            driver.pressReturn();
            break;
        case Kind::Advance:
            driver.advance(step.seconds);
            break;
        case Kind::Screenshot: {
            std::string why;
            if (!driver.renderPNG(step.argument, &why))
                return fail(step, "cannot save " + step.argument + ": " + why);
            break;
        }
        }
        driver.settle();
    }
    return true;
}

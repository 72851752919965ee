#pragma once

#include "Platform/Graphics/Color.h"
#include "Platform/Graphics/Font.h"

#include <optional>
#include <string>
#include <vector>

namespace gfx {

// A text made of runs, each in its own font and, when given, its own colour (else the colour the
// text is drawn in). Laid out and drawn by TextLayout.
class AttributedText {
public:
    struct Run {
        std::string text;
        Font font;
        std::optional<Color> color;
    };

    AttributedText() = default;
    AttributedText(std::string text, Font font, std::optional<Color> color = std::nullopt)
    {
        append(std::move(text), std::move(font), color);
    }

    void append(std::string text, Font font, std::optional<Color> color = std::nullopt)
    {
        if (!text.empty())
            m_runs.push_back({std::move(text), std::move(font), color});
    }
    void append(const AttributedText& other) { m_runs.insert(m_runs.end(), other.m_runs.begin(), other.m_runs.end()); }

    const std::vector<Run>& runs() const { return m_runs; }
    bool isEmpty() const { return m_runs.empty(); }
    std::string string() const
    {
        std::string s;
        for (const auto& r : m_runs)
            s += r.text;
        return s;
    }

private:
    std::vector<Run> m_runs;
};

}

/*
 * Checks what the log hands to a capture function. The sink is shared by the whole process and
 * refers to a local vector, so each test has to remove it before that vector goes out of scope.
 */
#include "Platform/Foundation/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

TEST(Log, CaptureReceivesFormattedLinesAndCanBeRemoved)
{
    std::vector<std::string> lines;
    core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    core::Log::write("plain line");
    core::Log::printf("the imgurl is %s (%d)", "http://h/x.png", 7);
    // Setting an empty sink returns the one it replaces, which must be the function set above.
    auto sink = core::Log::setCapture({});
    EXPECT_TRUE(static_cast<bool>(sink));
    core::Log::write("not captured");
    EXPECT_EQ(lines, (std::vector<std::string>{"plain line", "the imgurl is http://h/x.png (7)"}));
}

TEST(Log, ControlCharactersAndLineSeparatorsStayInsideTheirLine)
{
    struct Case {
        std::string written;
        std::string logged;
    };
    // The length 13 counts the zero byte in the middle. That literal is split after \\x07 because
    // the d and e of \"del\" would otherwise be read as further hex digits. A backslash already in
    // the text is not doubled.
    const Case cases[] = {
        {"file a.pdf\nPresentationConverter: forged", "file a.pdf\\nPresentationConverter: forged"},
        {"a\r\nb\tc", "a\\r\\nb\\tc"},
        {std::string("nul\0bell\x07" "del\x7f", 13), "nul\\x00bell\\x07del\\x7f"},
        {"next\u0085line\u2028sep\u2029para", "next\\u0085line\\u2028sep\\u2029para"},
        {"Größe 12 € ✓ \\n", "Größe 12 € ✓ \\n"},
    };
    std::vector<std::string> lines;
    core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    for (const auto& c : cases)
        core::Log::write(c.written);
    core::Log::printf("MoviePlayer: %s cannot be played", "clip\n.mp4");
    core::Log::setCapture({});
    // One write gives one line, plus one for the printf call. A mismatch stops the test before
    // lines is indexed.
    ASSERT_EQ(lines.size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(lines[i], cases[i].logged) << i;
    EXPECT_EQ(lines.back(), "MoviePlayer: clip\\n.mp4 cannot be played");
}

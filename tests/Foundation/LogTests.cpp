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
    auto sink = core::Log::setCapture({});
    EXPECT_TRUE(static_cast<bool>(sink));
    core::Log::write("not captured");
    EXPECT_EQ(lines, (std::vector<std::string>{"plain line", "the imgurl is http://h/x.png (7)"}));
}

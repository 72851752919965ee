#pragma once

#include <cstdio>
#include <string>
#include <thread>
#include <vector>

// What the main thread did in the frames that ran long. While a frame has run past a few
// milliseconds, a watchdog thread interrupts the main thread every millisecond and the signal's
// handler keeps its call stack; a frame that ends past one 60 Hz frame keeps its stacks, and
// print() names their functions (addr2line over the program's debug information, the shared
// libraries' own symbols) and tells the frames' most common stacks.
//
// Rules: one at a time in the process; begin() and end() on the main thread, around each frame.
class LongFrames {
public:
    LongFrames();
    ~LongFrames();
    LongFrames(const LongFrames&) = delete;
    LongFrames& operator=(const LongFrames&) = delete;

    void begin();
    // The frame has ended after `seconds`, of which `drawing` went to layout and drawing; `what`
    // says where in the run it came.
    void end(double seconds, double drawing, const std::string& what);
    std::size_t count() const { return m_kept.size(); }
    // Names the frames kept since the last call that `end` gave no name.
    void nameUnnamed(const std::string& what);
    void print(std::FILE* out) const;

private:
    struct Kept {
        double seconds = 0;
        double drawing = 0;
        std::string what;
        std::vector<std::vector<void*>> stacks;
    };

    void watch();

    std::vector<Kept> m_kept;
    std::thread m_watchdog;
};

#pragma once

#include "bench/ui/WholeFrames.h"

#include <map>
#include <string>
#include <vector>

namespace bench_support {

// Runs of a benchmark's groups of actions, each in a fresh process, and their figures side by
// side. A run prints one line a figure on its standard output (printFrames, printBefore,
// printBytes); the process that started it collects the lines of every run and prints, for each
// action, the median of the runs' longest frames with the fastest and slowest beside it against
// the action's goal: the median within that many 16.7 ms frames and no run over twice as many.
constexpr double kFrame = 1.0 / 60;

// An action's frames; `goalFrames` is its goal in frames.
void printFrames(const std::string& what, const WholeFrames::Figures& frames, int goalFrames = 1);
// The time of the work the main loop did before, for comparison.
void printBefore(const std::string& what, double seconds);
void printBytes(const std::string& what, double bytes);

struct Collected {
    struct Action {
        std::vector<WholeFrames::Figures> runs;
        int goalFrames = 1;
    };
    std::map<std::string, Action> frames;
    std::map<std::string, std::vector<double>> before;
    std::map<std::string, double> bytes;
    std::vector<std::string> order;
};

// Runs this program again with `arguments` and adds what it prints to `collected`; NO when it
// could not start or did not end with status 0.
bool runChild(const std::vector<std::string>& arguments, Collected& collected);
// The table of every action in the order first met; answers how many missed their goal.
int print(const Collected& collected);

}

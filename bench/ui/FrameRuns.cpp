/*
 * Carries benchmark figures from child processes to the parent as tab-separated lines and turns
 * them into one table. In a child, the print functions for frames, earlier work and bytes each
 * write one tagged line to standard output. In the parent, runChild starts the program again,
 * reads that output through a pipe and has it parsed into a Collected, which gathers one more run
 * per call. Once the runs are in, print judges each action against its goal. Times travel in
 * seconds and become milliseconds only in the table.
 */
#include "bench/ui/FrameRuns.h"

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace bench_support {

using Frames = WholeFrames::Figures;

void printFrames(const std::string& what, const Frames& frames, int goalFrames)
{
    // The nine fields and their order must match what collect reads back, and a tab or newline
    // inside `what` would break the line apart.
    std::printf("F\t%s\t%.6f\t%.6f\t%d\t%.6f\t%.6f\t%.6f\t%d\n", what.c_str(), frames.longest, frames.complete, frames.frames, frames.event,
        frames.pass, frames.draw, goalFrames);
    // A pipe is fully buffered, so the flush gets the line out even if the process later ends
    // abnormally.
    std::fflush(stdout);
}

void printBefore(const std::string& what, double seconds)
{
    std::printf("B\t%s\t%.6f\n", what.c_str(), seconds);
    std::fflush(stdout);
}

void printBytes(const std::string& what, double bytes)
{
    std::printf("M\t%s\t%.0f\n", what.c_str(), bytes);
    std::fflush(stdout);
}

namespace {

void collect(const std::string& out, Collected& collected)
{
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::vector<std::string> fields;
        std::istringstream parts(line);
        std::string field;
        while (std::getline(parts, field, '\t'))
            fields.push_back(field);
        // Skips whatever else the child printed that lacks a tag, a name and a value.
        if (fields.size() < 3)
            continue;
        const std::string& what = fields[1];
        bool known = collected.frames.count(what) || collected.before.count(what);
        if (fields[0] == "F" && fields.size() == 9) {
            if (!known)
                collected.order.push_back(what);
            Frames frames {std::atof(fields[2].c_str()), std::atof(fields[3].c_str()), std::atoi(fields[4].c_str())};
            frames.event = std::atof(fields[5].c_str());
            frames.pass = std::atof(fields[6].c_str());
            frames.draw = std::atof(fields[7].c_str());
            auto& action = collected.frames[what];
            action.runs.push_back(frames);
            // A goal that is zero or unreadable counts as one frame; the latest run's goal
            // replaces earlier ones.
            action.goalFrames = std::max(1, std::atoi(fields[8].c_str()));
        } else if (fields[0] == "B") {
            if (!known)
                collected.order.push_back(what);
            collected.before[what].push_back(std::atof(fields[2].c_str()));
        } else if (fields[0] == "M") {
            collected.bytes[what] = std::atof(fields[2].c_str());
            // The prefix tells print to look the name up among the sizes; it is stripped again
            // there.
            collected.order.push_back("M:" + what);
        }
    }
}

// Takes the upper middle value for an even count: of 10, 20, 30 and 40 it answers 30. No values
// give 0.
double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

}

bool runChild(const std::vector<std::string>& arguments, Collected& collected)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    pid_t child = fork();
    if (child < 0)
        return false;
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> argv;
        static char name[] = "benchmark";
        argv.push_back(name);
        for (const auto& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execv("/proc/self/exe", argv.data());
        // Reached only when execv fails; the status 127 makes the parent report failure.
        _exit(127);
    }
    // The parent must drop its own write end, or read would never see the end of the output.
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    // Drains the pipe before waiting, since a child blocked on a full pipe would never exit.
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return false;
    // Parsed only after a clean exit, so a failed run leaves `collected` untouched.
    collect(out, collected);
    return true;
}

int print(const Collected& collected)
{
    std::printf("\n%-52s %29s %13s %7s %9s %s\n", "", "longest frame: median (spread)", "complete", "frames", "", "the median run's longest frame");
    int unmet = 0;
    double databaseBytes = collected.bytes.count("database file") ? collected.bytes.at("database file") : 0;
    for (const auto& what : collected.order) {
        if (what.rfind("M:", 0) == 0) {
            std::string name = what.substr(2);
            double value = collected.bytes.at(name);
            std::printf("%-52s %9.1f MB", name.c_str(), value / 1e6);
            // Memory is judged against twice the database file but not counted in `unmet`: 90 MB
            // beside a 50 MB file is 1.80x and met.
            if (name.rfind("resident", 0) == 0)
                std::printf("  %.2fx the file (goal 2x)  %s", value / std::max(1.0, databaseBytes), value <= 2 * databaseBytes ? "met" : "NOT MET");
            std::printf("\n");
            continue;
        }
        if (auto found = collected.before.find(what); found != collected.before.end()) {
            double median = medianOf(found->second);
            std::printf("%-52s %9.2f ms %5.2f frames   (on the main loop before)\n", what.c_str(), median * 1000, median / kFrame);
            continue;
        }
        const auto& action = collected.frames.at(what);
        const auto& runs = action.runs;
        std::vector<double> longest, complete, counts;
        for (const auto& run : runs) {
            longest.push_back(run.longest);
            complete.push_back(run.complete);
            counts.push_back(run.frames);
        }
        double goal = action.goalFrames * kFrame;
        double median = medianOf(longest);
        double fastest = *std::min_element(longest.begin(), longest.end());
        double slowest = *std::max_element(longest.begin(), longest.end());
        // With a goal of one frame, a median of 15 ms still misses if one run took 34 ms, past the
        // 33.3 ms limit.
        bool met = median <= goal && slowest <= 2 * goal;
        unmet += !met;
        // The parts of the median run's longest frame.
        std::vector<Frames> sorted = runs;
        std::sort(sorted.begin(), sorted.end(), [](const Frames& a, const Frames& b) { return a.longest < b.longest; });
        // Uses the same index as medianOf, so the event, pass and drawing parts belong to a run
        // whose longest frame is the printed median.
        const Frames& middle = sorted[sorted.size() / 2];
        std::string verdict = std::string(met ? "met" : "NOT MET") + (action.goalFrames > 1 ? " (goal " + std::to_string(action.goalFrames) + " fr)" : "");
        std::printf("%-52s %7.2f ms (%5.2f-%6.2f) %4.2f fr %9.1f ms %6.0f  %-7s  event %5.1f, pass %5.1f, drawing %5.1f ms\n", what.c_str(),
            median * 1000, fastest * 1000, slowest * 1000, median / kFrame, medianOf(complete) * 1000, medianOf(counts), verdict.c_str(),
            middle.event * 1000, middle.pass * 1000, middle.draw * 1000);
    }
    std::printf("\ngoal: each action's longest frame at most one 16.7 ms frame, or the frames its row names (median of the runs), and no run"
                " over twice that; %d actions miss it\n", unmet);
    return unmet;
}

}

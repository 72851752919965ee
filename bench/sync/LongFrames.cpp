/*
 * Finds out what the main thread was doing during frames that ran longer than a sixtieth of a
 * second. Between begin() and end() a watchdog thread signals the main thread about once a
 * millisecond, and the signal's handler stores the current stack in a fixed global array. end()
 * copies the stacks of a long frame into m_kept and drops those of a short one. Turning addresses
 * into names is slow, so it waits until print(), which groups similar stacks and shows the
 * commonest. The samples and flags are globals because a signal handler gets no object, so only
 * one LongFrames can be in use at a time.
 */
#include "bench/sync/LongFrames.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <unordered_map>

namespace {

using Clock = std::chrono::steady_clock;

// About 16.7 ms; end() forgets a frame that took no longer.
constexpr double kFrame = 1.0 / 60;
// Sampling starts once a frame has run this long, and takes a stack this often.
constexpr auto kQuiet = std::chrono::milliseconds(4);
// A lower bound, since the watchdog looks only every 250 microseconds or more. A frame of 40 ms
// therefore gives at most some 36 stacks, the first after 4 ms.
constexpr auto kEvery = std::chrono::microseconds(1000);
constexpr int kDepth = 64;
// Enough for about four seconds of one frame at one stack a millisecond; later samples are counted
// but not stored.
constexpr int kMaxSamples = 4096;
// The handler's own frame and the signal's return trampoline.
constexpr int kHandlerFrames = 2;

// Return addresses as backtrace() leaves them, innermost first; only the first `depth` entries are
// valid.
struct Sample {
    void* frames[kDepth];
    int depth;
};

// Set aside in advance because the handler must not allocate: the signal may have interrupted the
// allocator itself.
Sample g_samples[kMaxSamples];
// The next free slot. It may run past kMaxSamples, so a reader must clamp it.
std::atomic<int> g_count {0};
std::atomic<bool> g_inFrame {false};
std::atomic<Clock::rep> g_frameStart {0};
std::atomic<bool> g_stop {false};
pthread_t g_main;
// Not constexpr, because glibc works out SIGRTMIN at run time.
const int kSignal = SIGRTMIN + 3;

// Runs on the main thread, in the middle of whatever it was doing. A slot is claimed first and
// filled only if it lies within the array.
void takeSample(int)
{
    // The interrupted code may be about to read errno, so it must find the value it left there.
    int saved = errno;
    int at = g_count.fetch_add(1, std::memory_order_relaxed);
    if (at < kMaxSamples)
        g_samples[at].depth = backtrace(g_samples[at].frames, kDepth);
    errno = saved;
}

// A name without its template arguments and parameter lists, which make a C++ stack unreadable.
std::string shortName(const std::string& name)
{
    // Characters are copied only while both depths are 0, and each outermost bracket pair leaves
    // an empty pair behind: "Foo<int>::bar(Baz<int>) const" becomes "Foo<>::bar()", the const
    // being cut at the end.
    std::string out;
    int angles = 0, parens = 0;
    for (std::size_t i = 0; i < name.size(); ++i) {
        char c = name[i];
        // "operator<" and "operator()" are names, not brackets.
        if (name.compare(i, 8, "operator") == 0) {
            std::size_t end = i + 8;
            while (end < name.size() && std::strchr("<>=()[]!+-*/&|~^%", name[end]) && end - i < 11)
                ++end;
            if (angles == 0 && parens == 0)
                out += name.substr(i, end - i);
            i = end - 1;
            continue;
        }
        if (c == '<') {
            if (angles++ == 0 && parens == 0)
                out += "<>";
        } else if (c == '>') {
            angles = std::max(0, angles - 1);
        } else if (c == '(' && angles == 0) {
            // "{lambda(...)#1}" keeps its braces and number.
            if (parens++ == 0)
                out += "()";
        } else if (c == ')' && angles == 0) {
            parens = std::max(0, parens - 1);
        } else if (angles == 0 && parens == 0) {
            out += c;
        }
    }
    while (!out.empty() && (out.back() == ' '))
        out.pop_back();
    if (out.size() > 6 && out.compare(out.size() - 6, 6, " const") == 0)
        out.resize(out.size() - 6);
    return out;
}

// Library plumbing between the frames that say what ran.
bool isPlumbing(const std::string& name)
{
    for (const char* prefix : {"std::_", "std::__", "std::function", "std::invoke", "std::thread", "__gnu_cxx::", "_Unwind"}) {
        if (name.rfind(prefix, 0) == 0)
            return true;
    }
    return name.empty() || name == "??";
}

std::filesystem::path executable()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error);
}

// Where the program itself is loaded, found through a function known to lie in it. nullptr when
// the lookup fails.
const void* programBase()
{
    Dl_info info {};
    return dladdr(reinterpret_cast<void*>(&takeSample), &info) ? info.dli_fbase : nullptr;
}

// Each address's functions, innermost (inlined) first.
using Names = std::unordered_map<void*, std::vector<std::string>>;

Names symbolize(const std::set<void*>& addresses)
{
    Names names;
    const void* base = programBase();
    std::vector<void*> ours;
    for (void* address : addresses) {
        Dl_info info {};
        // A return address is one past its call.
        void* call = static_cast<char*>(address) - 1;
        if (!dladdr(call, &info)) {
            names[address] = {"??"};
        } else if (info.dli_fbase == base) {
            ours.push_back(address);
        } else {
            std::string library = std::filesystem::path(info.dli_fname ? info.dli_fname : "?").filename().string();
            std::string symbol = "?";
            if (info.dli_sname) {
                int status = 0;
                // Fails for plain C names, which are then used as they are. The result is
                // allocated with malloc, hence the free() below, after shortName() has made its
                // copy.
                char* demangled = abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status);
                symbol = shortName(status == 0 && demangled ? demangled : info.dli_sname);
                std::free(demangled);
            }
            names[address] = {symbol + " [" + library + "]"};
        }
    }
    if (ours.empty())
        return names;
    auto list = std::filesystem::temp_directory_path() / ("kalvoria-frames-" + std::to_string(getpid()));
    {
        std::ofstream out(list);
        // addr2line wants offsets into the program and not addresses in memory: with the base at
        // 0x5000, the return address 0x6235 is written as 0x1234.
        for (void* address : ours)
            out << std::hex << "0x" << (static_cast<const char*>(address) - 1 - static_cast<const char*>(base)) << "\n";
    }
    std::string command = "addr2line -C -f -i -a -e '" + executable().string() + "' < '" + list.string() + "'";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe) {
        char line[8192];
        // "0x..." opens an address; pairs of a function and its place follow, innermost first.
        long at = -1;
        bool name = false;
        while (std::fgets(line, sizeof line, pipe)) {
            std::string text(line);
            while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
                text.pop_back();
            if (text.rfind("0x", 0) == 0) {
                ++at;
                name = true;
                continue;
            }
            // Answers come in the order of the questions, so the count of "0x" lines is the index
            // into `ours`. The flag flips with each line, which keeps the function names and
            // passes over their file and line.
            if (at >= 0 && std::size_t(at) < ours.size() && name)
                names[ours[std::size_t(at)]].push_back(shortName(text));
            name = !name;
        }
        pclose(pipe);
    }
    std::error_code ignored;
    std::filesystem::remove(list, ignored);
    // Covers addresses that got no answer, and all of them when addr2line could not be started.
    for (void* address : ours) {
        if (names[address].empty())
            names[address] = {"??"};
    }
    return names;
}

}

// Must be built on the thread whose frames are to be watched, as that is the thread the signals go
// to. The handler is installed before the watchdog starts, because the default action of the
// signal would end the process.
LongFrames::LongFrames()
{
    g_main = pthread_self();
    // backtrace() loads the unwinder on its first call, which a signal handler must not do.
    void* warm[4];
    (void)backtrace(warm, 4);
    struct sigaction action {};
    action.sa_handler = takeSample;
    // System calls such as read() that the signal interrupts are resumed and don't fail with
    // EINTR.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaction(kSignal, &action, nullptr);
    g_stop = false;
    m_watchdog = std::thread([this] { watch(); });
}

// The watchdog is joined first, so no signal is sent after this; one still on its way is then
// ignored.
LongFrames::~LongFrames()
{
    g_stop = true;
    m_watchdog.join();
    g_inFrame = false;
    signal(kSignal, SIG_IGN);
}

void LongFrames::watch()
{
    auto last = Clock::now();
    while (!g_stop) {
        std::this_thread::sleep_for(std::chrono::microseconds(250));
        if (!g_inFrame.load(std::memory_order_acquire))
            continue;
        // Two conditions: the frame has run past the quiet time, and the last signal is far enough
        // back. `last` carries over between frames, which does no harm as the quiet time is longer
        // than the interval.
        auto now = Clock::now();
        auto start = Clock::time_point(Clock::duration(g_frameStart.load(std::memory_order_relaxed)));
        if (now - start >= kQuiet && now - last >= kEvery) {
            last = now;
            pthread_kill(g_main, kSignal);
        }
    }
}

void LongFrames::begin()
{
    // The flag is raised last, with release order, so that a watchdog that sees it also sees this
    // frame's start and not the one before. Setting the count to 0 discards any sample that came
    // in after the previous end().
    g_count.store(0, std::memory_order_relaxed);
    g_frameStart.store(Clock::now().time_since_epoch().count(), std::memory_order_relaxed);
    g_inFrame.store(true, std::memory_order_release);
}

// The caller measures the frame and passes its length in seconds. An empty `what` can be filled in
// later by nameUnnamed().
void LongFrames::end(double seconds, double drawing, const std::string& what)
{
    g_inFrame.store(false, std::memory_order_release);
    // The handler runs on this same thread and finishes before the thread goes on, so each slot
    // counted here is complete. A late signal takes a slot beyond `count`.
    int count = std::min(g_count.load(std::memory_order_relaxed), kMaxSamples);
    if (seconds <= kFrame)
        return;
    Kept kept {seconds, drawing, what, {}};
    for (int i = 0; i < count; ++i) {
        const Sample& sample = g_samples[i];
        if (sample.depth > kHandlerFrames)
            kept.stacks.emplace_back(sample.frames + kHandlerFrames, sample.frames + sample.depth);
    }
    m_kept.push_back(std::move(kept));
}

// For frames whose cause is known only after they have ended; names already given stay.
void LongFrames::nameUnnamed(const std::string& what)
{
    for (auto& kept : m_kept) {
        if (kept.what.empty())
            kept.what = what;
    }
}

void LongFrames::print(std::FILE* out) const
{
    std::set<void*> addresses;
    for (const auto& kept : m_kept) {
        for (const auto& stack : kept.stacks)
            addresses.insert(stack.begin(), stack.end());
    }
    Names names = symbolize(addresses);
    for (const auto& kept : m_kept) {
        std::fprintf(out, "  frame of %.1f ms (layout and drawing %.1f ms) %s: %zu stacks\n", kept.seconds * 1000, kept.drawing * 1000,
                     kept.what.c_str(), kept.stacks.size());
        // Each stack told from the loop's pass inward, as the functions that say what ran; grouped
        // by its innermost frames.
        std::map<std::string, std::pair<int, std::string>> groups;
        for (const auto& stack : kept.stacks) {
            std::vector<std::string> inward;
            // Stacks are stored innermost first, so both loops run backwards to go from the
            // outermost caller inward. A name equal to the one before it is dropped, which folds
            // direct recursion into one entry.
            for (auto frame = stack.rbegin(); frame != stack.rend(); ++frame) {
                const auto& inlined = names[*frame];
                for (auto name = inlined.rbegin(); name != inlined.rend(); ++name) {
                    if (!isPlumbing(*name) && (inward.empty() || inward.back() != *name))
                        inward.push_back(*name);
                }
            }
            // The search runs from the inner end and so finds the innermost pass. base() points
            // just after it, so the erase takes the pass too: main, runPass, A, B leaves A, B.
            auto pass = std::find_if(inward.rbegin(), inward.rend(), [](const std::string& name) {
                return name.find("RunLoop::runPass") != std::string::npos || name.find("RunLoop::runOnePass") != std::string::npos;
            });
            if (pass != inward.rend())
                inward.erase(inward.begin(), pass.base());
            std::string key, path;
            // The four innermost names decide the group, so stacks that reach the same place by
            // different callers count together. The path shown is that of the group's first stack,
            // cut to its 14 innermost names.
            std::size_t keep = std::min<std::size_t>(inward.size(), 4);
            for (std::size_t i = inward.size() - keep; i < inward.size(); ++i)
                key += (key.empty() ? "" : " > ") + inward[i];
            std::size_t from = inward.size() > 14 ? inward.size() - 14 : 0;
            for (std::size_t i = from; i < inward.size(); ++i)
                path += (path.empty() ? "" : " > ") + inward[i];
            auto& group = groups[key];
            if (group.first++ == 0)
                group.second = path;
        }
        std::vector<std::pair<int, std::string>> ranked;
        for (const auto& [key, group] : groups)
            ranked.push_back(group);
        // The largest groups come first and at most four are printed, each as a share of all the
        // frame's stacks: 20 of 50 prints as 40%. The shares can therefore add up to less than
        // 100.
        std::sort(ranked.begin(), ranked.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
        for (std::size_t i = 0; i < ranked.size() && i < 4; ++i)
            std::fprintf(out, "    %3.0f%%  %s\n", 100.0 * ranked[i].first / double(kept.stacks.size()), ranked[i].second.c_str());
    }
}

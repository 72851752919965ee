// The decoding of a full catalogue reply of 100,000 products (each with its attributes, category
// link, price, related products and an image), side by side in one run:
//   - the application's whole decode path: the reply body, as the HTTP client hands it over,
//     decoded on the worker queue into the records, ready on the main loop;
//   - a minimal on-demand simdjson decode of the same body into the same records (the reference);
//   - the path's peak memory with the body, beside the records' own size and the resident size
//     once the records are freed;
//   - the longest gap of a 1 ms main-loop timer while the path runs;
//   - unchanged neighbours: the save benchmark and the launch to the first frame.
//   build/bin/kv_bench_decoding [products]
#include "Network/ReplyDecodeQueue.h"
#include "Network/RequestSyncAllTable.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Net/HttpRequest.h"
#include "Platform/Net/JsonReader.h"
#include "bench/network/ReferenceDecode.h"
#include "tools/sample-server/SampleData.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Processor seconds of every thread of the process, the workers' included: on a busy machine
// the wall time also counts waiting for a processor.
double cpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct Timing {
    std::vector<double> wall;
    std::vector<double> cpu;
};

// A figure of /proc/self/status in MB ("VmRSS", "VmHWM").
double statusMegabytes(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    std::size_t length = std::strlen(name);
    while (std::getline(status, line))
        if (line.compare(0, length, name) == 0 && line.size() > length && line[length] == ':')
            return std::atof(line.c_str() + length + 1) / 1024.0;
    return 0;
}

// What the heap has handed out and not had back, in every arena, in MB.
double heapMegabytes()
{
    struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1 << 20);
}

void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The body as the HTTP client hands it over: with spare capacity past its end.
std::string arrivedBody(const std::string& text)
{
    std::string body;
    body.reserve(text.size() + net::HttpRequest::kBodySpare);
    body.append(text);
    return body;
}

struct PathRun {
    double seconds = 0;
    double cpu = 0;
    double longestGapMs = 0;
    std::shared_ptr<SyncAllTableRst> reply;
};

// Body to records, ready on the main loop, with a 1 ms timer ticking there all along.
PathRun runPath(std::string body)
{
    auto& loop = core::RunLoop::main();
    auto queue = ReplyDecodeQueue::create();
    auto request = std::make_shared<RequestSyncAllTable>();
    PathRun run;
    bool done = false;
    double cpuStart = cpuSeconds();
    auto start = Clock::now();
    auto lastTick = start;
    auto timer = loop.every(0.001, [&] {
        auto now = Clock::now();
        run.longestGapMs = std::max(run.longestGapMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
        lastTick = now;
    });
    queue->add(request, std::move(body), [&](const std::shared_ptr<NetBaseRst>& reply) {
        run.seconds = secondsSince(start);
        run.cpu = cpuSeconds() - cpuStart;
        run.reply = std::dynamic_pointer_cast<SyncAllTableRst>(reply);
        done = true;
    });
    while (!done)
        loop.runOnePass(0.001);
    timer.cancel();
    auto now = Clock::now();
    run.longestGapMs = std::max(run.longestGapMs, std::chrono::duration<double, std::milli>(now - lastTick).count());
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// Runs a benchmark beside this one and answers what it printed.
std::string runSibling(const char* name, const char* argument)
{
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe").parent_path() / name;
    int fds[2];
    if (pipe(fds) != 0)
        return {};
    pid_t child = fork();
    if (child == 0) {
        dup2(fds[1], STDOUT_FILENO);
        close(fds[0]);
        close(fds[1]);
        execl(program.c_str(), name, argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    close(fds[1]);
    std::string out;
    char buffer[4096];
    ssize_t n;
    while ((n = read(fds[0], buffer, sizeof buffer)) > 0)
        out.append(buffer, std::size_t(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return out;
}

}

int main(int argc, char** argv)
{
    core::WorkQueue::ProcessScope workers;
    int products = argc > 1 ? std::atoi(argv[1]) : 100000;
    std::string text;
    {
        nlohmann::json reply = { { "results", nlohmann::json::array({ { { "status", "200" }, { "detail", "" }, { "message", "" } } }) },
            { "content", sample::SampleData::largeCatalogue(products) } };
        text = reply.dump();
    }
    malloc_trim(0);
    double replyMb = double(text.size()) / (1 << 20);
    std::printf("catalogue reply: %d products, %.1f MB; first-pass kernel %s\n", products, replyMb, net::JsonReader::kernelName().c_str());

    // Memory first, in a heap that no other decode has shaped yet.
    std::string body = arrivedBody(text);
    double start = statusMegabytes("VmRSS");
    double heapStart = heapMegabytes();
    resetPeak();
    PathRun first = runPath(std::move(body));
    double peak = statusMegabytes("VmHWM");
    // The records alone, with the body and the parser gone: what the heap hands out, since the
    // resident size still holds pages that the workers' arenas keep.
    core::WorkQueue::shared()->drain();
    double records = heapMegabytes() - (heapStart - replyMb);
    if (!first.reply || first.reply->productTable.size() != std::size_t(products)) {
        std::fprintf(stderr, "the application's decoding lost rows\n");
        return 1;
    }
    first.reply.reset();
    core::WorkQueue::shared()->drain();
    double after = statusMegabytes("VmRSS");
    // The body was part of the start; it is gone afterwards, as it is in the application.
    double beforeBody = start - replyMb;

    Timing path { { first.seconds }, { first.cpu } };
    Timing reference;
    std::vector<double> gaps { first.longestGapMs };
    double referencePeak = 0;
    for (int round = 0; round < 5; ++round) {
        PathRun run = runPath(arrivedBody(text));
        path.wall.push_back(run.seconds);
        path.cpu.push_back(run.cpu);
        gaps.push_back(run.longestGapMs);
        run.reply.reset();
        core::WorkQueue::shared()->drain();

        std::string referenceBody = arrivedBody(text);
        double referenceStart = statusMegabytes("VmRSS");
        resetPeak();
        double cpuStart = cpuSeconds();
        auto startReference = Clock::now();
        auto decoded = bench_reference::decodeCatalogue(referenceBody);
        reference.wall.push_back(secondsSince(startReference));
        reference.cpu.push_back(cpuSeconds() - cpuStart);
        if (round == 0)
            referencePeak = statusMegabytes("VmHWM") - referenceStart + replyMb;
        if (!decoded || decoded->productTable.size() != std::size_t(products)) {
            std::fprintf(stderr, "the reference decoding lost rows\n");
            return 1;
        }
        // Freed and trimmed as the application's records are, so that each round starts cold.
        decoded.reset();
        malloc_trim(0);
    }
    std::printf("%-44s median %6.3f s wall, %6.3f s processor   (%zu runs)\n", "application: body to records on the main loop",
        median(path.wall), median(path.cpu), path.wall.size());
    std::printf("%-44s median %6.3f s wall, %6.3f s processor   (%zu runs)\n", "reference: minimal on-demand decode", median(reference.wall),
        median(reference.cpu), reference.wall.size());
    std::printf("%-44s %6.2fx wall, %6.2fx processor   (goal at most 1.5x)\n", "application / reference", median(path.wall) / median(reference.wall),
        median(path.cpu) / median(reference.cpu));
    std::printf("%-44s %6.0f MB = %.2fx the reply   (goal at most 2x)\n", "peak memory of the path, body included", peak - beforeBody,
        (peak - beforeBody) / replyMb);
    std::printf("%-44s %6.0f MB = %.2fx the reply\n", "  the same for the reference", referencePeak, referencePeak / replyMb);
    std::printf("%-44s %6.0f MB = %.2fx the reply\n", "  the records alone", records, records / replyMb);
    std::printf("%-44s %6.0f MB = %.2fx the reply\n", "  the body and the records together", replyMb + records, 1 + records / replyMb);
    std::printf("%-44s %+6.0f MB from before the body arrived\n", "resident once the records are freed", after - beforeBody);
    std::printf("%-44s %6.1f ms longest, %.1f ms median of runs   (goal at most 50 ms)\n", "main-loop timer gap while decoding",
        *std::max_element(gaps.begin(), gaps.end()), median(gaps));

    std::printf("\nsave benchmark (unchanged):\n%s", runSibling("kv_bench_database_save", nullptr).c_str());
    std::string frames = runSibling("kv_bench_frames", "20");
    auto launch = frames.find("launch to first frame");
    std::printf("\n%s", launch == std::string::npos ? "the launch benchmark printed nothing\n" : frames.substr(launch).c_str());
    return 0;
}

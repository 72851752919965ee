// What a change of the user's settings costs the thread that makes it, against what writing the
// file costs its writer. The settings are a generous client's: the server addresses, 20 remembered
// logins and the sync marks of 20 clients, as the sync sets them (set, then synchronize()). The
// calling thread's share is the median of many changes, with the fastest and slowest beside it;
// the goal is one twentieth of a 16.7 ms frame, since that thread draws frames. The write (temporary
// file, fsync, rename) is timed the same way through flush(), in the folder given (default: a
// fresh one under the temporary folder), to show what no frame waits for any more.
//   build/bin/kv_bench_defaults [folder]
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr double kFrame = 1.0 / 60;
constexpr double kGoal = kFrame / 20;
constexpr int kChanges = 2000;
constexpr int kWrites = 50;
constexpr int kClients = 20;
constexpr int kLogins = 20;

struct Spread {
    double median, fastest, slowest;
};

Spread spreadOf(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return {times[times.size() / 2], times.front(), times.back()};
}

template <class Work>
double secondsOf(Work work)
{
    auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void fill(core::UserDefaults& defaults)
{
    for (const char* prefix : {"", "Image"}) {
        std::string p = prefix;
        defaults.set(p + "IP", "sales.example.test");
        defaults.set(p + "Port", 48080);
        defaults.set(p + "Path", "/KalvoriaSaas/");
        defaults.set(p + "Scheme", "https");
    }
    defaults.set("language", 1);
    defaults.set("App_version", "1.0.3");
    defaults.set("UpdateVersionSign", core::Date::fromSecondsSince1970(1365142028.25));
    core::Value::Array logins;
    for (int i = 0; i < kLogins; ++i) {
        logins.push_back(core::Value::Dictionary {{"Input_UserID", "representative-" + std::to_string(i)},
            {"Input_ClientID", "client-" + std::to_string(i % kClients)}, {"Input_DeviceID", std::string(32, 'a' + i % 26)},
            {"Input_AutoLogin", i == 0 ? "YES" : "NO"}});
    }
    defaults.set("Login_Info_Array", logins);
    for (int i = 0; i < kClients; ++i) {
        std::string client = "client-" + std::to_string(i);
        for (const char* mark : {"-ProductSynced", "-FileSynced", "-CustomerSynced"})
            defaults.set(client + mark, "synced");
        defaults.set(client + "-lastsync", "10:42 05/06/13");
        defaults.set("account_" + client + "_showAllCustomer", true);
        defaults.set(client + "-running", false);
    }
}

}

int main(int argc, char** argv)
{
    std::filesystem::path folder = argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::temp_directory_path();
    folder /= "kv-bench-defaults-" + std::to_string(::getpid());
    auto file = folder / core::UserDefaults::kFileName;
    core::NotificationCenter center;
    std::vector<double> calls, writes;
    {
        core::UserDefaults defaults(file, center);
        fill(defaults);
        if (!defaults.flush()) {
            std::fprintf(stderr, "%s could not be written\n", file.c_str());
            return 1;
        }
        for (int i = 0; i < kChanges; ++i) {
            calls.push_back(secondsOf([&] {
                defaults.set("client-" + std::to_string(i % kClients) + "-lastsync", "10:" + std::to_string(i % 60) + " 05/06/13");
                (void)defaults.synchronize();
            }));
        }
        (void)defaults.flush();
        for (int i = 0; i < kWrites; ++i) {
            defaults.set("client-0-lastsync", std::to_string(i));
            writes.push_back(secondsOf([&] { (void)defaults.flush(); }));
        }
    }
    auto size = std::filesystem::file_size(file);
    (void)core::FileManager::removeAll(folder);

    Spread call = spreadOf(calls), write = spreadOf(writes);
    std::printf("settings of %d clients and %d remembered logins: a file of %.1f KB\n", kClients, kLogins, size / 1024.0);
    std::printf("  set + synchronize on the calling thread: median %.1f us (%.1f-%.1f, %d changes); goal at most %.0f us %s\n",
                call.median * 1e6, call.fastest * 1e6, call.slowest * 1e6, kChanges, kGoal * 1e6, call.median <= kGoal ? "met" : "NOT MET");
    std::printf("  the file's write on its writer: median %.2f ms (%.2f-%.2f, %d writes), %.2f frames\n", write.median * 1e3,
                write.fastest * 1e3, write.slowest * 1e3, kWrites, write.median / kFrame);
    return 0;
}

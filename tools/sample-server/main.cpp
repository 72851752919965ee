// Runs the stand-in server until interrupted: kv-sample-server [--message-port N] [--file-port N]
// [--host H] [--products N] [--customers N] [--images N] [--status-207 KEY[=MESSAGE]]. --products,
// --customers and --images grow the sample client (see SampleData::grow; --images 0 leaves the
// files out). --status-207 answers every request of KEY with status "207" and MESSAGE (the
// locked-device refusal); KEY is a method name ("login", "syncDataFinished"), a table request
// "syncData:product" / "syncData:file" / "syncData:customer" or an upload "syncData:orders" /
// "syncData:customers"; it may be given more than once. --reply-delay SECONDS holds every reply
// back that long (a slow server). --data-updated, --skin-updated and --sync-all set the login
// reply's "dataUpdated", "skinUpdated" and "syncAll" flags (1 and 1 and 0 by default). Prints the two addresses it listens on, then one line per
// request ("message HEAD METHOD [TYPE]", "file PATH") and one per refused request.
#include "tools/sample-server/SampleServer.h"

#include <csignal>
#include <string>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {
volatile std::sig_atomic_t g_stop = 0;
constexpr const char* kLockedMessage = "This device is locked for the account";
}

int main(int argc, char** argv)
{
    sample::SampleServer::Options options;
    int products = 0, customers = 0, images = 40;
    std::vector<std::pair<std::string, sample::Fault>> refusals;
    double replyDelay = 0;
    const sample::Client flags;
    bool dataUpdated = flags.dataUpdated, skinUpdated = flags.skinUpdated, syncAll = flags.syncAll;
    for (int i = 1; i + 1 < argc; i += 2) {
        if (!std::strcmp(argv[i], "--message-port"))
            options.messagePort = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--file-port"))
            options.filePort = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--host"))
            options.host = argv[i + 1];
        else if (!std::strcmp(argv[i], "--products"))
            products = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--customers"))
            customers = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--images"))
            images = std::atoi(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--status-207")) {
            std::string value = argv[i + 1];
            auto equals = value.find('=');
            std::string message = equals == std::string::npos ? kLockedMessage : value.substr(equals + 1);
            refusals.emplace_back(value.substr(0, equals), sample::Fault::withStatus("207", message));
        } else if (!std::strcmp(argv[i], "--reply-delay"))
            replyDelay = std::atof(argv[i + 1]);
        else if (!std::strcmp(argv[i], "--data-updated"))
            dataUpdated = std::atoi(argv[i + 1]) != 0;
        else if (!std::strcmp(argv[i], "--skin-updated"))
            skinUpdated = std::atoi(argv[i + 1]) != 0;
        else if (!std::strcmp(argv[i], "--sync-all"))
            syncAll = std::atoi(argv[i + 1]) != 0;
        else {
            std::fprintf(stderr, "usage: %s [--message-port N] [--file-port N] [--host H] [--products N] [--customers N] [--images N] [--status-207 KEY[=MESSAGE]] [--reply-delay SECONDS] [--data-updated 0|1] [--skin-updated 0|1] [--sync-all 0|1]\n", argv[0]);
            return 2;
        }
    }
    options.logLine = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    options.logEveryRequest = true;
    sample::SampleServer server(options);
    server.setReplyDelay(replyDelay);
    server.setLoginFlags(dataUpdated, skinUpdated, syncAll);
    for (const auto& [key, fault] : refusals)
        server.setCommandFault(key, fault);
    if (products > 0 || customers > 0)
        server.data().grow(products, customers, images);
    if (!server.start()) {
        std::fprintf(stderr, "cannot listen on %s\n", options.host.c_str());
        return 1;
    }
    std::printf("message server http://%s:%d/%s/\nfile server    http://%s:%d/%s/\naccount rep1 / secret, client %s\n",
        options.host.c_str(), server.messagePort(), options.messageSite.c_str(),
        options.host.c_str(), server.filePort(), options.fileSite.c_str(), sample::SampleData::kClientId);
    std::fflush(stdout);
    std::signal(SIGINT, [](int) { g_stop = 1; });
    std::signal(SIGTERM, [](int) { g_stop = 1; });
    while (!g_stop)
        pause();
    server.stop();
    return 0;
}

// Runs the stand-in server until interrupted: kv-sample-server [--message-port N] [--file-port N]
// [--host H] [--products N] [--customers N] [--images N] [--status-207 KEY[=MESSAGE]]. --products,
// --customers and --images grow the sample client (see SampleData::grow; --images 0 leaves the
// files out). --status-207 answers every request of KEY with status "207" and MESSAGE (the
// locked-device refusal); KEY is a method name ("login", "syncDataFinished"), a table request
// "syncData:product" / "syncData:file" / "syncData:customer" or an upload "syncData:orders" /
// "syncData:customers"; it may be given more than once. --reply-delay SECONDS holds every reply
// back that long (a slow server). --non-json KEY and --truncated KEY answer every request of KEY
// with a body that is no JSON (a proxy's page) or with its reply cut in half. --data-updated, --skin-updated and --sync-all set the login
// reply's "dataUpdated", "skinUpdated" and "syncAll" flags (1 and 1 and 0 by default). Prints the
// two addresses it listens on, then one line per request ("message HEAD METHOD [TYPE]", "file
// PATH") and one per refused request. --help prints the usage; an unknown argument is refused.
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

const char* const kUsage =
    "usage: %s [--message-port N] [--file-port N] [--host H] [--products N] [--customers N] [--images N]\n"
    "       [--status-207 KEY[=MESSAGE]]... [--non-json KEY]... [--truncated KEY]...\n"
    "       [--reply-delay SECONDS] [--data-updated 0|1]\n"
    "       [--skin-updated 0|1] [--sync-all 0|1]\n"
    "  --message-port N  port of the message server (0 or none: a free one)\n"
    "  --file-port N     port of the file server (0 or none: a free one)\n"
    "  --host H          loopback address to listen on (default 127.0.0.1)\n"
    "  --products N      add N generated products\n"
    "  --customers N     add N generated customers\n"
    "  --images N        draw the generated products' images from N pictures (0: no files)\n"
    "  --status-207 KEY[=MESSAGE]\n"
    "                    answer every request of KEY with status 207 and MESSAGE; KEY is a method\n"
    "                    (login, syncDataFinished), a table request (syncData:product, syncData:file,\n"
    "                    syncData:customer) or an upload (syncData:orders, syncData:customers)\n"
    "  --non-json KEY    answer every request of KEY with a page that is not JSON\n"
    "  --truncated KEY   answer every request of KEY with its reply cut in half\n"
    "  --reply-delay SECONDS\n"
    "                    hold every reply back that long (a slow server)\n"
    "  --data-updated 0|1, --skin-updated 0|1, --sync-all 0|1\n"
    "                    the login reply's \"dataUpdated\", \"skinUpdated\" and \"syncAll\" flags\n"
    "                    (1, 1 and 0 by default)\n"
    "  --help            print this and exit\n";

int refuse(const char* program, const char* reason, const char* argument)
{
    std::fprintf(stderr, "%s: %s %s\n", program, reason, argument);
    std::fprintf(stderr, kUsage, program);
    return 2;
}
}

int main(int argc, char** argv)
{
    sample::SampleServer::Options options;
    int products = 0, customers = 0, images = 40;
    std::vector<std::pair<std::string, sample::Fault>> faults;
    double replyDelay = 0;
    const sample::Client flags;
    bool dataUpdated = flags.dataUpdated, skinUpdated = flags.skinUpdated, syncAll = flags.syncAll;
    for (int i = 1; i < argc; ++i) {
        const char* name = argv[i];
        if (!std::strcmp(name, "--help") || !std::strcmp(name, "-h")) {
            std::printf(kUsage, argv[0]);
            return 0;
        }
        const bool known = !std::strcmp(name, "--message-port") || !std::strcmp(name, "--file-port")
            || !std::strcmp(name, "--host") || !std::strcmp(name, "--products")
            || !std::strcmp(name, "--customers") || !std::strcmp(name, "--images")
            || !std::strcmp(name, "--status-207") || !std::strcmp(name, "--reply-delay")
            || !std::strcmp(name, "--data-updated") || !std::strcmp(name, "--skin-updated")
            || !std::strcmp(name, "--sync-all") || !std::strcmp(name, "--non-json") || !std::strcmp(name, "--truncated");
        if (!known)
            return refuse(argv[0], "unknown argument", name);
        if (i + 1 >= argc)
            return refuse(argv[0], "missing value for", name);
        const char* value = argv[++i];
        if (!std::strcmp(name, "--message-port"))
            options.messagePort = std::atoi(value);
        else if (!std::strcmp(name, "--file-port"))
            options.filePort = std::atoi(value);
        else if (!std::strcmp(name, "--host"))
            options.host = value;
        else if (!std::strcmp(name, "--products"))
            products = std::atoi(value);
        else if (!std::strcmp(name, "--customers"))
            customers = std::atoi(value);
        else if (!std::strcmp(name, "--images"))
            images = std::atoi(value);
        else if (!std::strcmp(name, "--reply-delay"))
            replyDelay = std::atof(value);
        else if (!std::strcmp(name, "--data-updated"))
            dataUpdated = std::atoi(value) != 0;
        else if (!std::strcmp(name, "--skin-updated"))
            skinUpdated = std::atoi(value) != 0;
        else if (!std::strcmp(name, "--sync-all"))
            syncAll = std::atoi(value) != 0;
        else if (!std::strcmp(name, "--non-json"))
            faults.emplace_back(value, sample::Fault::nonJson());
        else if (!std::strcmp(name, "--truncated"))
            faults.emplace_back(value, sample::Fault::truncated());
        else {
            std::string text = value;
            auto equals = text.find('=');
            std::string message = equals == std::string::npos ? kLockedMessage : text.substr(equals + 1);
            faults.emplace_back(text.substr(0, equals), sample::Fault::withStatus("207", message));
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
    for (const auto& [key, fault] : faults)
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

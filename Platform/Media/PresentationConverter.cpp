#include "Platform/Media/PresentationConverter.h"

#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Media/MediaActivity.h"
#include "Platform/Media/PDFDocumentAccess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>

extern char** environ;

namespace media {

namespace fs = std::filesystem;

namespace {

constinit core::SharedInstance<PresentationConverter> g_shared;
std::mutex g_settingsMutex;
std::vector<std::string> g_command = {"soffice"};
double g_timeout = 120;

// Settings of the throwaway profile: macros never run, linked content is never fetched, and no
// update check or first-start wizard runs.
constexpr const char* kProfileSettings = R"(<?xml version="1.0" encoding="UTF-8"?>
<oor:items xmlns:oor="http://openoffice.org/2001/registry" xmlns:xs="http://www.w3.org/2001/XMLSchema" xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance">
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="MacroSecurityLevel" oor:op="fuse"><value>3</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="DisableMacrosExecution" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Security/Scripting"><prop oor:name="BlockUntrustedRefererLinks" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Common/Misc"><prop oor:name="FirstRun" oor:op="fuse"><value>false</value></prop></item>
<item oor:path="/org.openoffice.Setup/Office"><prop oor:name="ooSetupInstCompleted" oor:op="fuse"><value>true</value></prop></item>
<item oor:path="/org.openoffice.Office.Jobs/Jobs/org.openoffice.Office.Jobs:Job['UpdateCheck']/Arguments"><prop oor:name="AutoCheckEnabled" oor:op="fuse"><value>false</value></prop></item>
</oor:items>
)";

fs::path cacheFolder()
{
    return core::Locations::cacheFolder() / "presentations";
}

// Runs the converter, killing its whole process group when it outlives the time-out.
std::string runConverter(const std::vector<std::string>& arguments, const fs::path& log, double limit)
{
    std::vector<std::string> owned(arguments);
    std::vector<char*> argv;
    for (auto& argument : owned)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    pid_t pid = -1;
    int error = posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return std::string("the converter could not start: ") + std::strerror(error);

    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limit);
    int status = 0;
    for (;;) {
        pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid)
            break;
        if (done < 0 && errno != EINTR)
            return "the converter was lost";
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            return "the conversion took too long";
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Helpers the converter left behind in its group go too.
    ::kill(-pid, SIGKILL);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return "the converter failed";
    return {};
}

}

std::shared_ptr<PresentationConverter> PresentationConverter::sharedInstance()
{
    return g_shared.get([] { return std::make_shared<PresentationConverter>(Key{}); });
}

void PresentationConverter::freeInstance()
{
    g_shared.set(nullptr);
}

void PresentationConverter::setCommand(std::vector<std::string> command)
{
    std::lock_guard lock(g_settingsMutex);
    g_command = command.empty() ? std::vector<std::string>{"soffice"} : std::move(command);
}

std::vector<std::string> PresentationConverter::command()
{
    std::lock_guard lock(g_settingsMutex);
    return g_command;
}

void PresentationConverter::setTimeout(double seconds)
{
    std::lock_guard lock(g_settingsMutex);
    g_timeout = seconds > 0 ? seconds : 120;
}

double PresentationConverter::timeout()
{
    std::lock_guard lock(g_settingsMutex);
    return g_timeout;
}

fs::path PresentationConverter::cachedPDF(const fs::path& file)
{
    std::error_code error;
    auto size = fs::file_size(file, error);
    auto time = fs::last_write_time(file, error).time_since_epoch().count();
    std::string key = fs::absolute(file, error).string() + "\n" + std::to_string(size) + "\n" + std::to_string(time);
    return cacheFolder() / (core::Crypto::md5Hex(key) + ".pdf");
}

PresentationConverter::Result PresentationConverter::convertNow(const fs::path& file)
{
    return convertInto(file, cachedPDF(file));
}

PresentationConverter::Result PresentationConverter::convertInto(const fs::path& file, const fs::path& cached)
{
    std::error_code error;
    if (!fs::is_regular_file(file, error))
        return {{}, "the file does not exist", false};
    if (fs::exists(cached, error) && PDFDocumentAccess::isPDFFile(cached))
        return {cached, {}, true};
    if (!core::FileManager::createPrivateFolder(cacheFolder()))
        return {{}, "the cache folder cannot be made", false};

    std::string pattern = (cacheFolder() / "work-XXXXXX").string();
    if (!::mkdtemp(pattern.data()))
        return {{}, "no work folder", false};
    fs::path work = pattern;
    fs::create_directories(work / "profile" / "user", error);
    fs::create_directories(work / "out", error);
    std::ofstream(work / "profile" / "user" / "registrymodifications.xcu") << kProfileSettings;
    // The converter sees the document under a plain name of its own, whatever the file is called.
    fs::path input = work / ("document" + file.extension().string());
    fs::copy_file(file, input, error);
    Result result;
    if (error) {
        result.error = "the file cannot be read";
    } else {
        std::vector<std::string> arguments = command();
        std::string profile = "file://" + (work / "profile").string();
        for (const char* argument : {"--headless", "--invisible", "--nologo", "--norestore", "--nolockcheck", "--nodefault"})
            arguments.emplace_back(argument);
        arguments.push_back("-env:UserInstallation=" + profile);
        arguments.insert(arguments.end(), {"--convert-to", "pdf", "--outdir", (work / "out").string(), input.string()});
        result.error = runConverter(arguments, work / "converter.log", timeout());
        fs::path produced = work / "out" / "document.pdf";
        if (result.error.empty() && !PDFDocumentAccess::open(produced))
            result.error = "the converter made no readable PDF";
        if (result.error.empty()) {
            fs::rename(produced, cached, error);
            if (error)
                result.error = "the PDF cannot be kept";
            else
                result.pdf = cached;
        }
    }
    if (!result.error.empty())
        core::Log::printf("PresentationConverter: %s: %s", file.filename().c_str(), result.error.c_str());
    fs::remove_all(work, error);
    return result;
}

core::CancelToken PresentationConverter::convert(const fs::path& file, Completion completion)
{
    Request request{file, std::move(completion), core::CancelToken()};
    core::CancelToken token = request.token;
    m_waiting.push_back(std::move(request));
    startNext();
    return token;
}

void PresentationConverter::startNext()
{
    if (m_running)
        return;
    while (!m_waiting.empty() && m_waiting.front().token.isCancelled())
        m_waiting.pop_front();
    if (m_waiting.empty())
        return;
    Request request = std::move(m_waiting.front());
    m_waiting.pop_front();
    m_running = true;
    std::weak_ptr<PresentationConverter> weak = sharedInstance();
    auto busy = std::make_shared<MediaActivity::Scope>();
    // The cache key is worked out here: workers keep no digest state of their own.
    (void)core::WorkQueue::shared()->submit(
        [file = request.file, cached = cachedPDF(request.file)] { return convertInto(file, cached); },
        [weak, request, busy](Result result) {
            if (!request.token.isCancelled() && request.completion)
                request.completion(result);
            if (auto converter = weak.lock()) {
                converter->m_running = false;
                converter->startNext();
            }
        });
}

}

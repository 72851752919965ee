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

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <optional>
#include <thread>

extern char** environ;

namespace media {

namespace fs = std::filesystem;

namespace {

constinit core::SharedInstance<PresentationConverter> g_shared;
std::mutex g_settingsMutex;
std::vector<std::string> g_command = {"soffice"};
double g_timeout = 120;

// Settings of the throwaway profile: macros never run, links to other documents are not followed, and
// no update check or first-start wizard runs. That linked content is never fetched is the sandbox's
// doing: the converter has no network at all.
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

// Where the work folder appears inside the sandbox; it is the converter's only writable folder.
constexpr const char* kInside = "/tmp";

// The folders of the installed system, which the converter sees read-only; nothing else of the
// machine (home, Documents, caches, other users' files) is there.
constexpr const char* kSystemFolders[] = {"/usr", "/etc", "/opt", "/var/cache/fontconfig"};
// Usual links into /usr on merged systems; on others they are folders of their own.
constexpr const char* kSystemLinks[] = {"/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32"};

// A program as the shell finds it: a name with "/" as it is, any other along PATH.
std::optional<fs::path> findProgram(const std::string& name)
{
    if (name.empty())
        return std::nullopt;
    if (name.find('/') != std::string::npos)
        return ::access(name.c_str(), X_OK) == 0 ? std::optional<fs::path>(fs::absolute(name)) : std::nullopt;
    const char* path = std::getenv("PATH");
    std::string folders = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    size_t start = 0;
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        fs::path candidate = fs::path(folders.substr(start, end - start).empty() ? "." : folders.substr(start, end - start)) / name;
        if (::access(candidate.c_str(), X_OK) == 0 && !fs::is_directory(candidate))
            return fs::absolute(candidate);
        start = end + 1;
    }
    return std::nullopt;
}

bool isInSystemFolder(const fs::path& file)
{
    std::error_code error;
    fs::path real = fs::canonical(file, error);
    if (error)
        return false;
    for (const char* name : kSystemFolders) {
        fs::path folder(name);
        if (std::mismatch(folder.begin(), folder.end(), real.begin(), real.end()).first == folder.end())
            return true;
    }
    return false;
}

// The converter's command inside a bubblewrap sandbox: no network (a namespace of its own with only
// its own loopback), no other process, no capability, the system folders read-only and the work
// folder as /tmp.
std::vector<std::string> sandboxed(const fs::path& sandbox, const fs::path& work, const fs::path& program,
                                   const std::vector<std::string>& arguments)
{
    // Capabilities go too: started by root, the converter would otherwise keep them inside.
    std::vector<std::string> command = {sandbox.string(), "--unshare-all", "--die-with-parent", "--new-session",
                                        "--cap-drop", "ALL", "--clearenv", "--setenv", "PATH", "/usr/local/bin:/usr/bin:/bin",
                                        "--setenv", "HOME", kInside, "--setenv", "TMPDIR", kInside};
    if (const char* language = std::getenv("LANG"); language && *language)
        command.insert(command.end(), {"--setenv", "LANG", language});
    std::error_code error;
    for (const char* folder : kSystemFolders)
        command.insert(command.end(), {"--ro-bind-try", folder, folder});
    for (const char* link : kSystemLinks) {
        if (fs::is_symlink(link, error))
            command.insert(command.end(), {"--symlink", fs::read_symlink(link, error).string(), link});
        else
            command.insert(command.end(), {"--ro-bind-try", link, link});
    }
    command.insert(command.end(), {"--dev", "/dev", "--proc", "/proc", "--bind", work.string(), kInside});
    // A converter program set up outside the system folders is shown, and only it.
    if (!isInSystemFolder(program))
        command.insert(command.end(), {"--ro-bind", fs::canonical(program, error).string(), program.string()});
    // The sandbox's own root stays unwritable too.
    command.insert(command.end(), {"--remount-ro", "/", "--"});
    command.push_back(program.string());
    command.insert(command.end(), arguments.begin() + 1, arguments.end());
    return command;
}

// The first line the sandbox itself wrote, when it could not set up.
std::string sandboxFailure(const fs::path& log)
{
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("bwrap:", 0) == 0)
            return line;
    }
    return {};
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
    std::string inputName = "document" + file.extension().string();
    fs::copy_file(file, work / inputName, error);
    std::vector<std::string> converter = command();
    std::optional<fs::path> program = findProgram(converter.front());
    std::optional<fs::path> sandbox = findProgram("bwrap");
    Result result;
    if (error) {
        result.error = "the file cannot be read";
    } else if (!program) {
        result.error = std::string("the converter could not start: ") + std::strerror(ENOENT);
    } else if (!sandbox) {
        // Without its sandbox the converter would reach the network and every file of the user.
        result.error = "the converter cannot run without its sandbox (bubblewrap)";
    } else {
        std::string inside = kInside;
        std::vector<std::string> arguments = converter;
        for (const char* argument : {"--headless", "--invisible", "--nologo", "--norestore", "--nolockcheck", "--nodefault"})
            arguments.emplace_back(argument);
        arguments.push_back("-env:UserInstallation=file://" + inside + "/profile");
        arguments.insert(arguments.end(), {"--convert-to", "pdf", "--outdir", inside + "/out", inside + "/" + inputName});
        arguments = sandboxed(*sandbox, work, *program, arguments);
        result.error = runConverter(arguments, work / "converter.log", timeout());
        if (std::string failure = sandboxFailure(work / "converter.log"); !result.error.empty() && !failure.empty())
            result.error = "the converter's sandbox could not start: " + failure;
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

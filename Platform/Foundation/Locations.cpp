/*
 * Works out where the application keeps its data, asking the environment afresh on each call and
 * storing no result. A writable folder comes from the application's own override, else an XDG
 * variable, else a default below the home, and is created on the way out. An empty path means that
 * no home was found; it passes through the creating helpers untouched, so lacksHome() can test for
 * it. The bundle and the helper programs are looked up relative to the running executable, and
 * nothing is created for them.
 */
#include "Platform/Foundation/Locations.h"

#include "Platform/Foundation/AppIdentity.h"
#include "Platform/Foundation/FileManager.h"

#include <pwd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

namespace core {

namespace fs = std::filesystem;

namespace {

std::optional<fs::path> absoluteFromEnvironment(const char* name)
{
    const char* value = std::getenv(name);
    if (!value || !*value)
        return std::nullopt;
    fs::path path(value);
    // Relative XDG values are invalid by the base-directory rules; ignore them the same way here.
    if (!path.is_absolute())
        return std::nullopt;
    return path;
}

// The user's home in the password database.
std::optional<fs::path> passwordDatabaseHome()
{
    long suggested = ::sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf gives -1 when the system names no limit; the buffer then starts at 16384 bytes.
    std::vector<char> buffer(suggested > 0 ? static_cast<size_t>(suggested) : 16384);
    struct passwd entry {};
    struct passwd* found = nullptr;
    int error = 0;
    // ERANGE means the entry did not fit. The buffer doubles up to 1 MiB (from 16384 that is six
    // doublings), and if that is still too small, the error ends the search below.
    while ((error = ::getpwuid_r(::geteuid(), &entry, buffer.data(), buffer.size(), &found)) == ERANGE && buffer.size() < (1u << 20))
        buffer.resize(buffer.size() * 2);
    // A user without an entry is no error: the call returns 0 and leaves found null, so both are
    // tested.
    if (error != 0 || !found || !found->pw_dir)
        return std::nullopt;
    // pw_dir points into buffer, so the text is copied before the buffer goes.
    fs::path home(found->pw_dir);
    if (!home.is_absolute())
        return std::nullopt;
    return home;
}

// <$variable>/<rest>, else <home>/<fallbackBelowHome>/<rest>; empty when the home cannot be found.
fs::path xdgFolder(const char* variable, const char* fallbackBelowHome, const fs::path& rest)
{
    if (auto path = absoluteFromEnvironment(variable))
        return *path / rest;
    auto home = Locations::homeFolder();
    return home ? *home / fallbackBelowHome / rest : fs::path();
}

fs::path ensured(fs::path path)
{
    // Creating an empty path makes no sense, and a failure is ignored because the caller gets the
    // path either way.
    if (!path.empty())
        (void)FileManager::createDirectories(path);
    return path;
}

// The application's data stays away from other users whatever the umask was, also in a folder
// that someone else created first.
fs::path ensuredPrivate(fs::path path)
{
    if (!path.empty())
        (void)FileManager::createPrivateFolder(path);
    return path;
}

std::optional<fs::path> overriddenFolder(const char* suffix)
{
    // The suffix brings its own underscore: prefix "APP" and "_CACHE_DIR" read APP_CACHE_DIR.
    return absoluteFromEnvironment((AppIdentity::current()->environmentPrefix + suffix).c_str());
}

std::string appFolderName()
{
    return AppIdentity::current()->name;
}

}

std::optional<fs::path> Locations::homeFolder()
{
    if (auto home = absoluteFromEnvironment("HOME"))
        return home;
    return passwordDatabaseHome();
}

bool Locations::lacksHome()
{
    // This asks the real accessors, so it also creates the folders it can, and stops at the first
    // empty one.
    return documentsFolder().empty() || defaultsFolder().empty() || cacheFolder().empty();
}

fs::path Locations::documentsFolder()
{
    if (auto path = overriddenFolder("_DOCUMENTS_DIR"))
        return ensuredPrivate(*path);
    // Only this branch adds the application's name; an override is taken as the complete folder.
    return ensuredPrivate(xdgFolder("XDG_DATA_HOME", ".local/share", fs::path(appFolderName()) / "Documents"));
}

fs::path Locations::defaultsFolder()
{
    if (auto path = overriddenFolder("_DEFAULTS_DIR"))
        return ensured(*path);
    return ensured(xdgFolder("XDG_CONFIG_HOME", ".config", appFolderName()));
}

fs::path Locations::cacheFolder()
{
    // Partial downloads live here.
    if (auto configured = overriddenFolder("_CACHE_DIR"))
        return ensuredPrivate(*configured);
    return ensuredPrivate(xdgFolder("XDG_CACHE_HOME", ".cache", appFolderName()));
}

fs::path Locations::bundleFolder()
{
    if (auto path = overriddenFolder("_BUNDLE_DIR"))
        return *path;
    std::error_code ec;
    // The ".." is resolved in the text alone: /opt/x/bin/../bundle becomes /opt/x/bundle.
    fs::path beside = (executableFolder() / ".." / "bundle").lexically_normal();
    // With the error code, a folder that cannot be examined counts as absent instead of throwing.
    if (fs::is_directory(beside, ec))
        return beside;
    return (executableFolder() / ".." / "share" / appFolderName() / "bundle").lexically_normal();
}

fs::path Locations::helperProgram(const std::string& name)
{
    std::error_code ec;
    fs::path beside = executableFolder() / name;
    if (fs::is_regular_file(beside, ec))
        return beside;
    return (executableFolder() / ".." / "libexec" / appFolderName() / name).lexically_normal();
}

fs::path Locations::executableFolder()
{
    std::error_code ec;
    // The kernel's link names the running program whatever the working directory or the way it was
    // started.
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

}

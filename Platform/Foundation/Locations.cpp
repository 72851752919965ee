#include "Platform/Foundation/Locations.h"

#include "Platform/Foundation/FileManager.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <system_error>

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

fs::path homeFolder()
{
    if (auto home = absoluteFromEnvironment("HOME"))
        return *home;
    return fs::temp_directory_path();
}

fs::path xdgFolder(const char* variable, const char* fallbackBelowHome)
{
    if (auto path = absoluteFromEnvironment(variable))
        return *path;
    return homeFolder() / fallbackBelowHome;
}

fs::path ensured(fs::path path)
{
    FileManager::createDirectories(path);
    return path;
}

// The application's data stays away from other users whatever the umask was, also in a folder
// that someone else created first.
fs::path ensuredPrivate(fs::path path)
{
    ensured(path);
    ::chmod(path.c_str(), 0700);
    return path;
}

}

fs::path Locations::documentsFolder()
{
    if (auto path = absoluteFromEnvironment("KALVORIA_DOCUMENTS_DIR"))
        return ensuredPrivate(*path);
    return ensuredPrivate(xdgFolder("XDG_DATA_HOME", ".local/share") / "kalvoria" / "Documents");
}

fs::path Locations::defaultsFolder()
{
    if (auto path = absoluteFromEnvironment("KALVORIA_DEFAULTS_DIR"))
        return ensured(*path);
    return ensured(xdgFolder("XDG_CONFIG_HOME", ".config") / "kalvoria");
}

fs::path Locations::cacheFolder()
{
    if (auto configured = absoluteFromEnvironment("KALVORIA_CACHE_DIR"))
        return ensuredPrivate(*configured);
    return ensuredPrivate(xdgFolder("XDG_CACHE_HOME", ".cache") / "kalvoria");
}

fs::path Locations::bundleFolder()
{
    if (auto path = absoluteFromEnvironment("KALVORIA_BUNDLE_DIR"))
        return *path;
    return (executableFolder() / ".." / "bundle").lexically_normal();
}

fs::path Locations::executableFolder()
{
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        return fs::current_path(ec);
    return exe.parent_path();
}

}

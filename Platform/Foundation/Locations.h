#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace core {

// The application's folders, named by its identity (AppIdentity: name, environment prefix). Each
// is read from the environment on every call, so a test (or an administrator) can point it
// elsewhere:
//   Documents  <PREFIX>_DOCUMENTS_DIR, else $XDG_DATA_HOME/<name>/Documents
//   defaults   <PREFIX>_DEFAULTS_DIR,  else $XDG_CONFIG_HOME/<name>
//   cache      <PREFIX>_CACHE_DIR,     else $XDG_CACHE_HOME/<name> (private: mode 0700)
//   bundle     <PREFIX>_BUNDLE_DIR,    else <executable folder>/../bundle in the build tree, else
//              <executable folder>/../share/<name>/bundle where it is installed (read only)
// The XDG variables fall back to ~/.local/share, ~/.config and ~/.cache, below homeFolder(). The
// first three folders are created when missing; a folder that cannot be created is still
// returned, and the file operations on it then fail. One that lies below a home that cannot be
// found is an empty path (lacksHome()); the application refuses to start then.
class Locations {
public:
    // The user's home: $HOME when it is absolute, else the home that the password database gives
    // the user; none when neither names one.
    static std::optional<std::filesystem::path> homeFolder();
    // Whether one of the first three folders lies below a home that cannot be found.
    static bool lacksHome();
    static std::filesystem::path documentsFolder();
    static std::filesystem::path defaultsFolder();
    static std::filesystem::path cacheFolder();
    static std::filesystem::path bundleFolder();
    static std::filesystem::path executableFolder();
    // A helper program of the application's own, found as the bundle is: beside the program (the
    // build tree), else in <executable folder>/../libexec/<name>/ where it is installed. The
    // path is returned also when no such file exists, so that running it fails with its name.
    static std::filesystem::path helperProgram(const std::string& name);
};

}

#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

// File operations used by the application. Failures are values (false / nullopt); nothing throws.
// Safe to call from any thread: each call touches only the paths it is given.
class FileManager {
public:
    static bool exists(const std::filesystem::path& path);
    static bool isDirectory(const std::filesystem::path& path);
    // Names of the entries of a folder, sorted; empty when it cannot be read.
    static std::vector<std::string> list(const std::filesystem::path& folder);
    // Creates the folder and its missing parents, each private to the user (0700); folders that
    // exist keep their mode. True when a folder stands there afterwards.
    static bool createDirectories(const std::filesystem::path& folder);
    // Opens a regular file for writing (truncated, or appended to), creating it private to the
    // user (0600). A link in its place is never followed: nothing is opened then.
    static std::FILE* openPrivateFile(const std::filesystem::path& file, bool append);
    // Removes a file or a folder with everything in it; true when nothing is left there.
    static bool removeAll(const std::filesystem::path& path);
    // Renames within a file system; fails when the destination exists already.
    static bool move(const std::filesystem::path& from, const std::filesystem::path& to);
    static std::optional<std::uintmax_t> size(const std::filesystem::path& file);
    static std::optional<std::string> read(const std::filesystem::path& file);
    // Writes through a temporary file in the same folder that is flushed and renamed over the
    // destination, so a reader sees the old or the new content, never a part.
    static bool writeAtomically(const std::filesystem::path& file, std::string_view bytes);
};

}

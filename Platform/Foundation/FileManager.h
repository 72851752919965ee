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
    [[nodiscard]] static bool createDirectories(const std::filesystem::path& folder);
    // Creates the folder like createDirectories and makes it private to the user (0700), whatever
    // the umask was or the mode it had.
    [[nodiscard]] static bool createPrivateFolder(const std::filesystem::path& folder);
    // Opens a regular file for writing (truncated, or appended to), creating it private to the
    // user (0600). A link in its place is never followed: nothing is opened then.
    [[nodiscard]] static std::FILE* openPrivateFile(const std::filesystem::path& file, bool append);
    // Removes a file or a folder with everything in it; true when nothing is left there.
    [[nodiscard]] static bool removeAll(const std::filesystem::path& path);
    // Renames within a file system; fails when the destination exists already.
    [[nodiscard]] static bool move(const std::filesystem::path& from, const std::filesystem::path& to);
    // Swaps two entries of one file system in one step (renameat2's RENAME_EXCHANGE): at every
    // instant each name holds one of them. NO, with nothing changed, where the file system or the
    // kernel refuses it.
    [[nodiscard]] static bool exchange(const std::filesystem::path& first, const std::filesystem::path& second);
    // Flushes a file, or a folder's entries (so that a rename in it outlives a power cut), to the
    // disk.
    [[nodiscard]] static bool synchronize(const std::filesystem::path& path);
    [[nodiscard]] static std::optional<std::uintmax_t> size(const std::filesystem::path& file);
    [[nodiscard]] static std::optional<std::string> read(const std::filesystem::path& file);
    // Writes through a temporary file in the same folder that is flushed and renamed over the
    // destination, so a reader sees the old or the new content, never a part. The file keeps the
    // mode of the one it replaces, else is private to the user (0600).
    [[nodiscard]] static bool writeAtomically(const std::filesystem::path& file, std::string_view bytes);
    // Copies a file the same way; the copy is private to the user (0600). Either answers NO with
    // errno telling why.
    [[nodiscard]] static bool copyAtomically(const std::filesystem::path& from, const std::filesystem::path& to);
    // Removes the temporary files that writes of the file (the two above) left beside it when
    // their process was killed midway; nothing else. Only while no other process writes the file.
    static void removeTemporaries(const std::filesystem::path& file);
};

}

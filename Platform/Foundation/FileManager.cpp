/*
 * Wraps file system calls so that failures come back as values. Whole-file writes and copies share
 * one path: a temporary file is made beside the target, filled, given its mode, flushed and
 * renamed over it. The temporary's name follows a fixed form, which the cleanup of leftovers
 * relies on to recognise them. The functions keep no state between calls.
 */
#include "Platform/Foundation/FileManager.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace core {

namespace fs = std::filesystem;

// Looks at the entry itself and not at what a link points to, so a dangling link counts as
// existing. The checks in move and removeAll depend on this.
bool FileManager::exists(const fs::path& path)
{
    std::error_code ec;
    return fs::exists(fs::symlink_status(path, ec));
}

bool FileManager::isDirectory(const fs::path& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

std::vector<std::string> FileManager::list(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    // An error while stepping ends the loop; the names gathered until then are still returned.
    for (; !ec && it != fs::directory_iterator(); it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool FileManager::createDirectories(const fs::path& folder)
{
    std::error_code ec;
    if (fs::is_directory(folder, ec))
        return true;
    fs::path path;
    // For "a/b/c" this tries "a", "a/b", then "a/b/c". EEXIST is passed over, even where a plain
    // file has the name, so the final is_directory decides the answer.
    for (const auto& component : folder) {
        path /= component;
        if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return fs::is_directory(folder, ec);
}

std::FILE* FileManager::openPrivateFile(const fs::path& file, bool append)
{
    int flags = O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | (append ? O_APPEND : O_TRUNC);
    int fd = ::open(file.c_str(), flags, 0600);
    if (fd < 0)
        return nullptr;
    // Checks the descriptor and not the path, so the answer is about the very file that was
    // opened.
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    // From here the stream owns the descriptor, and the caller's fclose closes both; only when
    // fdopen fails must it be closed by hand.
    std::FILE* stream = ::fdopen(fd, append ? "ab" : "wb");
    if (!stream)
        ::close(fd);
    return stream;
}

bool FileManager::removeAll(const fs::path& path)
{
    std::error_code ec;
    fs::remove_all(path, ec);
    // Removing a path that was never there is no error, so it answers true.
    return !ec && !exists(path);
}

bool FileManager::move(const fs::path& from, const fs::path& to)
{
    // A rename would silently replace an existing file, so a taken destination is refused first.
    if (!exists(from) || exists(to))
        return false;
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

bool FileManager::exchange(const fs::path& first, const fs::path& second)
{
    return ::renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0;
}

bool FileManager::synchronize(const fs::path& path)
{
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    bool synced = ::fsync(fd) == 0;
    // The close comes first in the expression so that it runs even when the flush failed.
    return (::close(fd) == 0) && synced;
}

std::optional<std::uintmax_t> FileManager::size(const fs::path& file)
{
    std::error_code ec;
    auto bytes = fs::file_size(file, ec);
    if (ec)
        return std::nullopt;
    return bytes;
}

std::optional<std::string> FileManager::read(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    // The stream's buffer throws on a failed read (EIO, a folder, a process file whose process
    // ended) rather than setting the stream's state.
    try {
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad())
            return std::nullopt;
        return bytes;
    } catch (const std::ios_base::failure&) {
        return std::nullopt;
    }
}

bool FileManager::createPrivateFolder(const fs::path& folder)
{
    // A folder of ours that is already private needs nothing more: one look instead of the
    // creation's and the mode's calls, for paths asked for once per image on screen.
    struct stat status;
    if (::stat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode) && status.st_uid == ::geteuid() && (status.st_mode & 07777) == 0700)
        return true;
    // The umask can strip bits from mkdir's mode, and an existing folder keeps its own, so the
    // mode is set explicitly.
    return createDirectories(folder) && ::chmod(folder.c_str(), 0700) == 0;
}

namespace {

// One write may take only part of the data: if 4096 of 65536 bytes go out, the loop goes on with
// the remaining 61440. A signal that interrupts the call just repeats it.
bool writeAll(int fd, const char* data, size_t left)
{
    while (left > 0) {
        ssize_t written = ::write(fd, data, left);
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool copyAll(int to, const fs::path& from)
{
    int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char buffer[65536];
    bool ok = true;
    while (ok) {
        ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        // Zero means the end of the source and success; a negative count is a read error and fails
        // the copy.
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        ok = writeAll(to, buffer, static_cast<size_t>(got));
    }
    ::close(fd);
    return ok;
}

// A bare name such as "a.txt" has no parent path; "." puts its temporary file in the current
// folder, beside it.
fs::path folderOf(const fs::path& file)
{
    return file.has_parent_path() ? file.parent_path() : fs::path(".");
}

// The temporary file's name: "." + the file's name + "." + mkstemp's six letters and digits.
std::string temporaryPrefix(const fs::path& file)
{
    return "." + file.filename().string() + ".";
}
// Both the creation and the cleanup of temporaries use this length; if they differed, leftovers
// would no longer be recognised.
constexpr size_t kTemporarySuffix = 6;

// The one way a file is replaced: filled through a temporary file beside it, given its mode,
// flushed and renamed over it; on any failure the temporary file goes and the target is untouched.
template<class Fill>
bool replaceThroughTemporary(const fs::path& file, mode_t mode, Fill fill)
{
    // For "/d/a.txt" the pattern is "/d/.a.txt.XXXXXX". It lies in the target's folder because
    // rename cannot cross file systems, and mkstemp writes the chosen characters into the string
    // itself, which then holds the real name.
    std::string pattern = (folderOf(file) / (temporaryPrefix(file) + std::string(kTemporarySuffix, 'X'))).string();
    int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return false;
    bool ok = fill(fd);
    ok = ok && ::fchmod(fd, mode) == 0;
    // Flushing before the rename keeps the target's name from pointing at content that a power cut
    // could still lose. After a failed step the later ones are skipped, except the close, which
    // always runs.
    ok = ok && ::fsync(fd) == 0;
    ok = (::close(fd) == 0) && ok;
    if (ok && ::rename(pattern.c_str(), file.c_str()) == 0)
        return true;
    // The unlink may overwrite errno, which callers read to learn why the write failed.
    int error = errno;
    ::unlink(pattern.c_str());
    errno = error;
    return false;
}

}

bool FileManager::writeAtomically(const fs::path& file, std::string_view bytes)
{
    // A new file stays private, as mkstemp made it: the application's files are; a file being
    // replaced keeps its mode.
    struct stat old {};
    mode_t mode = ::stat(file.c_str(), &old) == 0 ? (old.st_mode & 07777) : 0600;
    return replaceThroughTemporary(file, mode, [&](int fd) { return writeAll(fd, bytes.data(), bytes.size()); });
}

bool FileManager::copyAtomically(const fs::path& from, const fs::path& to)
{
    // The source is opened only inside the fill step, so a missing or unreadable source fails
    // there and leaves the target as it was.
    return replaceThroughTemporary(to, 0600, [&](int fd) { return copyAll(fd, from); });
}

void FileManager::removeTemporaries(const fs::path& file)
{
    std::string prefix = temporaryPrefix(file);
    fs::path folder = folderOf(file);
    for (const auto& name : list(folder)) {
        // For "a.txt" the prefix ".a.txt." has 7 characters, so only names of 13 match, such as
        // ".a.txt.Ab12Cd". The length and character tests spare the temporaries of a file named
        // "a.txt.b", whose names are longer.
        bool temporary = name.size() == prefix.size() + kTemporarySuffix && name.starts_with(prefix)
            && std::all_of(name.begin() + prefix.size(), name.end(), [](char c) {
                   return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
               });
        // lstat does not follow links, so a link or folder with a matching name stays.
        struct stat info {};
        if (temporary && ::lstat((folder / name).c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink((folder / name).c_str());
    }
}

}

#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace core {

// An advisory lock (flock) on a file or on a folder itself, held while the object lives. The
// kernel drops it when the process ends, however it ends, so a crash never leaves it behind.
// A file lock is exclusive: another process, and another FileLock of this one, cannot take it
// meanwhile; the holder's process id is written into the file, so that whoever is refused can say
// who holds it. A folder lock is shared or exclusive and writes nothing.
//
// Rules:
// - Nothing is opened through a symbolic link, and only what is what it should be is locked: a
//   lock file that is a link, no regular file, or a second name of another file (a hard link),
//   and a folder that is a link or no folder are refused, and nothing is written to them.
// - A refusal says why; when another holder has the lock it names that holder where it can.
class FileLock {
    struct Key { };

public:
    struct Refusal {
        // True when another holder has the lock; false when it could not be opened or checked.
        bool heldElsewhere = false;
        // The holder's process id, when it could be learnt.
        std::optional<long> holder;
        std::string reason;
    };
    enum class Mode { Shared, Exclusive };

    // The lock, or none with why in refusal (when given). Creates the file (0600) when missing.
    static std::unique_ptr<FileLock> tryLock(const std::filesystem::path& file, Refusal* refusal = nullptr);
    // A lock on the folder, which must exist; none with why in refusal (when given).
    static std::unique_ptr<FileLock> tryLockFolder(const std::filesystem::path& folder, Mode mode, Refusal* refusal = nullptr);
    FileLock(Key, std::filesystem::path path, int descriptor);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
    int m_descriptor = -1;
};

}

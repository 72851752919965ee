#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace core {

// An exclusive advisory lock (flock) on a file, held while the object lives. The kernel drops it
// when the process ends, however it ends, so a crash never leaves it behind. Another process, and
// another FileLock of this one, cannot take it meanwhile. The holder's process id is written into
// the file, so that whoever is refused can say who holds it.
class FileLock {
    struct Key { };

public:
    struct Refusal {
        // True when another holder has the lock; false when the file could not be opened.
        bool heldElsewhere = false;
        // The process id written by the holder, when it could be read.
        std::optional<long> holder;
        std::string reason;
    };

    // The lock, or none with why in refusal (when given). Creates the file (0600) when missing.
    static std::unique_ptr<FileLock> tryLock(const std::filesystem::path& file, Refusal* refusal = nullptr);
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

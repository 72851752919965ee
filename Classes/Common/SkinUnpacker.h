#pragma once

#include <cstdint>
#include <filesystem>

// Unpacks a client's skin archive into its "SkinImages" folder without trusting the archive.
//
// Only entries under the top-level folder "SkinImages/" are written; entries with an absolute
// path, a drive letter, a backslash, an empty, "." or ".." component, and links are skipped. The
// entry count and the bytes written are capped. Everything goes into a fresh temporary folder
// beside the destination, which is renamed to "SkinImages" only when the whole archive was read
// without error; a failed unpack leaves nothing behind.
class SkinUnpacker {
public:
    static constexpr const char* kFolderName = "SkinImages";
    static constexpr std::uint64_t kMaxEntries = 4096;
    static constexpr std::uint64_t kMaxTotalBytes = 128ull * 1024 * 1024;

    // Unpacks the archive into <clientFolder>/SkinImages; true when that folder now holds the skin.
    [[nodiscard]] static bool unpack(const std::filesystem::path& archive, const std::filesystem::path& clientFolder,
                       std::uint64_t maxTotalBytes = kMaxTotalBytes, std::uint64_t maxEntries = kMaxEntries);
};

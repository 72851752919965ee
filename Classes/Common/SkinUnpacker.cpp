/*
 * Reads a zip archive entry by entry and writes the accepted ones under a temporary folder, which
 * takes the final name once the run has succeeded. unpack() creates that folder inside the client
 * folder and hands it with the open archive to Extraction, whose run() walks the entries. For each
 * entry, skinComponents() and isLink() decide whether it is wanted, and writeCurrent() copies its
 * data. The entry and byte counters span the whole run, so an Extraction object serves for one
 * archive only.
 */
#include "Classes/Common/SkinUnpacker.h"

#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathComponent.h"

#include <minizip/unzip.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

struct ZipCloser {
    void operator()(void* file) const { unzClose(file); }
};
using ZipFile = std::unique_ptr<void, ZipCloser>;

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

constexpr unsigned long kUnixHost = 3;

// The components of an entry inside "SkinImages/", or nothing when the entry is to be skipped.
std::optional<std::vector<std::string>> skinComponents(const std::string& name)
{
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos
        || (name.size() >= 2 && name[1] == ':'))
        return std::nullopt;
    std::vector<std::string> components;
    size_t start = 0;
    // A trailing slash ends the loop without adding an empty component: "SkinImages/a/" gives
    // "SkinImages" and "a". A double slash does produce an empty one, which goes through the check
    // below like any other.
    while (start < name.size()) {
        auto slash = name.find('/', start);
        auto end = slash == std::string::npos ? name.size() : slash;
        auto component = name.substr(start, end - start);
        if (!core::isPlainPathComponent(component))
            return std::nullopt;
        components.push_back(component);
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    if (components.empty() || components.front() != SkinUnpacker::kFolderName)
        return std::nullopt;
    // The entry for the top folder itself leaves an empty list. That is a valid result, distinct
    // from nullopt, and extractCurrent() treats it as a folder.
    components.erase(components.begin());
    return components;
}

// The high byte of version names the system that made the entry, and only for Unix do the upper 16
// bits of external_fa hold a file mode. For example, 0xA1FF0000 shifted down is 0xA1FF, whose type
// bits 0xA000 mean a symbolic link.
bool isLink(const unz_file_info64& info)
{
    if ((info.version >> 8) != kUnixHost)
        return false;
    return ((info.external_fa >> 16) & S_IFMT) == S_IFLNK;
}

class Extraction {
public:
    Extraction(unzFile zip, std::filesystem::path root, std::uint64_t maxBytes, std::uint64_t maxEntries)
        : m_zip(zip), m_root(std::move(root)), m_maxBytes(maxBytes), m_maxEntries(maxEntries) { }

    bool run()
    {
        int status = unzGoToFirstFile(m_zip);
        if (status == UNZ_END_OF_LIST_OF_FILE)
            return false;
        while (status == UNZ_OK) {
            // Skipped entries count too, so the cap limits the walk itself. With a limit of 4096,
            // the 4097th entry ends the run.
            if (++m_entries > m_maxEntries) {
                core::Log::write("skin archive: too many entries");
                return false;
            }
            if (!extractCurrent())
                return false;
            status = unzGoToNextFile(m_zip);
        }
        // Any status other than the end of the list means the walk broke off, and an archive in
        // which no entry was accepted does not count as a skin.
        return status == UNZ_END_OF_LIST_OF_FILE && m_foundSkin;
    }

private:
    bool extractCurrent()
    {
        unz_file_info64 info{};
        char name[1024];
        if (unzGetCurrentFileInfo64(m_zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            return false;
        // size_filename is the full length even when the buffer was too short. Names of 1024 bytes
        // or more are therefore passed over, and the run goes on.
        if (info.size_filename >= sizeof name)
            return true;
        std::string entry(name, info.size_filename);
        auto components = skinComponents(entry);
        // Bit 0 of the flags marks an encrypted entry, and no password is available here.
        if (!components || isLink(info) || (info.flag & 1)) {
            core::Log::printf("skin archive: skipped an entry");
            return true;
        }
        m_foundSkin = true;
        std::filesystem::path target = m_root;
        for (const auto& component : *components)
            target /= component;
        bool isFolder = entry.back() == '/';
        if (isFolder || components->empty())
            return core::FileManager::createDirectories(target);
        // An archive may list a file without listing its folder first, so the parent is created
        // here.
        if (!core::FileManager::createDirectories(target.parent_path()))
            return false;
        return writeCurrent(target);
    }

    bool writeCurrent(const std::filesystem::path& target)
    {
        if (unzOpenCurrentFile(m_zip) != UNZ_OK)
            return false;
        std::unique_ptr<std::FILE, FileCloser> out(core::FileManager::openPrivateFile(target, false));
        bool ok = out != nullptr;
        char buffer[64 * 1024];
        while (ok) {
            int read = unzReadCurrentFile(m_zip, buffer, sizeof buffer);
            if (read == 0)
                break;
            if (read < 0) {
                ok = false;
                break;
            }
            // Counts the bytes really unpacked, over all entries, rather than the size an entry
            // declares. The check comes before the write, so what is written never exceeds the
            // limit.
            m_bytes += static_cast<std::uint64_t>(read);
            if (m_bytes > m_maxBytes) {
                core::Log::write("skin archive: too large");
                ok = false;
                break;
            }
            ok = std::fwrite(buffer, 1, static_cast<size_t>(read), out.get()) == static_cast<size_t>(read);
        }
        // Closing checks the entry's CRC, which catches a damaged or truncated entry.
        int closed = unzCloseCurrentFile(m_zip);
        // fclose writes out buffered data, so a full disk may show up only here. release() keeps
        // the deleter from closing the file a second time.
        if (out && std::fclose(out.release()) != 0)
            ok = false;
        return ok && closed == UNZ_OK;
    }

    unzFile m_zip;
    std::filesystem::path m_root;
    std::uint64_t m_maxBytes;
    std::uint64_t m_maxEntries;
    std::uint64_t m_entries = 0;
    std::uint64_t m_bytes = 0;
    bool m_foundSkin = false;
};

std::optional<std::filesystem::path> makeTemporaryFolder(const std::filesystem::path& parent)
{
    // mkdtemp replaces the X's in this string itself, so afterwards it holds the real name. Being
    // beside the destination lets the later move be a plain rename.
    std::string pattern = (parent / ".SkinImages.unpack-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        return std::nullopt;
    return std::filesystem::path(pattern);
}

}

bool SkinUnpacker::unpack(const std::filesystem::path& archive, const std::filesystem::path& clientFolder,
                          std::uint64_t maxTotalBytes, std::uint64_t maxEntries)
{
    auto destination = clientFolder / kFolderName;
    if (core::FileManager::exists(destination))
        return true;
    ZipFile zip(unzOpen64(archive.c_str()));
    if (!zip)
        return false;
    auto temporary = makeTemporaryFolder(clientFolder);
    if (!temporary)
        return false;
    Extraction extraction(zip.get(), *temporary, maxTotalBytes, maxEntries);
    bool ok = extraction.run();
    zip.reset();
    if (ok)
        ok = core::FileManager::move(*temporary, destination);
    if (!ok) {
        // A leftover temporary folder is only clutter: the next unpacking makes a fresh one.
        (void)core::FileManager::removeAll(*temporary);
        // The destination may have appeared since the check at the top, for instance from another
        // unpacking. The skin is then there, and that counts as success.
        return core::FileManager::exists(destination);
    }
    return true;
}

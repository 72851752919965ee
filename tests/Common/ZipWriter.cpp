/*
 * Builds a zip archive through minizip, one deflated member per entry in the given order.
 */
#include "tests/Common/ZipWriter.h"

#include <minizip/zip.h>
#include <zlib.h>

#include <sys/stat.h>

bool writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries)
{
    zipFile zip = zipOpen64(file.c_str(), APPEND_STATUS_CREATE);
    if (!zip)
        return false;
    bool ok = true;
    for (const auto& entry : entries) {
        zip_fileinfo info{};
        // The file type and permissions go into the upper 16 bits of the external attributes:
        // 0120777 for a link, 0100644 for a plain file.
        unsigned long mode = entry.symlink ? (S_IFLNK | 0777) : (S_IFREG | 0644);
        info.external_fa = mode << 16;
        // The high byte, 3, names Unix as the host, so that readers interpret those bits as a Unix
        // mode.
        constexpr unsigned long kMadeOnUnix = 3ul << 8 | 20;
        ok = ok && zipOpenNewFileInZip4(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                        Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                        nullptr, 0, kMadeOnUnix, 0) == ZIP_OK;
        ok = ok && zipWriteInFileInZip(zip, entry.content.data(), static_cast<unsigned>(entry.content.size())) == ZIP_OK;
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    // zipClose stands first so that the handle is released even when an entry failed.
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

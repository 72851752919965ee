/*
 * Asks GIO for a file's MIME type by name alone, by content alone and by both together. ofFile()
 * gathers the three guesses, isExecutableType() judges each against a fixed list of runnable
 * types, and one match is enough to mark the file.
 */
#include "Platform/Services/ContentType.h"

#include <gio/gio.h>

#include <array>
#include <fstream>
#include <vector>

namespace services {

namespace {

std::string guess(const char* name, const std::vector<char>& data)
{
    gboolean uncertain = FALSE;
    gchar* type = g_content_type_guess(name, data.empty() ? nullptr : reinterpret_cast<const guchar*>(data.data()),
                                       data.size(), &uncertain);
    // The returned string belongs to the caller, so it is copied before g_free(); a null answer
    // becomes an empty type, which isExecutableType() treats as not runnable.
    std::string result = type ? type : "";
    g_free(type);
    return result;
}

}

bool ContentType::isExecutableType(const std::string& type)
{
    // GIO's own g_content_type_can_be_executable() also says yes to every text/plain file.
    static constexpr std::array kRunnable = {
        "application/x-executable",
        "application/x-pie-executable",
        "application/x-sharedlib",
        "application/x-object",
        "application/x-shellscript",
        "application/x-desktop",
        "application/x-ms-dos-executable",
        "application/x-msdownload",
        "application/vnd.microsoft.portable-executable",
        "application/x-java-archive",
        "text/x-python",
        "text/x-python3",
        "application/x-perl",
        "application/x-ruby",
    };
    if (type.empty())
        return false;
    for (const char* runnable : kRunnable) {
        // This also matches descendants in the MIME database, so a type derived from a listed one
        // counts as runnable.
        if (g_content_type_is_a(type.c_str(), runnable))
            return true;
    }
    return false;
}

ContentType ContentType::ofFile(const std::filesystem::path& path)
{
    std::vector<char> head(4096);
    std::ifstream in(path, std::ios::binary);
    in.read(head.data(), std::streamsize(head.size()));
    // A 100-byte file leaves 100 bytes here; an empty or unopenable one leaves none, and guess()
    // then passes a null pointer with size 0.
    head.resize(size_t(in.gcount()));

    std::string name = path.filename().string();
    std::string byName = guess(name.c_str(), {});
    std::string byContent = guess(nullptr, head);
    ContentType result;
    result.type = guess(name.c_str(), head);
    result.executable = isExecutableType(byName) || isExecutableType(byContent) || isExecutableType(result.type);
    return result;
}

}

#pragma once

#include <filesystem>
#include <string>

namespace services {

// What a file is, as the desktop's MIME database tells it from the name and from the first bytes.
struct ContentType {
    // The type from name and content together (GIO's guess), e.g. "application/pdf".
    std::string type;
    // Either guess (by name alone or by content alone) is a program or something the desktop would
    // run: a binary, a script, a desktop entry, a library. Such a file is never handed on.
    bool executable = false;

    static ContentType ofFile(const std::filesystem::path& path);
    // Whether a MIME type is, or is a kind of, one that runs code.
    static bool isExecutableType(const std::string& type);
};

}

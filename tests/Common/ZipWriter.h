#pragma once

#include <filesystem>
#include <string>
#include <vector>

// Writes zip archives for tests, hostile ones included.
struct ZipEntry {
    std::string name;
    std::string content;
    bool symlink = false;
};

bool writeZip(const std::filesystem::path& file, const std::vector<ZipEntry>& entries);

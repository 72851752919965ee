#pragma once

#include "Platform/Graphics/Rect.h"

#include <filesystem>
#include <string>
#include <string_view>

// How a library document that is on the device and current opens, decided from its type, its
// extension and its size against the device's limit. The grid gives PDFs no size test; the
// related-files pop-up tests every type's size first.
namespace library {

enum class OpenAction { Video, PagedPdf, Presentation, HandOver };
enum class Opener { Grid, RelatedFiles };

struct OpenDecision {
    OpenAction action;
    // The alert shown when no application takes a handed-over file.
    std::string alertKey;

    bool operator==(const OpenDecision&) const = default;
};

OpenDecision decideOpen(const std::string& type, const std::filesystem::path& path, std::string_view machine, Opener opener);

}

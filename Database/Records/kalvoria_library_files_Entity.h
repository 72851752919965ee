#pragma once

#include <optional>
#include <string>

// A document of the sales library (PDF, video, presentation); copying copies every field.
struct kalvoria_library_files_Entity {
    int id = 0;
    std::optional<std::string> title;
    std::optional<std::string> file_name;
    int category = 0;
    // "PDF", "VEDIO" or another kind.
    std::optional<std::string> type;
    // "yyyy-MM-dd HH:mm:ss".
    std::optional<std::string> date;
    std::optional<std::string> description;
    int ordering = 0;
    int published = 0;
    std::optional<std::string> cover_image;
    // A text and a duration joined by ",".
    std::optional<std::string> info;

    // The part of info before its first ",", all of it when there is none.
    std::string infoShow() const;
    // The part of info after its first ","; empty when there is none or it is under 2 characters.
    std::string duration() const;
};

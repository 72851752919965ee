/*
 * Splits a library file's info at its first comma, so that "Intro,03:25" gives "Intro" and the
 * duration "03:25".
 */
#include "Database/Records/kalvoria_library_files_Entity.h"

std::string kalvoria_library_files_Entity::infoShow() const
{
    if (!info || info->empty())
        return {};
    return info->substr(0, info->find(','));
}

std::string kalvoria_library_files_Entity::duration() const
{
    if (!info || info->empty())
        return {};
    auto comma = info->find(',');
    if (comma == std::string::npos || info->size() - comma - 1 < 2)
        return {};
    return info->substr(comma + 1);
}

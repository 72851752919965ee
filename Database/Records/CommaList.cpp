/*
 * Cuts a text at its commas, leaving spaces in the pieces.
 */
#include "Database/Records/CommaList.h"

namespace comma_list {

std::vector<std::string> split(const std::string& text)
{
    std::vector<std::string> pieces;
    std::string::size_type start = 0;
    while (true) {
        auto comma = text.find(',', start);
        pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return pieces;
        // After a trailing comma start equals the text's length, where substr() still gives an
        // empty piece: "a," makes two.
        start = comma + 1;
    }
}

}

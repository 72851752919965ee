#include "Database/Records/kalvoria_product_Entity.h"

std::string kalvoria_product_Entity::attributesShow() const
{
    std::string shown;
    if (!attributes || attributes->empty())
        return shown;
    std::string::size_type start = 0;
    while (true) {
        auto comma = attributes->find(',', start);
        shown.append(*attributes, start, comma == std::string::npos ? std::string::npos : comma - start);
        shown += '\n';
        if (comma == std::string::npos)
            return shown;
        start = comma + 1;
    }
}

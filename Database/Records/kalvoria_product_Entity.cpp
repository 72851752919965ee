/*
 * Turns the comma-joined attribute text into display lines, "Color:Red,Size:L" giving two, the
 * last one ended as well.
 */
#include "Database/Records/kalvoria_product_Entity.h"

#include "Database/Records/CommaList.h"

std::string kalvoria_product_Entity::attributesShow() const
{
    std::string shown;
    if (!attributes || attributes->empty())
        return shown;
    for (const auto& pair : comma_list::split(*attributes)) {
        shown += pair;
        shown += '\n';
    }
    return shown;
}

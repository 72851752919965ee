#pragma once

#include "Database/Records/RecordList.h"
#include "Database/Records/kalvoria_product_Entity.h"

#include <map>
#include <string>

// Payloads of the catalogue's named notifications. The others carry an int ("displayFourColumn":
// a category id, "SORT_PRODUCT": the sort row), a text ("detailOnClickTagListener",
// "didSelectToFromNotification": a tag name) or nothing.
namespace catalog {

// "refushRightData": a tag's name and its products.
using TagProducts = std::map<std::string, RecordList<kalvoria_product_Entity>>;

// "setCatalogLayOut": open the product at index with products as the browse list.
struct LayOutRequest {
    int index = 0;
    RecordList<kalvoria_product_Entity> products;
};

}

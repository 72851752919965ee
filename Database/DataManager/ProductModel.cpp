#include "Database/DataManager/ProductModel.h"

#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/StoreSession.h"
#include "Platform/Foundation/TextCase.h"

#include <vector>

namespace {

std::vector<std::string> splitAtCommas(const std::string& text)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (true) {
        auto comma = text.find(',', start);
        parts.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            return parts;
        start = comma + 1;
    }
}

RecordList<kalvoria_product_Entity> readProducts(const std::shared_ptr<DataBaseResultSet>& rows)
{
    RecordList<kalvoria_product_Entity> products;
    std::string clientID = StoreSession::current().clientID;
    while (rows && rows->next())
        products.push_back(ProductModel::readProduct(*rows, clientID));
    return products;
}

}

std::optional<std::string> ProductModel::shownSku(std::optional<std::string> sku, int productId, const std::string& clientID)
{
    if (sku && *sku == clientID + "_" + std::to_string(productId))
        return std::string();
    return sku;
}

template <class Product>
std::shared_ptr<Product> ProductModel::readProduct(const DataBaseResultSet& row, const std::string& clientID)
{
    auto product = std::make_shared<Product>();
    product->product_id = row.intForColumn("product_id");
    product->product_sku = shownSku(row.stringForColumn("product_sku"), product->product_id, clientID);
    product->product_name = row.stringForColumn("product_name");
    product->product_s_desc = row.stringForColumn("product_s_desc");
    product->product_l_desc = row.stringForColumn("product_l_desc");
    product->product_publish = row.intForColumn("product_publish");
    product->product_ordering = row.intForColumn("product_ordering");
    product->product_stock = row.intForColumn("product_stock");
    product->product_sale = row.intForColumn("product_sale");
    product->product_buy = row.intForColumn("product_buy");
    product->product_tags = row.stringForColumn("product_tags");
    product->product_c_date = row.dateForColumn("product_c_date");
    product->product_m_date = row.dateForColumn("product_m_date");
    return product;
}

template std::shared_ptr<kalvoria_product_Entity> ProductModel::readProduct<kalvoria_product_Entity>(const DataBaseResultSet&, const std::string&);

bool ProductModel::updateVersion()
{
    if (auto db = checkedDatabase()) {
        db->executeUpdate("ALTER TABLE kalvoria_product_attribute ADD selection_list TEXT");
        db->executeUpdate(kCreateTagTable);
        db->executeUpdate(kCreateTagLinkTable);
    }
    moveDataForUpdate();
    return true;
}

RecordList<kalvoria_product_Entity> ProductModel::getAllProducts()
{
    auto db = database();
    if (!db)
        return {};
    return readProducts(db->executeQuery("select * from kalvoria_product where product_publish = 1"));
}

void ProductModel::moveDataForUpdate()
{
    auto db = database();
    if (!db)
        return;
    auto products = getAllProducts();
    std::vector<std::vector<std::string>> tagNames;
    tagNames.reserve(products.size());
    for (const auto& product : products)
        tagNames.push_back(product->product_tags ? splitAtCommas(*product->product_tags) : std::vector<std::string> {});

    if (!db->beginTransaction())
        return;
    for (const auto& names : tagNames) {
        for (const auto& name : names) {
            if (!name.empty())
                db->executeUpdate("insert or replace into kalvoria_product_tag (tag_name) values (?)", {name});
        }
    }
    if (!db->commit())
        return;

    // A product belongs to a tag when one of its tag names is the tag's name, in any letter case.
    std::vector<std::vector<std::string>> lowerNames;
    lowerNames.reserve(tagNames.size());
    for (const auto& names : tagNames) {
        std::vector<std::string> lowered;
        for (const auto& name : names)
            lowered.push_back(core::lowerCased(name));
        lowerNames.push_back(std::move(lowered));
    }
    RecordList<kalvoria_product_related_tag_Entity> links;
    auto tags = db->executeQuery("select tag_id, tag_name from kalvoria_product_tag");
    while (tags && tags->next()) {
        std::string tagName = core::lowerCased(tags->stringForColumn("tag_name").value_or(""));
        if (tagName.empty())
            continue;
        int tagId = tags->intForColumn("tag_id");
        for (std::size_t i = 0; i < products.size(); ++i) {
            for (const auto& name : lowerNames[i]) {
                if (name == tagName) {
                    auto link = std::make_shared<kalvoria_product_related_tag_Entity>();
                    link->product_id = products[i]->product_id;
                    link->tag_id = tagId;
                    links.push_back(link);
                    break;
                }
            }
        }
    }
    if (tags)
        tags->close();
    saveToDatabaseProductRelatedTag(links);
}

bool ProductModel::saveToDatabaseProductRelatedTag(const std::optional<RecordList<kalvoria_product_related_tag_Entity>>& links)
{
    if (!links)
        return false;
    auto db = database();
    if (!db || !db->beginTransaction())
        return false;
    db->executeUpdate("delete from kalvoria_product_related_tag");
    for (const auto& link : *links) {
        if (link)
            db->executeUpdate("insert or replace into kalvoria_product_related_tag (tag_id, product_id) values (?, ?)", {link->tag_id, link->product_id});
    }
    return db->commit();
}

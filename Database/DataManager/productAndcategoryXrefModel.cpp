/*
 * Indexes the link table by product and by category, and stores a batch of links by deleting the
 * old rows of each product it names before writing the new ones. Products that the batch does not
 * name keep their links.
 */
#include "Database/DataManager/productAndcategoryXrefModel.h"

#include <set>

bool productAndcategoryXrefModel::updateVersion()
{
    auto db = checkedDatabase();
    // IF NOT EXISTS lets this run again on a file that has the indexes; a failed first statement
    // skips the second.
    return db && db->executeUpdate("CREATE INDEX IF NOT EXISTS kalvoria_product_category_xref_product ON kalvoria_product_category_xref (product_id)")
        && db->executeUpdate("CREATE INDEX IF NOT EXISTS kalvoria_product_category_xref_category ON kalvoria_product_category_xref (category_id)");
}

bool productAndcategoryXrefModel::saveToDatabasePxrefC(const std::optional<RecordList<kalvoria_product_category_xref_Entity>>& links)
{
    // No list is a failure, whereas an empty list names no product and so deletes nothing.
    if (!links)
        return false;
    // A product's links are replaced as a whole: first every product of the batch loses its old
    // links, then the new ones are written.
    auto clear = [&links](DataBaseConnection& db) {
        std::set<int> products;
        for (const auto& link : *links) {
            // The set lets a product's first link alone issue the delete: links of products 5, 5
            // and 7 make two deletes.
            if (link && products.insert(link->product_id).second
                && !db.executeUpdate("delete from kalvoria_product_category_xref where product_id = ?", {link->product_id}))
                return false;
        }
        return true;
    };
    return replaceAll(*links, clear, [](DataBaseConnection& db, const kalvoria_product_category_xref_Entity& link) {
        return db.executeUpdate("insert or replace into kalvoria_product_category_xref (category_id, product_id) values (?, ?)", {link.category_id, link.product_id});
    });
}

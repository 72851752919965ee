/*
 * Keeps the links between products and library files, and reads a product's files through the SKU
 * that both sides share. A save replaces the whole link table, so its list has to be complete.
 */
#include "Database/DataManager/ProductMaterialModel.h"

#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/LibraryFilesModel.h"

bool ProductMaterialModel::updateVersion()
{
    auto db = checkedDatabase();
    if (!db || !db->executeUpdate(kCreateTable))
        return false;
    // kCreateTable has no product_id, so the column is added after the table is there.
    return addColumnIfMissing(*db, "kalvoria_product_related_file", "product_id", "integer");
}

RecordList<kalvoria_library_files_Entity> ProductMaterialModel::getProductRelatedFilesByProductId(int productId)
{
    auto db = database();
    if (!db)
        return {};
    // An unknown product or one without a SKU compares with NULL and finds nothing. A file linked
    // twice is listed once.
    return LibraryFilesModel::readFiles(db->executeQuery(
        "select * from kalvoria_library_files where published = 1 and id in (select r.file_id from kalvoria_product_related_file r "
        "where r.product_sku = (select p.product_sku from kalvoria_product p where p.product_id = ? limit 1)) order by title",
        {productId}));
}

bool ProductMaterialModel::saveToDatabaseProductRelatedFile(const std::optional<RecordList<kalvoria_product_related_files_Entity>>& links)
{
    // Replacing with an empty list would delete every stored link.
    if (!links || links->empty())
        return false;
    return replaceAll(*links, "delete from kalvoria_product_related_file", [](DataBaseConnection& db, const kalvoria_product_related_files_Entity& link) {
        return db.executeUpdate("insert into kalvoria_product_related_file (file_id, product_sku, product_id) values (?, ?, ?)", {link.file_id, link.product_sku, link.product_id});
    });
}

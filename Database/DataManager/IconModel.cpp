/*
 * Reads the icon names from kalvoria_icon and stores batches of icon rows there.
 */
#include "Database/DataManager/IconModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

std::vector<std::string> IconModel::getAllIconAddress()
{
    std::vector<std::string> names;
    auto db = database();
    if (!db)
        return names;
    // A read that breaks off midway drops the names gathered so far, so an empty list can mean
    // failure as well as no icons.
    if (!forEachRow(db->executeQuery("select name from kalvoria_icon"), [&](DataBaseResultSet& row) { names.push_back(row.stringForColumn("name").value_or("")); }))
        names.clear();
    return names;
}

bool IconModel::saveToDatabaseIcon(const std::optional<RecordList<kalvoria_icon_Entity>>& icons)
{
    return saveBatch(icons, [](DataBaseConnection& db, const kalvoria_icon_Entity& i) {
        // On a key conflict the old row is replaced whole, not merged.
        return db.executeUpdate("insert or replace into kalvoria_icon (id, title, name, width, height, description, category, publish) values (?, ?, ?, ?, ?, ?, ?, ?)",
            {i._id, i.title, i.name, i.width, i.height, i.description, i.category, i.publish});
    });
}

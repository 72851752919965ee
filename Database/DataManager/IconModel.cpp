#include "Database/DataManager/IconModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

std::vector<std::string> IconModel::getAllIconAddress()
{
    std::vector<std::string> names;
    auto db = database();
    if (!db)
        return names;
    auto rows = db->executeQuery("select name from kalvoria_icon");
    while (rows && rows->next())
        names.push_back(rows->stringForColumn("name").value_or(""));
    return names;
}

bool IconModel::saveToDatabaseIcon(const std::optional<RecordList<kalvoria_icon_Entity>>& icons)
{
    return saveBatch(icons, [](DataBaseConnection& db, const kalvoria_icon_Entity& i) {
        db.executeUpdate("insert or replace into kalvoria_icon (id, title, name, width, height, description, category, publish) values (?, ?, ?, ?, ?, ?, ?, ?)",
            {i._id, i.title, i.name, i.width, i.height, i.description, i.category, i.publish});
    });
}

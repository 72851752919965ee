/*
 * Writes configuration rows in one batch and looks one up by cfg_type, reporting a lookup that
 * finds nothing as a blank record so that callers can read its fields without a null check.
 */
#include "Database/DataManager/ConfigMode.h"

#include "Database/DataManager/DataBaseResultSet.h"

bool ConfigMode::syncConfigData(const std::optional<RecordList<ConfigEntity>>& rows)
{
    return saveBatch(rows, [](DataBaseConnection& db, const ConfigEntity& row) {
        return db.executeUpdate("insert or replace into Kalvoria_component_config (client_id, cfg_type, \"desc\", update_date) values (?, ?, ?, ?)",
            {row.clientid, row.configType, row.desc, row.update_date});
    });
}

std::shared_ptr<ConfigEntity> ConfigMode::queryConfig(const std::optional<std::string>& kind)
{
    if (!kind)
        return nullptr;
    // Made before the database is asked for, so a missing database and a failed query give the
    // same blank record as an unknown kind. A null pointer is left to mean that no kind was
    // passed.
    auto row = std::make_shared<ConfigEntity>();
    auto db = database();
    if (!db)
        return row;
    auto rows = db->executeQuery("select * from Kalvoria_component_config where cfg_type = ?", {*kind});
    if (rows && rows->next()) {
        row->_id = rows->stringForColumn("id");
        row->clientid = rows->stringForColumn("client_id");
        row->configType = rows->stringForColumn("cfg_type");
        row->desc = rows->stringForColumn("desc");
        row->update_date = rows->stringForColumn("update_date");
    }
    return row;
}

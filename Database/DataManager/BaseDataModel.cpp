#include "Database/DataManager/BaseDataModel.h"

#include "Database/DataManager/DataBaseConnection.h"

std::shared_ptr<DataBaseConnection> BaseDataModel::database()
{
    return DataBaseConnection::sharedDataBase();
}

std::shared_ptr<DataBaseConnection> BaseDataModel::checkedDatabase()
{
    auto db = database();
    return db && db->goodConnection() ? db : nullptr;
}

std::optional<std::int64_t> BaseDataModel::readInteger(const std::shared_ptr<DataBaseResultSet>& rows, std::string_view column)
{
    std::int64_t value = 0;
    if (!forEachRow(rows, [&](DataBaseResultSet& row) { value = row.longForColumn(column); }))
        return std::nullopt;
    return value;
}

std::shared_ptr<DataBaseResultSet> BaseDataModel::query(std::string_view sql, std::initializer_list<DataBaseValue> values)
{
    auto db = database();
    return db ? db->executeQuery(sql, values) : nullptr;
}

std::shared_ptr<DataBaseResultSet> BaseDataModel::query(std::string_view sql, const std::vector<DataBaseValue>& values)
{
    auto db = database();
    return db ? db->executeQuery(sql, values) : nullptr;
}

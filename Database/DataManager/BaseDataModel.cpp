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

#include "Database/DataManager/CustomerModel.h"

#include "Database/DataManager/DataBaseResultSet.h"

bool CustomerModel::updateVersion()
{
    auto db = checkedDatabase();
    if (!db)
        return false;
    bool created = db->executeUpdate(kCreateAddressTable);
    bool added = db->executeUpdate("ALTER TABLE kalvoria_customer ADD hidden INTEGER");
    bool contacts = db->executeUpdate(kCreateContactTable);
    return created && added && contacts;
}

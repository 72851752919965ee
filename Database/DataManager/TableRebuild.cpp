#include "Database/DataManager/TableRebuild.h"

#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DataBaseTransaction.h"
#include "Platform/Foundation/Log.h"

namespace {

constexpr const char* kCarriedColumn = "discount_rat";

bool recoverLeftover(DataBaseConnection& db, const TableRebuild::Definition& definition, const std::string& temp)
{
    if (!db.tableExists(temp))
        return true;
    core::Log::printf("recovering %s from an interrupted rebuild", temp.c_str());
    if (!db.tableExists(definition.table))
        return db.executeUpdate("ALTER TABLE " + temp + " RENAME TO " + definition.table);
    std::string columns = definition.copiedColumns;
    if (db.columnExists(temp, kCarriedColumn) && db.columnExists(definition.table, kCarriedColumn))
        columns += std::string(", ") + kCarriedColumn;
    return db.executeUpdate("INSERT OR IGNORE INTO " + definition.table + " (" + columns + ") SELECT " + columns + " FROM " + temp)
        && db.executeUpdate("DROP TABLE " + temp);
}

}

bool TableRebuild::run(const std::shared_ptr<DataBaseConnection>& db, const Definition& definition)
{
    if (!db || !db->goodConnection())
        return false;
    const std::string temp = "temp_" + definition.table;
    DataBaseTransaction transaction(db);
    if (!transaction.isActive())
        return false;
    bool done = recoverLeftover(*db, definition, temp);
    std::string declarations = definition.columnDeclarations;
    std::string columns = definition.copiedColumns;
    if (done && db->columnExists(definition.table, kCarriedColumn)) {
        declarations += std::string(", ") + kCarriedColumn + " double";
        columns += std::string(", ") + kCarriedColumn;
    }
    done = done && db->executeUpdate("ALTER TABLE " + definition.table + " RENAME TO " + temp);
    done = done && db->executeUpdate("CREATE TABLE " + definition.table + " (" + declarations + ")");
    done = done && db->executeUpdate("INSERT INTO " + definition.table + " (" + columns + ") SELECT " + columns + " FROM " + temp);
    done = done && db->executeUpdate("DROP TABLE " + temp);
    if (done && !definition.indexStatement.empty())
        done = db->executeUpdate(definition.indexStatement);
    if (!done) {
        core::Log::printf("rebuilding %s failed; the table is left as it was", definition.table.c_str());
        return false;
    }
    return transaction.commit();
}

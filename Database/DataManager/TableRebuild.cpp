#include "Database/DataManager/TableRebuild.h"

#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/DataBaseTransaction.h"
#include "Database/Records/CommaList.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/TextCase.h"

namespace {

constexpr const char* kCarriedColumn = "discount_rat";

// A "temp_" table is what an interrupted rebuild of an earlier version left. Merged into a live
// table it would bring back rows deleted since (orders to be uploaded again), so it is only ever
// taken back when the live table is missing.
bool settleLeftover(DataBaseConnection& db, const std::string& table, const std::string& temp)
{
    if (!db.tableExists(temp))
        return true;
    if (!db.tableExists(table)) {
        core::Log::printf("%s is missing; taking back %s that an interrupted rebuild left", table.c_str(), temp.c_str());
        return db.executeUpdate("ALTER TABLE " + temp + " RENAME TO " + table);
    }
    core::Log::printf("dropping %s that an interrupted rebuild left beside %s", temp.c_str(), table.c_str());
    return db.executeUpdate("DROP TABLE " + temp);
}

// The select list of the copy: a NULL that a legacy row holds in a column the new table declares
// NOT NULL becomes the column's default (else 0, or the empty text for a text column), so that
// the row still fits.
std::string copiedValues(DataBaseConnection& db, const std::string& table, const std::string& columns)
{
    std::string values;
    for (std::string column : comma_list::split(columns)) {
        column.erase(0, column.find_first_not_of(' '));
        if (!values.empty())
            values += ", ";
        auto rows = db.executeQuery("select type, dflt_value, \"notnull\" as required, pk from pragma_table_info(?) where name = ?", {table, column});
        if (!rows || !rows->next() || !rows->boolForColumn("required") || rows->boolForColumn("pk")) {
            values += column;
            continue;
        }
        std::string fallback = rows->stringForColumn("dflt_value").value_or("NULL");
        if (fallback == "NULL") {
            // SQLite's own rule for a text column: its declared type names CHAR, CLOB or TEXT.
            std::string type = core::lowerCased(rows->stringForColumn("type").value_or(""));
            bool text = type.find("char") != std::string::npos || type.find("clob") != std::string::npos || type.find("text") != std::string::npos;
            fallback = text ? "''" : "0";
        }
        values += "ifnull(" + column + ", " + fallback + ")";
    }
    return values;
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
    bool done = settleLeftover(*db, definition.table, temp);
    std::string declarations = definition.columnDeclarations;
    std::string columns = definition.copiedColumns;
    if (done && db->columnExists(definition.table, kCarriedColumn)) {
        declarations += std::string(", ") + kCarriedColumn + " double";
        columns += std::string(", ") + kCarriedColumn;
    }
    done = done && db->executeUpdate("ALTER TABLE " + definition.table + " RENAME TO " + temp);
    done = done && db->executeUpdate("CREATE TABLE " + definition.table + " (" + declarations + ")");
    done = done && db->executeUpdate("INSERT INTO " + definition.table + " (" + columns + ") SELECT " + copiedValues(*db, definition.table, columns) + " FROM " + temp);
    done = done && db->executeUpdate("DROP TABLE " + temp);
    if (done && !definition.indexStatement.empty())
        done = db->executeUpdate(definition.indexStatement);
    if (!done) {
        core::Log::printf("rebuilding %s failed; the table is left as it was", definition.table.c_str());
        return false;
    }
    return transaction.commit();
}

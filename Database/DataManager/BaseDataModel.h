#pragma once

#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/DataBaseTransaction.h"
#include "Database/Records/RecordList.h"

#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

// The base of the table models. A model holds no state: every operation works on the shared
// connection alone, so models may be made and dropped at will.
class BaseDataModel {
public:
    virtual ~BaseDataModel() = default;

    // The schema-upgrade hook, run once per application version and client; the base does nothing.
    virtual bool updateVersion() { return false; }

protected:
    static std::shared_ptr<DataBaseConnection> database();
    // The connection when it is open and can read its tables, else none.
    static std::shared_ptr<DataBaseConnection> checkedDatabase();
    // The query's rows on the shared connection; none when there is no connection.
    static std::shared_ptr<DataBaseResultSet> query(std::string_view sql, std::initializer_list<DataBaseValue> values = {});
    static std::shared_ptr<DataBaseResultSet> query(std::string_view sql, const std::vector<DataBaseValue>& values);

    // One record for each of the rows, filled by read(row, record); no rows give an empty list.
    template <class Record, class Read>
    static RecordList<Record> readRecords(const std::shared_ptr<DataBaseResultSet>& rows, Read read)
    {
        RecordList<Record> records;
        while (rows && rows->next()) {
            auto record = std::make_shared<Record>();
            read(*rows, *record);
            records.push_back(record);
        }
        return records;
    }

    // The shape of every batch save: NO for no list; otherwise one unit of work (an exclusive
    // transaction, or a savepoint inside the caller's open one) in which each record is written
    // in order (a failing record leaves the others written), answering the commit's result.
    template <class Record, class Write>
    static bool saveBatch(const std::optional<RecordList<Record>>& records, Write write)
    {
        if (!records)
            return false;
        return saveInTransaction(*records, write);
    }

    // The same without the early NO: no list commits an empty transaction.
    template <class Record, class Write>
    static bool saveInTransaction(const RecordList<Record>& records, Write write)
    {
        auto db = database();
        DataBaseTransaction transaction(db);
        if (!transaction.isActive())
            return false;
        for (const auto& record : records) {
            if (record)
                write(*db, *record);
        }
        return transaction.commit();
    }

    // The shape of every save that deletes rows and writes their replacements: one unit of work
    // in which clear(db) runs first and then write(db, record) for each record in order. All or
    // nothing: when a step fails the old rows stay as they were.
    template <class Record, class Clear, class Write>
    static bool replaceAll(const RecordList<Record>& records, Clear clear, Write write)
    {
        auto db = database();
        DataBaseTransaction transaction(db);
        if (!transaction.isActive() || !clear(*db))
            return false;
        for (const auto& record : records) {
            if (record && !write(*db, *record))
                return false;
        }
        return transaction.commit();
    }

    // The same for a save that replaces a whole table: clearSql empties it.
    template <class Record, class Write>
    static bool replaceAll(const RecordList<Record>& records, const char* clearSql, Write write)
    {
        return replaceAll(records, [clearSql](DataBaseConnection& db) { return db.executeUpdate(clearSql); }, write);
    }
};

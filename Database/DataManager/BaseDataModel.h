#pragma once

#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/DataBaseResultSet.h"
#include "Database/DataManager/DataBaseTransaction.h"
#include "Database/Records/RecordList.h"

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

// The base of the table models. A model holds no state: every operation works on the shared
// connection alone (or the connection of the thread's ConnectionScope), so models may be made and
// dropped at will, on a worker too. Off the main thread and outside a ConnectionScope (a
// StoreReader read) there is no connection: the shared one is refused there, and the operations
// answer their empty values.
class BaseDataModel {
public:
    virtual ~BaseDataModel() = default;

    // The schema-upgrade hook, run once per application version and client; the base does nothing.
    [[nodiscard]] virtual bool updateVersion() { return false; }

    // While one lives, the models answer on this thread from the connection given (a worker's
    // read-only one) instead of the shared one.
    class ConnectionScope {
    public:
        explicit ConnectionScope(std::shared_ptr<DataBaseConnection> connection);
        ~ConnectionScope();
        ConnectionScope(const ConnectionScope&) = delete;
        ConnectionScope& operator=(const ConnectionScope&) = delete;

    private:
        std::shared_ptr<DataBaseConnection> m_previous;
    };

protected:
    static std::shared_ptr<DataBaseConnection> database();
    // The connection when it is open and can read its tables, else none.
    static std::shared_ptr<DataBaseConnection> checkedDatabase();
    // The query's rows on the shared connection; none when there is no connection.
    static std::shared_ptr<DataBaseResultSet> query(std::string_view sql, std::initializer_list<DataBaseValue> values = {});
    static std::shared_ptr<DataBaseResultSet> query(std::string_view sql, const std::vector<DataBaseValue>& values);

    // Runs each(row) for every row; NO when the query was refused or stepping failed, so that a
    // failed read is never taken for the end of the rows. An each() answering bool stops the read
    // as failed when it answers NO.
    template <class Each>
    static bool forEachRow(const std::shared_ptr<DataBaseResultSet>& rows, Each each)
    {
        if (!rows)
            return false;
        while (rows->next()) {
            if constexpr (std::is_same_v<std::invoke_result_t<Each&, DataBaseResultSet&>, bool>) {
                if (!each(*rows))
                    return false;
            } else {
                each(*rows);
            }
        }
        return !rows->failed();
    }

    // One record for each of the rows, filled by read(row, record); none when the read failed
    // (see forEachRow), an empty list when there are no rows.
    template <class Record, class Read>
    static std::optional<RecordList<Record>> tryReadRecords(const std::shared_ptr<DataBaseResultSet>& rows, Read read)
    {
        RecordList<Record> records;
        bool readAll = forEachRow(rows, [&](DataBaseResultSet& row) {
            auto record = std::make_shared<Record>();
            records.push_back(record);
            if constexpr (std::is_same_v<std::invoke_result_t<Read&, DataBaseResultSet&, Record&>, bool>)
                return read(row, *record);
            else
                read(row, *record);
        });
        if (!readAll)
            return std::nullopt;
        return records;
    }

    // The same where a failed read answers the empty list, as the list look-ups do: never a part
    // of the rows.
    template <class Record, class Read>
    static RecordList<Record> readRecords(const std::shared_ptr<DataBaseResultSet>& rows, Read read)
    {
        return tryReadRecords<Record>(rows, read).value_or(RecordList<Record> {});
    }

    // Adds the column ("ALTER TABLE ... ADD") unless the table has it already, so that a repeated
    // upgrade logs no error; YES when the table has the column afterwards.
    static bool addColumnIfMissing(DataBaseConnection& db, const std::string& table, const std::string& column, const std::string& type);
    // Whether the table has every column that a save writes; NO, with the reason logged, when an
    // upgrade has not run or did not finish, so that the save answers NO rather than storing
    // nothing while answering YES.
    static bool hasColumns(DataBaseConnection& db, const std::string& table, std::initializer_list<const char*> columns);

    // Whether the failure of a batch's write stops the batch (anything but a refused row); when
    // it does, the cause is logged.
    static bool endsBatch(const DataBaseConnection& db, std::size_t rows);

    // The single integer that a query such as "select max(id) as value" answers (0 for NULL);
    // none when the read failed.
    static std::optional<std::int64_t> readInteger(const std::shared_ptr<DataBaseResultSet>& rows, std::string_view column);

    // The shape of every batch save: NO for no list; otherwise one unit of work (an exclusive
    // transaction, or a savepoint inside the caller's open one) in which write(db, record)
    // writes each record in order, answering the commit's result. On its own, a record that
    // SQLite refuses (a constraint: its statement is logged by the connection) leaves the others
    // written; inside a caller's unit it fails the save, so that the caller's unit can be all or
    // nothing. Any other failure (a read-only or full disk, an I/O error, no memory, a busy file)
    // ends the save with NO and a log line naming the cause: what the batch wrote is undone, and
    // the records after it are not tried, as none of them could be stored either.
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
            // One row that the server sent and SQLite refuses must not keep the rest of its
            // batch from the device.
            if (record && !write(*db, *record) && (transaction.isNested() || !db->inTransaction() || endsBatch(*db, records.size())))
                return false;
        }
        return transaction.commit();
    }

    // The same where every write must stand: the first write that fails undoes the others and
    // answers NO.
    template <class Record, class Write>
    static bool writeAll(const RecordList<Record>& records, Write write)
    {
        return replaceAll(records, [](DataBaseConnection&) { return true; }, write);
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

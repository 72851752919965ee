/*
 * Turns the error codes of a failed write, log sync or transfer into one cause, then words that
 * cause for the user and the log. A table's failure goes through causeOf, which falls back to
 * causeOfErrno; files use causeOfErrno directly, or the network cause. messageKey and describe
 * read only the cause, name and files flag set at construction.
 */
#include "Classes/Sync/SyncOutcome.h"

#include "Database/DataManager/DataBaseConnection.h"

#include <sqlite3.h>

#include <cerrno>
#include <utility>

SyncOutcome::SyncOutcome(std::string table, Cause cause, bool files)
    : m_table(std::move(table))
    , m_cause(cause)
    , m_files(files)
{
}

SyncOutcome SyncOutcome::tableNotStored(std::string table, StoreFailure failure)
{
    return SyncOutcome(std::move(table), causeOf(failure), false);
}

SyncOutcome SyncOutcome::filesNotStored(std::string folder, int systemError)
{
    return SyncOutcome(std::move(folder), causeOfErrno(systemError), true);
}

SyncOutcome SyncOutcome::filesNotDownloaded(std::string folder)
{
    return SyncOutcome(std::move(folder), Cause::Network, true);
}

SyncOutcome::Cause SyncOutcome::causeOf(StoreFailure failure)
{
    // The low byte of an extended code is SQLite's primary code: SQLITE_BUSY_SNAPSHOT, 517, gives
    // 517 & 0xff = 5, SQLITE_BUSY, and so Busy.
    switch (failure.code & 0xff) {
    case SQLITE_FULL:
        return Cause::NoRoom;
    case SQLITE_READONLY:
        return Cause::ReadOnly;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return Cause::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return Cause::Busy;
    default:
        break;
    }
    // Takes the unmasked code, and only after the causes above, so a full or busy database is not
    // told as a refused row.
    if (DataBaseConnection::refusesRowOnly(failure.code))
        return Cause::RefusedRow;
    // An I/O error of SQLite's, or a sync of the log from a descriptor of its own.
    return causeOfErrno(failure.systemError);
}

SyncOutcome::Cause SyncOutcome::causeOfErrno(int systemError)
{
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return Cause::NoRoom;
    case EROFS:
        return Cause::ReadOnly;
    default:
        return Cause::Other;
    }
}

std::string SyncOutcome::messageKey() const
{
    if (m_files) {
        switch (m_cause) {
        case Cause::None:
            return {};
        case Cause::NoRoom:
            return "FILESNOROOM";
        case Cause::ReadOnly:
            return "FILESREADONLY";
        case Cause::Network:
            return "FILESNOTDOWNLOADED";
        default:
            return "FILESNOTSTORED";
        }
    }
    switch (m_cause) {
    case Cause::None:
        return {};
    case Cause::NoRoom:
        return "STORENOROOM";
    case Cause::ReadOnly:
        return "STOREREADONLY";
    case Cause::Damaged:
        return "STOREDAMAGED";
    case Cause::Busy:
        return "STOREBUSY";
    case Cause::RefusedRow:
        return "STOREREFUSEDROW";
    default:
        return "DATANOTSTORED";
    }
}

std::string SyncOutcome::describe() const
{
    // Indexed by the value of Cause, so both lists must keep the same order and length. Network is
    // 6: filesNotDownloaded("covers") reads "covers not stored, for a failed transfer".
    static constexpr const char* kCauses[] = {"", "no room on the device", "read-only storage", "a damaged file", "a busy file",
                                              "a refused row", "a failed transfer", "a cause not told"};
    if (isStored())
        return "stored";
    return (m_table.empty() ? std::string("the reply's rows") : m_table) + " not stored, for " + kCauses[int(m_cause)];
}

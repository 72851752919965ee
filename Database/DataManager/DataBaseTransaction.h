#pragma once

#include <memory>
#include <string>

class DataBaseConnection;

// A unit of work on the connection that is undone unless committed.
//
// Rules:
// - The outermost unit is an exclusive transaction ("begin exclusive transaction"), so that no
//   other process writes between what it reads and what it writes. A unit started while another
//   is open is a savepoint inside it: its commit folds its work into the outer unit, which still
//   decides whether any of it stays.
// - The destructor rolls back a unit that was not committed, so every early return undoes.
// - Units are scoped objects and end in the reverse order of their start.
// - A unit that could not start (no open connection, a file busy beyond the busy timeout) is
//   inactive, and its commit answers NO.
class DataBaseTransaction {
public:
    explicit DataBaseTransaction(std::shared_ptr<DataBaseConnection> connection);
    ~DataBaseTransaction();
    DataBaseTransaction(const DataBaseTransaction&) = delete;
    DataBaseTransaction& operator=(const DataBaseTransaction&) = delete;

    bool isActive() const { return m_active; }
    bool isNested() const { return !m_savePoint.empty(); }
    // Ends the unit; YES when its work stands (or, nested, was folded into the outer unit). A
    // commit that fails undoes the unit.
    [[nodiscard]] bool commit();
    void rollback();

private:
    std::shared_ptr<DataBaseConnection> m_connection;
    std::string m_savePoint;
    bool m_active = false;
};

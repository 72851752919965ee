#pragma once

#include <sqlite3.h>

#include <set>
#include <string>
#include <string_view>
#include <vector>

// One prepared statement, finalized on destruction. A statement is handed to one result set or
// one update at a time; inUse marks that, so the cache never hands out a statement being stepped.
class DataBaseStatement {
public:
    DataBaseStatement(sqlite3_stmt* statement, std::string sql);
    ~DataBaseStatement();
    DataBaseStatement(const DataBaseStatement&) = delete;
    DataBaseStatement& operator=(const DataBaseStatement&) = delete;

    sqlite3_stmt* handle() const { return m_statement; }
    const std::string& sql() const { return m_sql; }
    bool inUse() const { return m_inUse; }
    void setInUse(bool inUse) { m_inUse = inUse; }
    // Clears the bindings and the stepping state so that the statement can run again.
    void reset();
    // The index of a result column by its name, or -1; of two columns named alike, the first.
    int columnIndex(std::string_view name)
    {
        // A reader takes a row's columns in the same order row after row, mostly the
        // statement's own: the column after the one found last is tried first.
        if (m_nextColumn < m_columns.size() && m_firstOfName[m_nextColumn] == m_nextColumn && m_columns[m_nextColumn] == name)
            return int(m_nextColumn++);
        return findColumn(name);
    }
    // True the first time a problem of this kind is told for this column of the statement, so
    // that a read in a loop logs it once.
    bool firstReport(std::string_view kind, std::string_view column);

private:
    int findColumn(std::string_view name);

    sqlite3_stmt* m_statement = nullptr;
    std::string m_sql;
    bool m_inUse = false;
    std::vector<std::string> m_columns;
    bool m_columnsRead = false;
    // For each column, the index of the first column of its name.
    std::vector<std::size_t> m_firstOfName;
    std::size_t m_nextColumn = 0;
    std::set<std::string, std::less<>> m_reported;
};

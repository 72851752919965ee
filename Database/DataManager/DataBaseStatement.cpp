#include "Database/DataManager/DataBaseStatement.h"

#include <algorithm>

DataBaseStatement::DataBaseStatement(sqlite3_stmt* statement, std::string sql)
    : m_statement(statement)
    , m_sql(std::move(sql))
{
}

DataBaseStatement::~DataBaseStatement()
{
    sqlite3_finalize(m_statement);
}

void DataBaseStatement::reset()
{
    sqlite3_reset(m_statement);
    sqlite3_clear_bindings(m_statement);
    // A schema change re-prepares the statement on its next run, and "select *" may then name
    // other columns.
    m_columnsRead = false;
    m_columns.clear();
    m_firstOfName.clear();
}

int DataBaseStatement::findColumn(std::string_view name)
{
    if (!m_columnsRead) {
        int count = sqlite3_column_count(m_statement);
        m_columns.reserve(count);
        for (int i = 0; i < count; ++i) {
            const char* columnName = sqlite3_column_name(m_statement, i);
            m_columns.emplace_back(columnName ? columnName : "");
            auto first = std::find(m_columns.begin(), m_columns.end(), m_columns.back());
            m_firstOfName.push_back(std::size_t(first - m_columns.begin()));
        }
        m_columnsRead = true;
        m_nextColumn = 0;
    }
    // The search goes on from the column found last, so that a reader whose order differs from
    // the statement's still finds the next column soon.
    auto found = [this](std::size_t i) {
        // A join may name two columns alike: the first of them answers, as it always has.
        std::size_t first = m_firstOfName[i];
        m_nextColumn = first + 1;
        return int(first);
    };
    std::size_t count = m_columns.size();
    std::size_t start = std::min(m_nextColumn, count);
    for (std::size_t i = start; i < count; ++i) {
        if (m_columns[i] == name)
            return found(i);
    }
    for (std::size_t i = 0; i < start; ++i) {
        if (m_columns[i] == name)
            return found(i);
    }
    return -1;
}

bool DataBaseStatement::firstReport(std::string_view kind, std::string_view column)
{
    std::string key(kind);
    key += ':';
    key += column;
    return m_reported.insert(std::move(key)).second;
}

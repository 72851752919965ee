#include "Database/DataManager/DataBaseStatement.h"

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
}

int DataBaseStatement::columnIndex(std::string_view name)
{
    if (!m_columnsRead) {
        int count = sqlite3_column_count(m_statement);
        m_columns.reserve(count);
        for (int i = 0; i < count; ++i) {
            const char* columnName = sqlite3_column_name(m_statement, i);
            m_columns.emplace_back(columnName ? columnName : "");
        }
        m_columnsRead = true;
    }
    for (std::size_t i = 0; i < m_columns.size(); ++i) {
        if (m_columns[i] == name)
            return int(i);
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

/*
 * Ties a savepoint to a scope: m_active holds from a successful start until release or rollback,
 * so the destructor undoes only work that is still open.
 */
#include "Database/DataManager/DataBaseSavePoint.h"

#include "Database/DataManager/DataBaseConnection.h"

DataBaseSavePoint::DataBaseSavePoint(std::shared_ptr<DataBaseConnection> connection, std::string name)
    : m_connection(std::move(connection))
    , m_name(std::move(name))
{
    m_active = m_connection && m_connection->startSavePoint(m_name);
}

DataBaseSavePoint::~DataBaseSavePoint()
{
    rollback();
}

bool DataBaseSavePoint::release()
{
    if (!m_active)
        return false;
    if (!m_connection->releaseSavePoint(m_name)) {
        // m_active is still true here, so this does undo the work.
        rollback();
        return false;
    }
    m_active = false;
    return true;
}

void DataBaseSavePoint::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    m_connection->rollbackToSavePoint(m_name);
}

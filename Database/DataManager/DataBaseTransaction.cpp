#include "Database/DataManager/DataBaseTransaction.h"

#include "Database/DataManager/DataBaseConnection.h"

DataBaseTransaction::DataBaseTransaction(std::shared_ptr<DataBaseConnection> connection)
    : m_connection(std::move(connection))
{
    if (!m_connection || !m_connection->isOpen())
        return;
    if (!m_connection->inTransaction()) {
        m_active = m_connection->beginTransaction();
        return;
    }
    m_savePoint = m_connection->startSavePoint();
    m_active = !m_savePoint.empty();
}

DataBaseTransaction::~DataBaseTransaction()
{
    rollback();
}

bool DataBaseTransaction::commit()
{
    if (!m_active)
        return false;
    m_active = false;
    if (!isNested())
        return m_connection->commit();
    if (m_connection->releaseSavePoint(m_savePoint))
        return true;
    // The failed release is what the caller hears; a failed rollback is logged as well.
    (void)m_connection->rollbackToSavePoint(m_savePoint);
    return false;
}

void DataBaseTransaction::rollback()
{
    if (!m_active)
        return;
    m_active = false;
    // A rollback that fails is logged by the connection; nothing more can be undone here.
    // SQLite may have rolled the whole transaction back by itself already.
    if (isNested())
        (void)m_connection->rollbackToSavePoint(m_savePoint);
    else if (m_connection->inTransaction())
        (void)m_connection->rollback();
}

#pragma once

#include <memory>
#include <string>

class DataBaseConnection;

// A unit of work that is undone unless released: the destructor rolls back to the savepoint
// when release() was not called or did not succeed.
class DataBaseSavePoint {
public:
    DataBaseSavePoint(std::shared_ptr<DataBaseConnection> connection, std::string name);
    ~DataBaseSavePoint();
    DataBaseSavePoint(const DataBaseSavePoint&) = delete;
    DataBaseSavePoint& operator=(const DataBaseSavePoint&) = delete;

    // False when the savepoint could not be started; nothing then is undone or released.
    bool isActive() const { return m_active; }
    bool release();
    void rollback();

private:
    std::shared_ptr<DataBaseConnection> m_connection;
    std::string m_name;
    bool m_active = false;
};

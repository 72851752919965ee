#pragma once

// Stand-in until the synchronisation engine is built.

#include <memory>

class SyncModel {
    struct Key { };

public:
    static std::shared_ptr<SyncModel> sharedInstance();
    static void freeInstance();

    explicit SyncModel(Key) { }

    void startSyncData() { ++m_syncStarts; }
    int syncStarts() const { return m_syncStarts; }
    bool needUpdate() const { return m_needUpdate; }
    void setNeedUpdate(bool value) { m_needUpdate = value; }
    bool showUpdate() const { return m_showUpdate; }
    void setShowUpdate(bool value) { m_showUpdate = value; }
    bool isSyncAllData() const { return m_isSyncAllData; }
    void setIsSyncAllData(bool value) { m_isSyncAllData = value; }

private:
    int m_syncStarts = 0;
    bool m_needUpdate = false;
    bool m_showUpdate = false;
    bool m_isSyncAllData = false;
};

#pragma once

// Stand-in until the synchronisation engine is built.

#include <memory>

class SyncModel {
    struct Key { };

public:
    // Stand-in members with the engine's names and signatures: the one busy flag, held by the
    // engine or by the library's file-table refresh; each holder releases only what it holds.
    enum class Holder { None, Sync, Library };

    static std::shared_ptr<SyncModel> sharedInstance();
    static void freeInstance();

    explicit SyncModel(Key) { }

    bool isDownloading() const { return m_holder != Holder::None; }
    // Takes the busy flag for `holder`; NO when someone holds it already.
    [[nodiscard]] bool tryHoldDownloading(Holder holder);
    // Releases the flag when `holder` holds it.
    void releaseDownloading(Holder holder);
    Holder downloadingHolder() const { return m_holder; }

    void startSyncData() { ++m_syncStarts; }
    int syncStarts() const { return m_syncStarts; }
    bool needUpdate() const { return m_needUpdate; }
    void setNeedUpdate(bool value) { m_needUpdate = value; }
    bool showUpdate() const { return m_showUpdate; }
    void setShowUpdate(bool value) { m_showUpdate = value; }
    bool isSyncAllData() const { return m_isSyncAllData; }
    void setIsSyncAllData(bool value) { m_isSyncAllData = value; }

private:
    Holder m_holder = Holder::None;
    int m_syncStarts = 0;
    bool m_needUpdate = false;
    bool m_showUpdate = false;
    bool m_isSyncAllData = false;
};

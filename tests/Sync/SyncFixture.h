#pragma once

// The application signed in against the stand-in server, with the engine reporting to a
// recorder instead of the Sync screen.

#include "Classes/Sync/SyncModel.h"
#include "tests/Login/LoginFixture.h"

#include <string>
#include <vector>

namespace sync_testing {

// What the engine told its delegate, in order.
class SyncRecorder : public SyncModelDelegate {
public:
    void startSyncData() override { events.push_back("start"); }
    void breakSync(const std::string& text) override
    {
        events.push_back("break");
        breaks.push_back(text);
    }
    void downloadimageFinished(int fileType) override { events.push_back("nothing to fetch " + std::to_string(fileType)); }
    void finishedSync() override { events.push_back("finished"); }
    void setProgress(double fraction, int fileType, int remainSeconds) override
    {
        progress.push_back({fraction, fileType, remainSeconds});
    }
    void getCustomerFinished() override { events.push_back("customers"); }

    struct Progress {
        double fraction;
        int fileType;
        int remain;
    };
    bool ended() const { return !events.empty() && (events.back() == "finished" || events.back() == "break"); }

    std::vector<std::string> events;
    std::vector<std::string> breaks;
    std::vector<Progress> progress;
};

class SyncFixture : public login_testing::LoginFixture {
protected:
    void SetUp() override;
    void TearDown() override;

    // Signs in and makes the recorder the engine's delegate.
    void signInForSync(const std::string& modules = "1,1,1,1,1,1,1");
    // Starts a run as the Sync screen does and waits for its end; the server log is cleared first.
    bool runSync(double clockLimit = 60);
    void resetAfterRun();
    // The message requests of the log as "method" or "method:syncType:isFull"; downloads as
    // "file:<folder>" once per run of them.
    std::vector<std::string> messages() const;
    std::vector<std::string> downloadsOf(const std::string& folder) const;
    std::filesystem::path clientFile(const std::string& folder, const std::string& name) const;

    std::shared_ptr<SyncModel> m_engine;
    std::shared_ptr<SyncRecorder> m_recorder;
};

}

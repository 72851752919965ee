/*
 * Signs the application in against the local server, makes a recorder the engine's delegate, runs
 * synchronisations to their end and turns the server's request log into short texts that tests can
 * compare. signInForSync has to come before runSync, since it fills the engine and the recorder
 * that a run uses. runSync clears the log first, so messages and downloadsOf then describe the
 * latest run.
 */
#include "tests/Sync/SyncFixture.h"

#include "Config/ConfigManager.h"
#include "Network/NetworkModel.h"
#include "Platform/Foundation/WorkQueue.h"

namespace sync_testing {

void SyncFixture::SetUp()
{
    LoginFixture::SetUp();
    // Threads, as the application has them: replies are decoded on them too; a test that looks at
    // thumbnails drains the queue first.
    core::WorkQueue::setShared(std::make_shared<core::WorkQueue>());
}

void SyncFixture::TearDown()
{
    // The fixture's own reference goes before freeInstance, so that it does not keep the engine
    // alive while the login fixture is taken down.
    m_engine.reset();
    SyncModel::freeInstance();
    LoginFixture::TearDown();
    core::WorkQueue::setShared(nullptr);
}

void SyncFixture::signInForSync(const std::string& modules)
{
    launch();
    signInTyped();
    ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules(modules));
    m_engine = SyncModel::sharedInstance();
    m_recorder = std::make_shared<SyncRecorder>();
    m_engine->setDelegate(m_recorder);
}

bool SyncFixture::runSync(double clockLimit)
{
    m_server.clearLog();
    m_recorder->events.clear();
    m_recorder->progress.clear();
    m_engine->startSync();
    bool ended = runUntil([this] { return m_recorder->ended(); }, clockLimit);
    resetAfterRun();
    return ended;
}

// A full synchronisation asked for with setIsSyncAllData lasts for one runSync because of this; a
// test that wants another sets it again.
void SyncFixture::resetAfterRun()
{
    m_engine->resetDownloadProgress();
    m_engine->setIsSyncAllData(false);
}

std::vector<std::string> SyncFixture::messages() const
{
    std::vector<std::string> found;
    for (const auto& entry : m_server.requestLog()) {
        std::string shown;
        if (entry.listener == "file") {
            auto folder = entry.path.substr(0, entry.path.rfind('/'));
            shown = "file:" + folder.substr(folder.rfind('/') + 1);
        } else {
            shown = entry.methodName;
            if (entry.parameters.count("syncType"))
                shown += ":" + entry.parameters.at("syncType") + ":" + entry.parameters.at("isFull");
            if (entry.parameters.count("tableType"))
                shown += ":" + entry.parameters.at("tableType");
        }
        // Only downloads are folded: thirty files in a row from one folder give a single
        // "file:product", while a message sent twice in a row stays twice.
        if (found.empty() || found.back() != shown || entry.listener != "file")
            found.push_back(shown);
    }
    return found;
}

std::vector<std::string> SyncFixture::downloadsOf(const std::string& folder) const
{
    std::vector<std::string> names;
    for (const auto& entry : m_server.requestLog()) {
        if (entry.listener != "file")
            continue;
        auto slash = entry.path.rfind('/');
        auto parent = entry.path.substr(0, slash);
        if (parent.substr(parent.rfind('/') + 1) == folder)
            names.push_back(entry.path.substr(slash + 1));
    }
    // Sorted because downloads may arrive in varying order; a file asked for twice stays in the
    // list twice, which lets tests count retries.
    std::sort(names.begin(), names.end());
    return names;
}

std::filesystem::path SyncFixture::clientFile(const std::string& folder, const std::string& name) const
{
    return documents() / "demo" / folder / name;
}

}

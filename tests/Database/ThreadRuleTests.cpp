// The store's writer belongs to the main thread: a worker reaches the store only inside a
// StoreReader read, on a connection of the reader's own.
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Database/DataManager/FavoriteModel.h"
#include "Database/DataManager/StoreReader.h"
#include "Database/Records/kalvoria_product_Entity.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MainThread.h"
#include "tests/Database/StoreTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

using namespace store_testing;

namespace {

// The refusals as a release build meets them: logged, and the program goes on.
class RecordedRefusals {
public:
    // Both handlers can be called on a worker while the test reads on the main thread, so each of
    // them takes the mutex before it touches its list.
    RecordedRefusals()
        : m_previousHandler(core::MainThread::setRefusalHandler([this](const std::string& what) {
            std::lock_guard lock(m_mutex);
            m_refused.push_back(what);
        }))
        , m_previousLog(core::Log::setCapture([this](const std::string& line) {
            std::lock_guard lock(m_mutex);
            m_log.push_back(line);
        }))
    {
    }
    // The earlier handlers go back before the members are destroyed, since the ones installed here
    // hold a pointer to this object.
    ~RecordedRefusals()
    {
        core::Log::setCapture(std::move(m_previousLog));
        core::MainThread::setRefusalHandler(std::move(m_previousHandler));
    }
    std::vector<std::string> refused()
    {
        std::lock_guard lock(m_mutex);
        return m_refused;
    }
    std::vector<std::string> log()
    {
        std::lock_guard lock(m_mutex);
        return m_log;
    }

private:
    // The order of these members matters: they are made in the order of declaration, so the mutex
    // and the lists exist before the two initialisers below install handlers that use them.
    std::mutex m_mutex;
    std::vector<std::string> m_refused;
    std::vector<std::string> m_log;
    core::MainThread::RefusalHandler m_previousHandler;
    core::Log::Sink m_previousLog;
};

// Waits for the thread to end, so the work may capture locals by reference and the test sees its
// results without a lock.
template <class Work>
void onWorker(Work work)
{
    std::thread(work).join();
}

using ThreadRuleTest = StoreTest;

}

// Each of the three calls on the worker needs the shared connection and is refused once: asking
// for it, saving and reading. The refused calls answer with nothing, false and an empty list, and
// the one favourite saved before stays the only one.
TEST_F(ThreadRuleTest, AStoreCallOffTheMainThreadOutsideAReadIsRefused)
{
    auto lamp = std::make_shared<kalvoria_product_Entity>();
    lamp->product_id = 1;
    lamp->product_publish = 1;
    ASSERT_TRUE(m_store->saveToDatabaseProduct(RecordList<kalvoria_product_Entity> {lamp}));
    ASSERT_TRUE(m_store->saveToDatabaseFavorite(1, std::string("SKU-1"), std::string("Desk Lamp")));
    RecordedRefusals refusals;
    std::shared_ptr<DataBaseConnection> handedOut;
    // The starting values are the opposite of what is expected, so a worker that did nothing would
    // not pass.
    bool wrote = true;
    size_t seen = 99;
    onWorker([&] {
        handedOut = DataBaseConnection::sharedDataBase();
        wrote = m_store->saveToDatabaseFavorite(2, std::string("SKU-2"), std::string("Office Chair"));
        seen = FavoriteModel().getFavorites().size();
    });
    EXPECT_FALSE(handedOut);
    EXPECT_FALSE(wrote);
    EXPECT_EQ(seen, 0u) << "nothing is read from the writer either";
    EXPECT_EQ(refusals.refused(), std::vector<std::string>(3, "the store's shared connection"));
    auto log = refusals.log();
    EXPECT_EQ(std::count(log.begin(), log.end(), "the store's shared connection refused: called off the main thread"), 3);
    EXPECT_EQ(rows("select product_id from kalvoria_favorite"), std::vector<std::string> {"1"});

    bool read = false;
    onWorker([&] { read = StoreReader::read(DataAccessManager::dataFilePath(), [&] { seen = FavoriteModel().getFavorites().size(); }); });
    EXPECT_TRUE(read);
    EXPECT_EQ(seen, 1u) << "inside a read the worker's models answer from the reader";
    EXPECT_EQ(m_store->getFavorites().size(), 1u);
    EXPECT_EQ(refusals.refused().size(), 3u) << "neither the read nor the main thread is refused";
}

// With no facade open, a worker that asks for one gets an object without models. It must not be
// kept as the shared one, or the main thread would later be given a store that cannot do anything.
TEST_F(ThreadRuleTest, AWorkerMakesNoFacadeForTheMainThread)
{
    m_store.reset();
    DataAccessManager::releaseDataModel();
    RecordedRefusals refusals;
    std::shared_ptr<DataAccessManager> made;
    onWorker([&] { made = DataAccessManager::sharedDataModel(); });
    ASSERT_TRUE(made);
    EXPECT_FALSE(made->hasModels());
    EXPECT_EQ(refusals.refused(), std::vector<std::string> {"the store's facade"});
    m_store = DataAccessManager::sharedDataModel();
    EXPECT_NE(m_store, made);
    EXPECT_TRUE(m_store->hasModels()) << "the main thread opens the store as ever";
}

// No recorder is installed here, so the refusal ends the process. The threadsafe style runs the
// test anew in a child process, which suits a body that starts a thread.
TEST_F(ThreadRuleTest, ARefusalStopsATestProgramAsADebugBuildsAssertionDoes)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(onWorker([] { (void)DataBaseConnection::sharedDataBase(); }), "was refused off the main thread");
}

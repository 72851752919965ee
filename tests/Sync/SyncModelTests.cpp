/*
 * Runs synchronisations against the local server and checks what they leave behind: requests in
 * the log, events and breaks in the recorder, rows in the store, files in the client's folders and
 * saved flags. A test prepares faults or data, signs in, calls runSync and then reads these; where
 * a run has to be cut short, it calls startSync itself and waits with runUntil. Only the tests of
 * the remaining time and of the busy flag need no run. The expected counts rest on the server's
 * sample data, so a change there changes the numbers here.
 */
#include "tests/Sync/SyncFixture.h"

#include "Config/ConfigManager.h"
#include "Classes/Login/LoginMode.h"
#include "Core/Language.h"
#include "Core/UpdatedProducts.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Database/DataManager/DataBaseConnection.h"
#include "Network/NetworkModel.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/WorkQueue.h"

#include <gmock/gmock.h>

#include <climits>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;
using testing::Contains;
using testing::ElementsAre;
using testing::IsEmpty;
using testing::Not;

namespace sync_testing {

namespace {

core::UserDefaults& defaults()
{
    return core::UserDefaults::standard();
}

// The messages of a run with the downloads and the user details left out: the details go out
// beside the first table request, so the server may see either first.
std::vector<std::string> withoutFiles(std::vector<std::string> found)
{
    // The prefix is looked for at position 0 only, so "file:product" goes while
    // "syncData:file:true" stays.
    std::erase_if(found, [](const std::string& shown) { return shown.rfind("file:", 0) == 0 || shown == "getuserinfo"; });
    return found;
}

class SyncTest : public SyncFixture { };

TEST_F(SyncTest, TheRequestsOfEachCombinationOfShownModules)
{
    struct Case {
        const char* modules;
        std::vector<std::string> requests;
    };
    // In these cases the second number asks for the product table, the third for the customer
    // table, and either the second or the fifth for the file table. The product and file
    // acknowledgements go out even when their table was not asked for, as the last case shows; the
    // customer one follows only its own table.
    const std::vector<Case> cases = {
        {"1,1,1,1,1,1,1", {"syncData:product:true", "syncData:file:true", "syncData:customer:true",
                           "syncDataFinished:product", "syncDataFinished:file", "syncDataFinished:customer"}},
        {"1,1,0,1,0,1,1", {"syncData:product:true", "syncData:file:true", "syncDataFinished:product",
                           "syncDataFinished:file"}},
        {"1,0,0,1,1,1,1", {"syncData:file:true", "syncDataFinished:product", "syncDataFinished:file"}},
        {"1,0,1,1,0,1,1", {"syncData:customer:true", "syncDataFinished:product", "syncDataFinished:file",
                           "syncDataFinished:customer"}},
    };
    signInForSync();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modules);
        // Each run leaves these flags as "synced", and the next case would then ask for "false"
        // instead of the full tables expected here.
        for (const char* suffix : {"ProductSynced", "FileSynced", "CustomerSynced"})
            defaults().remove(m_engine->clientKey(suffix));
        ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules(c.modules));
        ASSERT_TRUE(runSync());
        EXPECT_THAT(m_recorder->events, Contains("finished"));
        EXPECT_EQ(withoutFiles(messages()), c.requests);
        EXPECT_THAT(messages(), Contains("getuserinfo"));
        EXPECT_FALSE(m_engine->isDownloading());
    }
}

TEST_F(SyncTest, AnOfflineSessionSignsInFirst)
{
    signInForSync("1,0,1,1,0,1,1");
    // Set after the sign-in, which is an online one; the run has to log in by itself before its
    // first table request and leaves the type at 1.
    LoginMode::sharedInstance()->setLoginType(2);
    ASSERT_TRUE(runSync());
    auto requests = withoutFiles(messages());
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.front(), "login");
    EXPECT_THAT(messages(), Contains("getuserinfo"));
    EXPECT_EQ(LoginMode::sharedInstance()->loginType(), 1);
}

TEST_F(SyncTest, NothingShownEndsTheRunAtOnceAndSaysWhy)
{
    signInForSync("1,0,0,1,0,1,1");
    ASSERT_TRUE(runSync());
    EXPECT_THAT(m_recorder->breaks, ElementsAre(Language::stringWithName("NOTHINGTOSYNC")));
    // "syncData" is also the beginning of "syncDataFinished", so this rules out acknowledgements
    // as well as table requests.
    for (const auto& request : messages())
        EXPECT_EQ(request.find("syncData"), std::string::npos) << request;
    EXPECT_FALSE(m_engine->isDownloading());
}

TEST_F(SyncTest, FullThenIncrementalThenFullWhenTheSettingsAskForIt)
{
    signInForSync();
    // Reads the log as it stands when called; since runSync clears it first, each call sees the
    // table requests of the latest run alone.
    auto fullness = [this] {
        std::vector<std::string> found;
        for (const auto& entry : m_server.requestLog()) {
            if (entry.methodName == "syncData")
                found.push_back(entry.parameters.at("syncType") + ":" + entry.parameters.at("isFull"));
        }
        return found;
    };
    ASSERT_TRUE(runSync());
    EXPECT_THAT(fullness(), ElementsAre("product:true", "file:true", "customer:true"));
    ASSERT_TRUE(runSync());
    EXPECT_THAT(fullness(), ElementsAre("product:false", "file:false", "customer:false"));
    // Holds for the next run only, because the fixture resets it afterwards; that is why the
    // fourth run is incremental again without any further call.
    m_engine->setIsSyncAllData(true);
    ASSERT_TRUE(runSync());
    EXPECT_THAT(fullness(), ElementsAre("product:true", "file:true", "customer:true"));
    ASSERT_TRUE(runSync());
    EXPECT_THAT(fullness(), ElementsAre("product:false", "file:false", "customer:false"));
}

TEST_F(SyncTest, TheFirstRunFillsTheStoreTheFoldersTheFlagsAndTheLastSyncTime)
{
    signInForSync();
    ASSERT_TRUE(runSync());
    // The whole list in its order: a second "finished", a break or a missing customer event would
    // fail here. Progress reports are kept apart and do not show up in it.
    EXPECT_THAT(m_recorder->events, ElementsAre("nothing to fetch 3", "customers", "finished"));
    auto store = DataAccessManager::sharedDataModel();
    EXPECT_EQ(store->getAllProducts().size(), 44u) << "the removed product is not listed";
    EXPECT_EQ(store->getAllLibFiles().size(), 3u);
    EXPECT_EQ(store->getAllCustomers(true).size(), 10u);
    EXPECT_TRUE(fs::exists(clientFile("ProductImages", "p1-1.png")));
    EXPECT_TRUE(fs::exists(clientFile("ProductImages", "笔记本.png")));
    EXPECT_TRUE(fs::exists(clientFile("LibraryImages", "guide.png")));
    EXPECT_FALSE(fs::exists(clientFile("ProductImages", "p4-2.png"))) << "an unpublished image is not fetched";
    for (const char* suffix : {"ProductSynced", "FileSynced", "CustomerSynced"})
        EXPECT_EQ(defaults().string(m_engine->clientKey(suffix)), "synced") << suffix;
    auto lastSync = defaults().string(m_engine->clientKey("lastsync"));
    ASSERT_TRUE(lastSync);
    // The whole text has to match, for example "09:05 03/11/24"; a longer year or a missing
    // leading zero fails.
    EXPECT_TRUE(std::regex_match(*lastSync, std::regex(R"(\d\d:\d\d \d\d/\d\d/\d\d)"))) << *lastSync;
    auto& flags = ConfigManager::sharedInstance()->flagDic();
    EXPECT_EQ(flags["Needreloadcatelog"], "YES");
    EXPECT_EQ(flags["Needreloadlibrary"], "YES");
    EXPECT_EQ(flags["Needreloadcustomer"], "YES");
    // One more than the 44 listed products: the removed product counts as updated too.
    EXPECT_EQ(UpdatedProducts::sharedInstance()->needUpdateProductIDs().size(), 45u);
    // The catalogue's searched texts were read once the products were stored.
    core::WorkQueue::shared()->drain();
    (void)core::RunLoop::main().runOnePass(0);
    // Looked at only after the queue is drained and the main loop has made a pass, since the
    // reading is not finished when the run ends.
    EXPECT_NE(store->productSearchTexts(), nullptr);

    // Thumbnails are made on the worker from the folder it was given: this one the server fails.
    fs::remove(clientFile("ProductImages", "p1-1-thumb.png"));
    // With the local copy deleted and the server answering 500, a thumbnail found afterwards can
    // only have been made on the device. The queue is drained before the check because the run may
    // end before the worker has written it.
    m_server.setPathFault("p1-1-thumb.png", sample::Fault::httpError(500));
    ASSERT_TRUE(runSync());
    core::WorkQueue::shared()->drain();
    EXPECT_TRUE(fs::exists(clientFile("ProductImages", "p1-1-thumb.png")));
}

// Released as a renewed folder or a logout leaves it, the store is opened again by the run itself:
// nothing else of the run (here not even the user details' reply) has to open it first.
TEST_F(SyncTest, EverySyncAfterTheStoreWasReleasedStoresAndEnds)
{
    // The refusal of the user details does not break the run: the breaks are expected to stay
    // empty below.
    m_server.setCommandFault("getuserinfo", sample::Fault::withStatus("206"));
    signInForSync();
    for (const char* modules : {"1,1,1,1,1,1,1", "1,0,1,1,0,1,1"}) {
        SCOPED_TRACE(modules);
        ConfigManager::sharedInstance()->setModelDescArray(ConfigManager::splitModules(modules));
        for (int run = 0; run < 2; ++run) {
            DataAccessManager::releaseDataModel();
            // Needed here because runSync clears the events and the progress but leaves the breaks
            // of earlier runs in place.
            m_recorder->breaks.clear();
            // Set inside the loop, as each runSync switches it off again; without it the second
            // run would be incremental and store far less after the release.
            m_engine->setIsSyncAllData(true);
            ASSERT_TRUE(runSync());
            EXPECT_THAT(m_recorder->breaks, IsEmpty());
            EXPECT_EQ(m_recorder->events.back(), "finished");
        }
        // Still ten after repeated full runs: rows that come again take the place of the stored
        // ones and are not added to them.
        EXPECT_EQ(DataAccessManager::sharedDataModel()->getAllCustomers(true).size(), 10u);
    }
    // The second set of modules does not ask for products, so these are the rows of the first set,
    // kept through the later releases and runs.
    EXPECT_EQ(DataAccessManager::sharedDataModel()->getAllProducts().size(), 44u);
}

// A row that SQLite refuses (here by a constraint of a trigger) is left out alone: its table is
// stored all the same and the run is acknowledged to its end.
TEST_F(SyncTest, ARefusedRowLeavesTheRestOfItsTableAndTheRunGoesOn)
{
    signInForSync();
    // The trigger has to exist before the first run inserts its products. In SQLite raise(abort)
    // undoes the failing statement alone and keeps the earlier rows of the transaction, so the
    // other products can still be stored.
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate(
        "create trigger refuse_product before insert on kalvoria_product when new.product_id = 7 begin select raise(abort, 'refused'); end"));
    ASSERT_TRUE(runSync());
    EXPECT_EQ(m_recorder->events.back(), "finished");
    EXPECT_THAT(m_recorder->breaks, IsEmpty());
    EXPECT_THAT(withoutFiles(messages()), Contains("syncDataFinished:customer"));
    auto store = DataAccessManager::sharedDataModel();
    // The usual 44 products without number 7.
    EXPECT_EQ(store->getAllProducts().size(), 43u);
    EXPECT_FALSE(store->getProductByProductId(7));
}

TEST_F(SyncTest, OnlyMissingFilesAreFetchedAndTheFilesOfChangedRowsAgain)
{
    signInForSync();
    ASSERT_TRUE(runSync());
    // Only the image goes and its thumbnail stays, so p7-1-thumb.png must not be among the
    // downloads below. The nine expected names are this one and the eight of the changed products.
    fs::remove(clientFile("ProductImages", "p7-1.png"));
    ASSERT_TRUE(runSync());
    // Products 2 and 6 changed on the server (6 was removed; its image rows came again): their
    // images go and come again; p7-1 was missing.
    EXPECT_THAT(downloadsOf("product"),
                ElementsAre("Office Chair – side-thumb.png", "Office Chair – side.png", "p2-1-thumb.png", "p2-1.png",
                            "p6-1-thumb.png", "p6-1.png", "p6-2-thumb.png", "p6-2.png", "p7-1.png"));
    EXPECT_THAT(downloadsOf("cover_image"), ElementsAre("tour.png")) << "the changed library file's cover";
    EXPECT_TRUE(fs::exists(clientFile("ProductImages", "p7-1.png")));
}

TEST_F(SyncTest, AChangedLibraryFileNameMakesTheOldDocumentOutdated)
{
    signInForSync();
    ASSERT_TRUE(runSync());
    // The device holds both documents; file 2's name changes in the next incremental reply.
    ASSERT_TRUE(DataBaseConnection::sharedDataBase()->executeUpdate("update kalvoria_library_files set file_name = 'old tour.mp4' where id = 2"));
    // Row 2 now holds a name that differs from the server's, so the next reply looks like a
    // rename. The contents do not matter; only whether each file is still there is checked.
    std::ofstream(clientFile("Video", "old tour.mp4")) << "old";
    std::ofstream(clientFile("Pdf", "guide.pdf")) << "kept";
    ASSERT_TRUE(runSync());
    EXPECT_FALSE(fs::exists(clientFile("Video", "old tour.mp4")));
    EXPECT_TRUE(fs::exists(clientFile("Pdf", "guide.pdf")));
    // Only the file whose document was deleted is listed; the one with an unchanged name keeps its
    // document and stays out.
    EXPECT_THAT(DataAccessManager::sharedDataModel()->getAllLibFilesIDS(), ElementsAre(2));
}

TEST_F(SyncTest, AFailedFileIsAskedForOnceMoreAndTheRunStillEnds)
{
    // This fault lasts for the whole test, while the next one fails a single request. Both files
    // are therefore asked for twice, but only p2-1.png arrives.
    m_server.setPathFault("p1-1.png", sample::Fault::httpError(500));
    m_server.setPathFault("p2-1.png", sample::Fault::httpError(500).firstTimes(1));
    signInForSync();
    ASSERT_TRUE(runSync());
    EXPECT_THAT(m_recorder->events, Contains("finished"));
    auto fetched = downloadsOf("product");
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "p1-1.png"), 2);
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "p2-1.png"), 2);
    EXPECT_FALSE(fs::exists(clientFile("ProductImages", "p1-1.png")));
    EXPECT_TRUE(fs::exists(clientFile("ProductImages", "p2-1.png")));
    // The next run starts with an empty retry list.
    ASSERT_TRUE(runSync());
    fetched = downloadsOf("product");
    // Two again, not four, as the log was cleared: one attempt and one retry in this run.
    EXPECT_EQ(std::count(fetched.begin(), fetched.end(), "p1-1.png"), 2);
}

TEST_F(SyncTest, ProgressStartsFromTheShareOnDiskAndEachTypeEndsAtOne)
{
    signInForSync();
    ASSERT_TRUE(runSync());
    // The run's thumbnails are made on a worker after it: none may come back after the removal.
    core::WorkQueue::shared()->drain();
    // Of the 178 product image files (89 published images, each with its thumbnail) 52 go, and
    // the eight of the changed products 2 and 6 come again.
    int removed = 0;
    // A file counts only if it was really there, so products with other image names are passed
    // over and later ones fill the number.
    for (int id = 1; id <= 45 && removed < 52; ++id) {
        for (const char* suffix : {"-1.png", "-1-thumb.png"}) {
            if (fs::remove(clientFile("ProductImages", "p" + std::to_string(id) + suffix)))
                ++removed;
        }
    }
    ASSERT_TRUE(runSync());
    // With 52 removed this is 1 - 60/178, about 0.66. The -1 files of products 2 and 6 are both
    // removed and renewed, so four files count twice; the true share is 1 - 56/178, about 0.69,
    // which the tolerance of 0.05 covers.
    double onDisk = 1.0 - double(removed + 8) / 178.0;
    std::vector<double> productFractions;
    for (const auto& report : m_recorder->progress) {
        if (report.fileType == SyncModel::ProductImages)
            productFractions.push_back(report.fraction);
    }
    ASSERT_FALSE(productFractions.empty());
    EXPECT_NEAR(productFractions.front(), onDisk, 0.05);
    EXPECT_DOUBLE_EQ(productFractions.back(), 1.0);
    // Equal neighbours are allowed; a fraction that falls back is not.
    EXPECT_TRUE(std::is_sorted(productFractions.begin(), productFractions.end()));
    EXPECT_EQ(m_recorder->progress.front().remain, 0) << "no time has passed at the first report";
}

TEST_F(SyncTest, TheRemainingTimeFollowsTheFilesDone)
{
    struct Case {
        double elapsed;
        std::vector<std::pair<std::size_t, float>> lists;
        int remain;
    };
    // Each pair is a number of files and the share of them done, and the time left is elapsed *
    // left / done over all lists. The fifth case has 2 of 8 files done after 30 seconds, so 30 * 6
    // / 2 = 90. Only whole files count: 0.05 of 10 is none, which gives INT_MAX once time has
    // passed and 0 when none has. The last case would exceed an int and is held at INT_MAX.
    const Case cases[] = {
        {0, {{10, 0.5f}, {0, 0}, {0, 0}}, 0},
        {10, {{10, 0.5f}, {0, 0}, {0, 0}}, 10},
        {10, {{10, 0.05f}, {0, 0}, {0, 0}}, INT_MAX},
        {0, {{10, 0.0f}, {0, 0}, {0, 0}}, 0},
        {30, {{0, 1.0f}, {4, 0.5f}, {4, 0}}, 90},
        {1e9, {{100, 0.01f}, {0, 0}, {0, 0}}, INT_MAX},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SyncFileStep::remainingSeconds(c.elapsed, c.lists), c.remain) << c.elapsed;
}

TEST_F(SyncTest, ARefusedTableBreaksTheRunWithTheServersMessage)
{
    // Only the file table is refused, so the product request before it still succeeds and the
    // customer request after it must not go out.
    m_server.setCommandFault("syncData:file", sample::Fault::withStatus("206"));
    signInForSync();
    ASSERT_TRUE(runSync());
    EXPECT_THAT(m_recorder->breaks, ElementsAre(Language::stringWithName("206")));
    EXPECT_THAT(withoutFiles(messages()), ElementsAre("syncData:product:true", "syncData:file:true"));
    EXPECT_FALSE(m_engine->isDownloading());
    EXPECT_TRUE(runUntil([] { return false; }, 1) == false);
    // The wait above has a condition that never comes true, so it runs for its full limit and
    // gives a late request the chance to appear.
    EXPECT_THAT(withoutFiles(messages()), ElementsAre("syncData:product:true", "syncData:file:true"));
}

TEST_F(SyncTest, AFailedBackgroundLoginBreaksTheRun)
{
    signInForSync();
    LoginMode::sharedInstance()->setLoginType(2);
    // Set after signInForSync, which sends a login of its own that this fault would refuse.
    m_server.setCommandFault("login", sample::Fault::withStatus("206"));
    ASSERT_TRUE(runSync());
    EXPECT_THAT(m_recorder->breaks, ElementsAre(Language::stringWithName("206")));
    // The failed login leaves neither the offline type 2 nor the online type 1.
    EXPECT_EQ(LoginMode::sharedInstance()->loginType(), -1);
    EXPECT_THAT(withoutFiles(messages()), ElementsAre("login"));
}

TEST_F(SyncTest, NetUnconnectBreaksARunAndNothingOfItFollows)
{
    // The stalled file keeps the run among its downloads, so that it is surely unfinished when the
    // notification is posted.
    m_server.setPathFault("p1-1.png", sample::Fault::stall(0.5));
    signInForSync();
    m_server.clearLog();
    // Started directly, since runSync would return only after the end of the run; the log is
    // therefore cleared by hand above.
    m_engine->startSync();
    ASSERT_TRUE(runUntil([this] { return !downloadsOf("product").empty(); }));
    core::NotificationCenter::defaultCenter().post("netUnconnect");
    // Checked without running the loop in between: the break has to be reported before post
    // returns.
    EXPECT_THAT(m_recorder->breaks, ElementsAre(Language::stringWithName("NETWORKPOOR")));
    EXPECT_FALSE(m_engine->isDownloading());
    // Taken after the break, so any message sent during the following wait makes the two lists
    // differ.
    auto before = withoutFiles(messages());
    (void)runUntil([] { return false; }, 3);
    EXPECT_EQ(withoutFiles(messages()), before) << "no acknowledgement of a broken run";
    EXPECT_THAT(before, Not(Contains("syncDataFinished:product")));

    // While idle it changes nothing.
    m_recorder->breaks.clear();
    core::NotificationCenter::defaultCenter().post("netUnconnect");
    EXPECT_THAT(m_recorder->breaks, IsEmpty());
}

TEST_F(SyncTest, A207OrAWithheld114EndsTheRun)
{
    signInForSync();
    m_server.setCommandFault("syncData:product", sample::Fault::withStatus("207"));
    ASSERT_TRUE(runSync());
    EXPECT_EQ(m_delegate->deviceStatus(), "207");
    EXPECT_EQ(m_recorder->events.back(), "break");
    EXPECT_FALSE(m_engine->isDownloading());

    // Takes the place of the 207 set for the same command. The break then carries an empty text,
    // unlike those of other refusals.
    m_server.setCommandFault("syncData:product", sample::Fault::withStatus("114"));
    ASSERT_TRUE(runSync());
    EXPECT_EQ(m_delegate->deviceStatus(), "114");
    EXPECT_EQ(m_recorder->breaks.back(), "") << "the application has told the user";
    EXPECT_FALSE(m_engine->isDownloading());
}

TEST_F(SyncTest, TheBusyFlagIsHeldByOneHolderAtATime)
{
    signInForSync();
    EXPECT_TRUE(m_engine->tryHoldDownloading(SyncModel::Holder::Library));
    EXPECT_FALSE(m_engine->tryHoldDownloading(SyncModel::Holder::Sync));
    // A release by someone who does not hold the flag is ignored, so a run that was refused cannot
    // free the flag under the library.
    m_engine->releaseDownloading(SyncModel::Holder::Sync);
    EXPECT_TRUE(m_engine->isDownloading()) << "only the holder releases";
    m_engine->releaseDownloading(SyncModel::Holder::Library);
    EXPECT_FALSE(m_engine->isDownloading());
}

TEST_F(SyncTest, ALogoutDuringARunStopsItAndItsThumbnails)
{
    m_server.setPathFault("p1-1.png", sample::Fault::stall(0.5));
    signInForSync();
    m_engine->startSync();
    ASSERT_TRUE(runUntil([this] { return !downloadsOf("product").empty(); }));
    // Watches the engine without keeping it alive. The fixture's own reference has to go as well,
    // or the engine would outlive the logout and expired() would be false.
    std::weak_ptr<SyncModel> engine = m_engine;
    m_engine.reset();
    m_delegate->showLoginPage();
    EXPECT_TRUE(engine.expired());
    // Cleared after the logout, so whatever the log holds after the wait was sent by a run that
    // should have stopped.
    m_server.clearLog();
    (void)runUntil([] { return false; }, 3);
    core::WorkQueue::shared()->drain();
    EXPECT_THAT(withoutFiles(messages()), Not(Contains("syncDataFinished:product")));
    // The queue is drained first, so thumbnails still in work have been written by now; one that
    // landed beside the client's folder would show up here.
    for (const auto& entry : fs::directory_iterator(documents()))
        EXPECT_EQ(entry.path().filename(), "demo");
}

TEST_F(SyncTest, ANameThatIsNoPlainFileNameIsSkipped)
{
    auto& product = m_server.data().client().products[6];
    // Changed before the sign-in, so the first full reply already carries this name. Joined to
    // demo/ProductImages it would lead to demo/escape.png, the path checked below.
    product.images[0].full = "../escape.png";
    signInForSync();
    ASSERT_TRUE(runSync());
    // The bad name costs only its own file; the run is not broken by it.
    EXPECT_THAT(m_recorder->events, Contains("finished"));
    EXPECT_FALSE(fs::exists(documents() / "demo" / "escape.png"));
    EXPECT_THAT(downloadsOf("product"), Not(Contains("escape.png")));
}

}

}

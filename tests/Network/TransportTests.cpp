/*
 * Sends download and message requests through NetworkModel to a test server that can be told to
 * misbehave, then compares three records: the replies and progress gathered by m_receiver, the
 * server's request log, and the files on disk. Faults are set before the request they apply to,
 * and the loop is pumped until the expected replies are in. awaitReplies counts the replies held
 * since the list was last cleared, so a second wait in a test asks for the running total. The
 * tests show two kinds of download: progressType 1 reports percents and is re-issued after a
 * network failure, while progressType 2 reports batchProgress and is sent once.
 */
#include "Core/ClientFiles.h"
#include "Core/Language.h"
#include "Network/HttpNetworkCtrl.h"
#include "Network/RequestCheckVersion.h"
#include "Network/RequestDownload.h"
#include "Network/RequestSyncAllTable.h"
#include "Network/RequestUploadQuoteOrder.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "tests/Network/NetworkFixture.h"

#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using testing_support::NetworkFixture;
using sample::Fault;

// A file that cannot be opened reads as an empty string, so a missing download shows up as a
// failed comparison with the served bytes, not as an error here.
std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class TransportTest : public NetworkFixture {
protected:
    // Builds a request without sending it. Its downloadId is already set at this point, so a test
    // can compare ids before send is called.
    std::shared_ptr<RequestDownload> download(std::vector<std::string> names, int type, int progressType)
    {
        auto request = std::make_shared<RequestDownload>();
        request->imgType = type;
        request->progressType = progressType;
        request->fileId = 77;
        request->fileNameList = std::move(names);
        request->setReceiveDelegete(m_receiver);
        return request;
    }
    int send(const std::shared_ptr<RequestDownload>& request) { return NetworkModel::sharedInstance()->sendRequest(request); }
    // Call this only after awaitReplies has confirmed the index: at() throws when the reply is not
    // there. The cast gives null when the reply is not a DownloadRst, as for message requests.
    std::shared_ptr<DownloadRst> reply(std::size_t index) { return std::dynamic_pointer_cast<DownloadRst>(m_receiver->replies.at(index)); }
    // Counts file requests logged since the last clearLog. It matches by the end of the path, so
    // the folder need not be given, but a name that ends another name would count both.
    std::size_t fileRequests(const std::string& suffix)
    {
        std::size_t count = 0;
        for (const auto& entry : m_server.requestLog())
            if (entry.listener == "file" && entry.path.ends_with(suffix))
                ++count;
        return count;
    }
    // Throws for a path the server does not hold, so a mistyped name cannot pass as an empty file.
    const std::string& served(const std::string& relative) { return m_server.data().files().at(relative); }
};

TEST_F(TransportTest, ABatchOfThreeNamesGivesThreeRepliesAndFinalProgress)
{
    auto first = download({ "p1-1.png", "p1-2.png", "p2-1.png" }, 1, 2);
    auto second = download({}, 1, 2);
    // Ids are given out one after the other as requests are built, even to a request whose list is
    // empty.
    EXPECT_EQ(second->downloadId, first->downloadId + 1);
    EXPECT_EQ(send(first), first->downloadId);
    EXPECT_EQ(send(second), second->downloadId) << "an empty list sends nothing";
    ASSERT_TRUE(awaitReplies(3));
    // The three replies may come in any order, so the names are collected in a set; its size of 3
    // then proves that no name was answered twice.
    std::set<std::string> names;
    for (std::size_t i = 0; i < 3; ++i) {
        auto r = reply(i);
        ASSERT_TRUE(r);
        EXPECT_EQ(r->status, "200");
        EXPECT_EQ(r->cmdCode, 769);
        EXPECT_EQ(r->downloadId, first->downloadId);
        EXPECT_EQ(r->fileId, 77);
        EXPECT_EQ(r->type, 1);
        names.insert(*r->fileName);
        EXPECT_TRUE(readFile(*ClientFiles::filePathWithName(*r->fileName, 1)) == served("product/" + *r->fileName));
    }
    EXPECT_EQ(names.size(), 3u);
    ASSERT_FALSE(m_receiver->batchProgress.empty());
    EXPECT_FLOAT_EQ(m_receiver->batchProgress.back(), 1.0f);
    // The condition is never true, so this pumps for the full 0.1 seconds and gives a surplus
    // reply or a second final progress time to appear before the counts below.
    pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(std::count(m_receiver->batchProgress.begin(), m_receiver->batchProgress.end(), 1.0f), 1) << "the end is reported once";
    for (float p : m_receiver->batchProgress)
        EXPECT_TRUE(p > 0.0f && p <= 1.0f);
    EXPECT_EQ(m_receiver->replies.size(), 3u);
    EXPECT_EQ(NetworkModel::sharedInstance()->pendingCount(), 0u);
    EXPECT_EQ(fileRequests("p1-1.png"), 1u);
    auto entry = m_server.requestLog().back();
    EXPECT_EQ(entry.method, "POST");
    EXPECT_EQ(entry.contentType, "applicatioin/bin;charset=UTF-8");
}

// The names hold blanks, a long dash and Chinese characters. They must survive the request path
// and still name the local file unchanged; an empty refusal means the server took each request as
// well formed.
TEST_F(TransportTest, NamesWithBlanksAndNonAsciiLettersArriveWhole)
{
    const std::vector<std::string> names = { "Office Chair – side.png", "笔记本.png" };
    send(download(names, 1, 2));
    ASSERT_TRUE(awaitReplies(2));
    for (const auto& name : names) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(readFile(*ClientFiles::filePathWithName(name, 1)) == served("product/" + name));
    }
    for (const auto& entry : m_server.requestLog())
        EXPECT_EQ(entry.refusal, "");
}

// Four sendings are the first one plus three re-issues. The receiver hears nothing of the failed
// attempts in between and gets one reply at the end.
TEST_F(TransportTest, ASingleDownloadIsIssuedFourTimesBeforeItsFailureIsReported)
{
    m_server.setPathFault("guide.pdf", Fault::httpError(500, "<html>broken</html>"));
    send(download({ "guide.pdf" }, 5, 1));
    ASSERT_TRUE(awaitReplies(1));
    EXPECT_EQ(fileRequests("guide.pdf"), 4u);
    EXPECT_EQ(reply(0)->status, "999");
    EXPECT_EQ(reply(0)->message, Language::stringWithName("DOWNLOADERROR"));
    auto destination = *ClientFiles::filePathWithName("guide.pdf", 5);
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_FALSE(fs::exists(*HttpNetworkCtrl::temporaryPathFor("guide.pdf", 5))) << "a 500 body never stays";

    // Without this the four earlier requests would stay in the log and the count below would be 7
    // instead of 3.
    m_server.clearLog();
    // The first two sendings get a 500 and the third gets the file, hence 3 requests. Had the four
    // attempts of the first download still counted, this one would have failed at once.
    m_server.setPathFault("guide.pdf", Fault::httpError(500).firstTimes(2));
    send(download({ "guide.pdf" }, 5, 1));
    ASSERT_TRUE(awaitReplies(2));
    EXPECT_EQ(fileRequests("guide.pdf"), 3u) << "a later download starts with a fresh count";
    EXPECT_EQ(reply(1)->status, "200");
    EXPECT_TRUE(readFile(destination) == served("library/pdf/guide.pdf"));
}

// A file the server does not have counts as a finished download: the status is \"200\", nothing is
// re-issued, and an older local copy is removed. Callers therefore cannot take \"200\" as proof
// that the file exists.
TEST_F(TransportTest, NotFoundFinishesWithoutAFile)
{
    auto destination = *ClientFiles::filePathWithName("gone.png", 1);
    fs::create_directories(destination.parent_path());
    // The old copy has to be there first, or the check that no file remains would prove nothing.
    std::ofstream(destination) << "old";
    send(download({ "gone.png" }, 1, 0));
    ASSERT_TRUE(awaitReplies(1));
    EXPECT_EQ(reply(0)->status, "200");
    EXPECT_FALSE(fs::exists(destination));
    EXPECT_EQ(fileRequests("gone.png"), 1u);
}

TEST_F(TransportTest, ResumesFromThePrivateTemporaryFileAndReportsBoundedProgress)
{
    const std::string& whole = served("library/vedio/tour.mp4");
    auto temporary = *HttpNetworkCtrl::temporaryPathFor("tour.mp4", 6);
    // Going up four times from the temporary file reaches the cache folder, so partial files lie
    // three folders below it, apart from the finished ones.
    EXPECT_EQ(temporary.parent_path().parent_path().parent_path().parent_path(), core::Locations::cacheFolder());
    fs::create_directories(temporary.parent_path());
    // Bytes 0 to 149999 are already present, so the request must ask for the range from 150000
    // onwards, and the finished file must equal the whole without a gap or an overlap.
    std::ofstream(temporary, std::ios::binary) << whole.substr(0, 150000);
    send(download({ "tour.mp4" }, 6, 1));
    ASSERT_TRUE(awaitReplies(1));
    EXPECT_EQ(reply(0)->status, "200");
    EXPECT_EQ(m_server.requestLog().back().range, "bytes=150000-");
    EXPECT_TRUE(readFile(*ClientFiles::filePathWithName("tour.mp4", 6)) == whole);
    ASSERT_FALSE(m_receiver->percents.empty());
    // Progress is measured against the whole file, not the remainder: with 200000 bytes in all,
    // the resumed part alone gives 150000 / 200000 = 0.75. Counting new bytes only would start
    // near 0.
    EXPECT_GE(m_receiver->percents.front(), 0.75f) << "the resumed part counts";
    for (float p : m_receiver->percents) {
        EXPECT_GE(p, 0.0f);
        EXPECT_LE(p, 1.0f);
    }
    EXPECT_FLOAT_EQ(m_receiver->percents.back(), 1.0f);
}

TEST_F(TransportTest, NoProgressWhileTheLengthIsUnknown)
{
    // A chunked reply carries no total length, so there is nothing to divide by. The download must
    // still complete, just without reporting percents.
    m_server.setPathFault("tour.mp4", Fault::chunked());
    send(download({ "tour.mp4" }, 6, 1));
    ASSERT_TRUE(awaitReplies(1));
    EXPECT_EQ(reply(0)->status, "200");
    EXPECT_TRUE(m_receiver->percents.empty());
    EXPECT_TRUE(readFile(*ClientFiles::filePathWithName("tour.mp4", 6)) == served("library/vedio/tour.mp4"));
}

TEST_F(TransportTest, NetworkLossCancelsOnlyTheBatch)
{
    m_server.setPathFault("p1-1.png", Fault::stall(30));
    // This stall is short enough to end by itself after the notification, while the 30 second one
    // above keeps the batch transfer open until it is cancelled.
    m_server.setPathFault("guide.pdf", Fault::stall(0.3));
    send(download({ "p1-1.png" }, 1, 2));
    send(download({ "guide.pdf" }, 5, 1));
    // Both transfers must have reached the server before the notification is posted, or it could
    // find nothing running to cancel.
    ASSERT_TRUE(pumpUntil([&] { return m_server.requestLog().size() == 2; }));
    core::NotificationCenter::defaultCenter().post("netUnconnect");
    ASSERT_TRUE(awaitReplies(2));
    // Which of the two replies comes first is not fixed, so they are told apart by file name.
    auto batch = reply(0)->fileName == "p1-1.png" ? reply(0) : reply(1);
    auto single = reply(0)->fileName == "p1-1.png" ? reply(1) : reply(0);
    EXPECT_EQ(batch->fileName, "p1-1.png");
    EXPECT_EQ(batch->status, "999");
    // A cancelled transfer carries httpRsp 1; the timeout tests below expect 2, which lets a
    // receiver tell the two failures apart.
    EXPECT_EQ(batch->httpRsp, 1);
    EXPECT_EQ(single->fileName, "guide.pdf");
    EXPECT_EQ(single->status, "200");
    EXPECT_EQ(fileRequests("p1-1.png"), 1u) << "batch failures are never re-issued";
}

TEST_F(TransportTest, CancelByNameStopsEveryTransferOfThatNameSilently)
{
    m_server.setPathFault("p3-1.png", Fault::stall(30));
    send(download({ "p3-1.png" }, 1, 2));
    ASSERT_TRUE(pumpUntil([&] { return fileRequests("p3-1.png") == 1; }));
    send(download({ "p3-1.png" }, 1, 1)); // the same destination is busy: it waits for that transfer
    // The waiting download counts as pending although it has sent nothing, so cancelling by name
    // has to find it as well as the running transfer.
    EXPECT_EQ(NetworkModel::sharedInstance()->pendingCount(), 2u);
    NetworkModel::sharedInstance()->cancelDownloadReuest("p3-1.png");
    EXPECT_EQ(NetworkModel::sharedInstance()->pendingCount(), 0u);
    ASSERT_FALSE(m_receiver->batchProgress.empty()) << "emptying the batch still ends its progress";
    EXPECT_FLOAT_EQ(m_receiver->batchProgress.back(), 1.0f);
    // Time for a late reply, or for the waiting download to start its own transfer now that the
    // destination is free; neither may happen.
    pumpUntil([] { return false; }, 0.5);
    EXPECT_TRUE(m_receiver->replies.empty());
    EXPECT_EQ(fileRequests("p3-1.png"), 1u);
}

TEST_F(TransportTest, ANameWhoseDestinationIsBeingFetchedSharesThatTransfersReply)
{
    // The same name twice in one batch leads to one transfer and two replies.
    send(download({ "p5-1.png", "p5-1.png" }, 1, 2));
    ASSERT_TRUE(awaitReplies(2));
    // The final progress need not be there when the second reply is, so it is awaited separately.
    ASSERT_TRUE(pumpUntil([&] { return !m_receiver->batchProgress.empty() && m_receiver->batchProgress.back() == 1.0f; }));
    pumpUntil([] { return false; }, 0.1);
    EXPECT_EQ(m_receiver->replies.size(), 2u) << "each name its one reply";
    EXPECT_EQ(fileRequests("p5-1.png"), 1u);
    EXPECT_EQ(reply(0)->status, "200");
    EXPECT_EQ(reply(1)->status, "200");
    EXPECT_EQ(reply(1)->fileName, "p5-1.png");
    EXPECT_EQ(std::count(m_receiver->batchProgress.begin(), m_receiver->batchProgress.end(), 1.0f), 1);

    // A batch made only of names that a single download is fetching ends when that one does,
    // with its outcome.
    m_receiver->replies.clear();
    m_receiver->batchProgress.clear();
    // Only the first sending fails. The single download re-issues it and succeeds, which makes 2
    // requests in all.
    m_server.setPathFault("p6-1.png", Fault::httpError(500).firstTimes(1));
    // The single download has to go first so that it owns the transfer and its re-issue. The batch
    // then joins it; a batch that had started the transfer itself would end on the first 500.
    send(download({ "p6-1.png" }, 1, 1));
    auto batch = download({ "p6-1.png" }, 1, 2);
    send(batch);
    ASSERT_TRUE(awaitReplies(2));
    ASSERT_FALSE(m_receiver->batchProgress.empty());
    EXPECT_FLOAT_EQ(m_receiver->batchProgress.back(), 1.0f);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(reply(i)->status, "200");
    // The download that owns the transfer is answered first and the one that joined it second,
    // each under its own downloadId.
    EXPECT_EQ(reply(1)->downloadId, batch->downloadId);
    EXPECT_EQ(fileRequests("p6-1.png"), 2u) << "the single download's re-issue answered both";
    EXPECT_EQ(NetworkModel::sharedInstance()->pendingCount(), 0u);
}

TEST_F(TransportTest, ANameThatIsNoPlainFileNameFailsWithoutARequest)
{
    // The name would lead out of the destination folder, so it is refused before anything is sent.
    // The receiver still gets its one reply, with the name unchanged.
    send(download({ "../escape.png" }, 1, 2));
    ASSERT_TRUE(awaitReplies(1));
    EXPECT_EQ(reply(0)->status, "999");
    EXPECT_EQ(reply(0)->fileName, "../escape.png");
    EXPECT_EQ(fileRequests("escape.png"), 0u);
}

TEST_F(TransportTest, ABatchTransferSilentForTwentySecondsFails)
{
    m_server.setPathFault("p4-1.png", Fault::stall(30));
    send(download({ "p4-1.png" }, 1, 2));
    // The clock moves only once the request is at the server, so that the silence being measured
    // belongs to a running transfer.
    ASSERT_TRUE(pumpUntil([&] { return fileRequests("p4-1.png") == 1; }));
    // At 19 seconds the transfer must still be alive; the further 2 bring the silence to 21, past
    // the limit of 20.
    m_clock->advance(19);
    pumpUntil([] { return false; }, 0.2);
    EXPECT_TRUE(m_receiver->replies.empty());
    m_clock->advance(2);
    ASSERT_TRUE(awaitReplies(1));
    EXPECT_EQ(reply(0)->status, "999");
    EXPECT_EQ(reply(0)->httpRsp, 2);
}

TEST_F(TransportTest, AfterCancelAllARunningDocumentIsNotIssuedAgain)
{
    m_server.setPathFault("guide.pdf", Fault::stall(30));
    send(download({ "guide.pdf" }, 5, 1));
    ASSERT_TRUE(pumpUntil([&] { return fileRequests("guide.pdf") == 1; }));
    // A progressType 1 download is normally re-issued after a failure, so cancelling has to end
    // the attempts too, without a reply.
    NetworkModel::sharedInstance()->cancelAllRequests();
    pumpUntil([] { return false; }, 0.5);
    EXPECT_TRUE(m_receiver->replies.empty());
    EXPECT_EQ(fileRequests("guide.pdf"), 1u);
    EXPECT_EQ(HttpNetworkCtrl::sharedInstance()->workQueueDownloadCur()->operationCount(), 0u);
}

TEST_F(TransportTest, ADownloadAlwaysResetOnAKeptAliveConnectionIsSentExactlyFourTimes)
{
    send(download({ "p1-1.png" }, 1, 1));
    ASSERT_TRUE(awaitReplies(1)); // leaves a kept-alive connection for the next one
    // HTTP clients may silently resend a request when a reused connection breaks. Such a resend
    // would push the count below above the 4 attempts.
    m_server.setPathFault("guide.pdf", Fault::resetBeforeReply());
    send(download({ "guide.pdf" }, 5, 1));
    ASSERT_TRUE(awaitReplies(2));
    EXPECT_EQ(reply(1)->status, "999");
    EXPECT_EQ(fileRequests("guide.pdf"), 4u) << "one sending per attempt, none behind the application's back";
}

TEST_F(TransportTest, AnUploadResetAfterTheServerReadItReachesItOnce)
{
    signIn(); // the login's connection is kept alive for the upload
    // The server reads the whole body before it drops the connection, so the client sees a failure
    // for orders that did arrive. Sending again would deliver them twice, which is why an upload
    // gets a single try.
    m_server.setCommandFault("syncData:orders", Fault::resetAfterRead());
    auto upload = std::make_shared<RequestUploadQuoteOrder>();
    upload->syncData = testing_support::kOrderPayload;
    upload->setReceiveDelegete(m_receiver);
    (void)NetworkModel::sharedInstance()->sendRequest(upload);
    ASSERT_TRUE(awaitReplies(1));
    EXPECT_EQ(m_receiver->replies[0]->status, "999") << "the client hears of the failure";
    EXPECT_EQ(m_server.uploads().size(), 1u) << "and the server got the orders once";
    EXPECT_EQ(m_server.requestLog().size(), 1u);
}

TEST_F(TransportTest, RepliesOverTheirLimitsFailAndADownloadIsNotIssuedAgain)
{
    auto& defaults = core::UserDefaults::standard();
    defaults.set(HttpNetworkCtrl::kMessageReplyLimitKey, 1000);
    defaults.set(HttpNetworkCtrl::kDownloadLimitKey, 100000);
    // A finished copy already on disk would make the last check of this test fail for the wrong
    // reason.
    fs::remove(*ClientFiles::filePathWithName("tour.mp4", 6));
    signIn();
    auto catalogue = std::make_shared<RequestSyncAllTable>();
    catalogue->setReceiveDelegete(m_receiver);
    (void)NetworkModel::sharedInstance()->sendRequest(catalogue);
    send(download({ "tour.mp4" }, 6, 1));
    ASSERT_TRUE(awaitReplies(2));
    // The defaults are shared by the whole process, so these limits would otherwise apply to later
    // tests too.
    defaults.remove(HttpNetworkCtrl::kMessageReplyLimitKey);
    defaults.remove(HttpNetworkCtrl::kDownloadLimitKey);
    for (const auto& r : m_receiver->replies)
        EXPECT_EQ(r->status, "999") << r->cmdCode;
    EXPECT_EQ(fileRequests("tour.mp4"), 1u) << "the same file would be too large again";
    EXPECT_FALSE(fs::exists(*HttpNetworkCtrl::temporaryPathFor("tour.mp4", 6)));
    EXPECT_FALSE(fs::exists(*ClientFiles::filePathWithName("tour.mp4", 6)));
}

TEST_F(TransportTest, TricklingAndLyingMessageRepliesFail)
{
    m_server.setCommandFault("checkAppVersion", Fault::trickle(1, 20));
    auto slow = std::make_shared<RequestCheckVersion>();
    slow->setReceiveDelegete(m_receiver);
    (void)NetworkModel::sharedInstance()->sendRequest(slow);
    // A byte or two each second, never fifteen seconds of silence.
    for (int second = 0; second < 40 && m_receiver->replies.empty(); ++second) {
        // Pumping before each clock step lets the trickled bytes arrive, so no single gap grows
        // long. The request must then fail on its total duration, for which the loop allows 40
        // clock seconds.
        pumpUntil([&] { return !m_receiver->replies.empty(); }, 0.05);
        m_clock->advance(1);
    }
    ASSERT_TRUE(awaitReplies(1));
    EXPECT_EQ(m_receiver->replies[0]->status, "999");
    EXPECT_EQ(m_receiver->replies[0]->httpRsp, 2);

    // The announced length and the body disagree, and such a reply must fail, not be passed on as
    // if it were complete.
    m_server.setCommandFault("checkAppVersion", Fault::lyingLength(50));
    auto lying = std::make_shared<RequestCheckVersion>();
    lying->setReceiveDelegete(m_receiver);
    (void)NetworkModel::sharedInstance()->sendRequest(lying);
    ASSERT_TRUE(awaitReplies(2));
    EXPECT_EQ(m_receiver->replies[1]->status, "999");
}

TEST_F(TransportTest, ADownloadNamedLikeTheDatabaseLeavesItAloneWhateverItsType)
{
    // The database lies directly in the client folder, so a download type that resolved to that
    // folder itself would overwrite it, or delete it on a 404.
    auto database = *ClientFiles::clientFolder() / "kalvoria_lite.sqlite";
    fs::create_directories(database.parent_path());
    std::ofstream(database) << "the database";
    // Some types find a file under this name and others get a 404, so both the replacing and the
    // deleting path are tried.
    for (const char* folder : { "product", "CatalogImages", "icon", "library/cover_image" })
        m_server.setFile(std::string(folder) + "/kalvoria_lite.sqlite", "served bytes");
    // Values such as -1 and 769 are included on purpose: each of the 12 requests must be answered,
    // whatever its type.
    std::vector<int> types = { -1, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 769 };
    for (int type : types)
        send(download({ "kalvoria_lite.sqlite" }, type, 1));
    ASSERT_TRUE(awaitReplies(types.size()));
    EXPECT_EQ(readFile(database), "the database") << "neither replaced nor deleted by a 404";
    EXPECT_EQ(readFile(*ClientFiles::filePathWithName("kalvoria_lite.sqlite", 1)), "served bytes");
}

TEST_F(TransportTest, ALocalFailureIsReportedAtOnce)
{
    auto temporary = *HttpNetworkCtrl::temporaryPathFor("guide.pdf", 5);
    // A folder with something in it now stands where the temporary file belongs. It can neither be
    // opened as a file nor be removed by a plain delete, so storing the reply fails locally.
    fs::create_directories(temporary / "in the way");
    send(download({ "guide.pdf" }, 5, 1));
    ASSERT_TRUE(awaitReplies(1));
    EXPECT_EQ(reply(0)->status, "999");
    EXPECT_EQ(fileRequests("guide.pdf"), 1u) << "not retried as a network failure";
}

}

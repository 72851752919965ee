/*
 * Exercises the request layer through its public entry point: a request goes to the shared
 * NetworkModel, the main loop is pumped, and the reply that reaches a receiver is compared with
 * what the sample server logged. Sending and answering are separate steps, so a test has to wait
 * before it may look at a reply. The wait is on a running total of replies, which is why the
 * awaited numbers grow within a test. The locked-user handler, the session renewer and the work
 * queue are set globally, so tests that need them install their own. One test encodes a login
 * without sending it.
 */
#include "Core/Language.h"
#include "Network/HttpNetworkCtrl.h"
#include "Network/RequestCheckDeviceStatus.h"
#include "Network/RequestCheckVersion.h"
#include "Network/RequestConfig.h"
#include "Network/RequestDownloadFinish.h"
#include "Network/RequestGetUserinfo.h"
#include "Network/RequestLogin.h"
#include "Network/RequestSyncAllTable.h"
#include "Network/RequestSyncCustomerTable.h"
#include "Network/RequestSyncDataFinish.h"
#include "Network/RequestSyncFileTable.h"
#include "Network/RequestUploadCustomer.h"
#include "Network/RequestUploadQuoteOrder.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/WorkQueue.h"
#include "Platform/Net/Json.h"
#include "tests/Network/NetworkFixture.h"

#include <map>
#include <set>

namespace {

using testing_support::NetworkFixture;
using sample::Fault;

class DispatcherTest : public NetworkFixture {
protected:
    // Attaches the fixture's receiver and returns the tag of this sending. The reply carries the
    // same number as its requestCode, which is how a test matches the two.
    int send(const std::shared_ptr<RequestInterfaceBase>& request)
    {
        request->setReceiveDelegete(m_receiver);
        return NetworkModel::sharedInstance()->sendRequest(request);
    }
    // Reduces a logged request to its parameter names. Comparing the whole set makes an extra
    // parameter fail just as a missing one does.
    std::set<std::string> keysOf(const sample::LoggedRequest& entry)
    {
        std::set<std::string> keys;
        for (const auto& [key, value] : entry.parameters)
            keys.insert(key);
        return keys;
    }
};

TEST_F(DispatcherTest, LoginSendsTheDigestAndCookiesComeBack)
{
    auto login = std::make_shared<RequestLogin>();
    login->passWord = "secret";
    int tag = send(login);
    // The command can be read back from the tag alone, with no lookup of the request.
    EXPECT_EQ(HttpNetworkCtrl::getCmdcode(tag), 258);
    EXPECT_TRUE(m_receiver->replies.empty()) << "replies never arrive from inside sendRequest";
    ASSERT_TRUE(awaitReplies(1));
    auto reply = m_receiver->last<LoginRst>();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, "200");
    EXPECT_EQ(reply->cmdCode, 258);
    EXPECT_EQ(reply->requestCode, tag);
    EXPECT_EQ(reply->clientId, "Demo");
    EXPECT_EQ(reply->sessionId, "S1");

    auto entry = m_server.requestLog().back();
    EXPECT_EQ(entry.refusal, "");
    EXPECT_EQ(entry.target, "/KalvoriaSaas/Vendor?");
    EXPECT_EQ(entry.contentType, "applicatioin/bin;charset=UTF-8");
    EXPECT_EQ(entry.parameters.at("password"), core::Crypto::md5Hex("secret", false));
    EXPECT_EQ(entry.parameters.at("accountId"), "rep1");
    EXPECT_EQ(entry.parameters.at("deviceId"), "device-1");
    EXPECT_EQ(entry.parameters.at("version"), NetworkSession::appVersion());
    // Searches the raw body as well, so the plain password cannot have travelled under some other
    // key.
    EXPECT_EQ(entry.body.find("secret"), std::string::npos);

    auto config = std::make_shared<RequestConfig>();
    config->clientId = "Demo";
    send(config);
    // Two replies in total: the login's and this one.
    ASSERT_TRUE(awaitReplies(2));
    // The login reply named session S1, and the next request carries it back without the test
    // setting a cookie.
    EXPECT_EQ(m_server.requestLog().back().cookie, "JSESSIONID=S1");

    NetworkModel::sharedInstance()->clearCookies();
    send(std::make_shared<RequestCheckVersion>());
    ASSERT_TRUE(awaitReplies(3));
    EXPECT_EQ(m_server.requestLog().back().cookie, "");
}

// No session is opened beforehand. The login in the first row provides it for the rows below, so
// that row has to stay first.
TEST_F(DispatcherTest, EveryRequestClassSendsExactlyItsParameters)
{
    struct Case {
        // Called inside the loop, so a request is built only when its turn comes, after the
        // previous reply has arrived.
        std::function<std::shared_ptr<RequestInterfaceBase>()> make;
        // The end of the target with its closing mark: the login target /KalvoriaSaas/Vendor? has
        // the head "Vendor?". Some commands close with a question mark and others with a
        // semicolon.
        const char* head;
        std::set<std::string> keys;
        int cmdCode;
    };
    auto customers = [] {
        auto r = std::make_shared<RequestUploadCustomer>();
        r->syncData = testing_support::kCustomerPayload;
        return r;
    };
    // The checks after the loop pick replies by row index, counted from 0: 5 is command 513, 8 is
    // 517, 10 is 519, and the customer upload is last. Inserting or moving a row means changing
    // those indexes too.
    const Case cases[] = {
        { [] { auto r = std::make_shared<RequestLogin>(); r->passWord = "secret"; return r; }, "Vendor?", { "methodName", "version", "accountId", "deviceId", "password", "clientId" }, 258 },
        { [] { auto r = std::make_shared<RequestConfig>(); r->clientId = "Demo"; return r; }, "Component?", { "methodName", "clientId" }, 260 },
        { [] { return std::make_shared<RequestCheckDeviceStatus>(); }, "Vendor?", { "methodName", "accountId", "deviceId", "clientId" }, 261 },
        { [] { return std::make_shared<RequestCheckVersion>(); }, "SyncServer?", { "methodName", "version" }, 262 },
        { [] { return std::make_shared<RequestGetUserinfo>(); }, "Vendor?", { "methodName", "accountId", "clientId" }, 263 },
        { [] { return std::make_shared<RequestSyncAllTable>(); }, "SyncServer;", { "methodName", "accountId", "clientId", "deviceId", "syncType", "isFull" }, 513 },
        { [] { auto r = std::make_shared<RequestSyncFileTable>(); r->isFull = "false"; return r; }, "SyncServer;", { "methodName", "accountId", "clientId", "deviceId", "syncType", "isFull" }, 515 },
        { [] { return std::make_shared<RequestSyncCustomerTable>(); }, "SyncServer;", { "methodName", "accountId", "clientId", "deviceId", "syncType", "isFull" }, 516 },
        { [] { auto r = std::make_shared<RequestSyncDataFinish>(); r->tableType = "product"; return r; }, "SyncServer;", { "methodName", "accountId", "clientId", "tableType" }, 517 },
        { [] { auto r = std::make_shared<RequestUploadQuoteOrder>(); r->syncData = testing_support::kOrderPayload; return r; }, "SyncClient;", { "methodName", "accountId", "clientId", "syncData" }, 518 },
        { [] { auto r = std::make_shared<RequestDownloadFinish>(); r->fileId = 42; return r; }, "SyncServer;", { "methodName", "accountId", "clientId", "fileIds" }, 519 },
        { customers, "SyncClient;", { "methodName", "accountId", "clientId", "syncData" }, 520 },
    };
    std::size_t count = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cmdCode);
        send(c.make());
        // Waiting for each reply before the next request keeps the log and the replies in table
        // order, so back() is this row in both.
        ASSERT_TRUE(awaitReplies(++count));
        auto entry = m_server.requestLog().back();
        EXPECT_EQ(entry.refusal, "");
        EXPECT_EQ(entry.head, c.head);
        EXPECT_EQ(keysOf(entry), c.keys);
        EXPECT_EQ(m_receiver->replies.back()->status, "200");
        EXPECT_EQ(m_receiver->replies.back()->cmdCode, c.cmdCode);
    }
    // The file acknowledgement (519) is answered with the same reply type as the table
    // acknowledgement (517), so tableType is what tells the two apart.
    auto finish = std::dynamic_pointer_cast<SyncDataFinishRst>(m_receiver->replies[10]);
    ASSERT_TRUE(finish);
    EXPECT_FALSE(finish->tableType) << "the file acknowledgement has no table type";
    // The numeric fileId 42 is sent as text, under the plural key.
    EXPECT_EQ(m_server.requestLog()[10].parameters.at("fileIds"), "42");
    EXPECT_EQ(std::dynamic_pointer_cast<SyncDataFinishRst>(m_receiver->replies[8])->tableType, "product");
    auto mapped = std::dynamic_pointer_cast<SubmitCustomerRst>(m_receiver->replies.back());
    ASSERT_TRUE(mapped);
    ASSERT_EQ(mapped->customerArry.size(), 1u);
    // The reply pairs the pid of the uploaded customer, here -3, with a positive customer_id.
    EXPECT_EQ(mapped->customerArry[0]->pid, -3);
    EXPECT_GT(mapped->customerArry[0]->customer_id, 0);
    auto catalogue = std::dynamic_pointer_cast<SyncAllTableRst>(m_receiver->replies[5]);
    ASSERT_TRUE(catalogue);
    EXPECT_EQ(catalogue->productTable.size(), size_t(sample::SampleData::kCatalogueProducts));
    EXPECT_EQ(catalogue->productPriceTable.size(), size_t(sample::SampleData::kCatalogueProducts));
    // The sample catalogue has one price and two images for each product.
    EXPECT_EQ(catalogue->imagesTable.size(), size_t(2 * sample::SampleData::kCatalogueProducts));
}

TEST_F(DispatcherTest, AbsentValuesAreLeftOut)
{
    signIn();
    // This session has an account and a client but no device id. It is published after signIn so
    // that it is the one in force when the requests are built.
    CurrentSession::publish({.accountID = "rep1", .clientID = "Demo"});
    NetworkSession::setAppVersionProvider([] { return std::string(); });
    send(std::make_shared<RequestSyncAllTable>());
    send(std::make_shared<RequestCheckVersion>());
    // Both requests are under way together and may be answered in either order; the checks below
    // hold for both entries alike.
    ASSERT_TRUE(awaitReplies(2));
    // The provider belongs to the class rather than to this test, so an empty function takes its
    // place once both replies are in.
    NetworkSession::setAppVersionProvider({});
    for (const auto& entry : m_server.requestLog()) {
        EXPECT_EQ(entry.refusal, "");
        EXPECT_EQ(entry.parameters.count("deviceId"), 0u);
        EXPECT_EQ(entry.parameters.count("version"), 0u) << "an empty version is absent too";
        // Looks at the body text too, which rules out a key that is present with a null or empty
        // value.
        EXPECT_EQ(entry.body.find("deviceId"), std::string::npos);
    }
}

// Matters because one request object may be sent more than once, for instance again after a
// session renewal.
TEST_F(DispatcherTest, ALoginEncodedTwiceSendsTheSameDigest)
{
    RequestLogin login;
    login.passWord = "secret";
    auto first = net::parseJson(*login.RequestEncode());
    auto second = net::parseJson(*login.RequestEncode());
    ASSERT_TRUE(first && second);
    EXPECT_EQ((*first)["root"]["parameters"]["password"], core::Crypto::md5Hex("secret", false));
    EXPECT_EQ(*first, *second);
    // Encoding must leave the field in plain text. If it stored the digest there, the second
    // encoding would produce a digest of the digest.
    EXPECT_EQ(login.passWord, "secret");
}

TEST_F(DispatcherTest, Status114ReachesTheLockedUserHandlerAndNotTheReceiver)
{
    std::vector<std::string> locked;
    NetworkModel::setLockedUserHandler([&](const std::string& status, const std::string&) { locked.push_back(status); });
    m_server.setCommandFault("login", Fault::withStatus("114"));
    auto login = std::make_shared<RequestLogin>();
    login->passWord = "secret";
    send(login);
    // Waits on the handler, since awaitReplies would wait for a reply that is never delivered.
    ASSERT_TRUE(pumpUntil([&] { return !locked.empty(); }));
    EXPECT_EQ(locked, std::vector<std::string> { "114" });
    EXPECT_TRUE(m_receiver->replies.empty());
    // A withheld reply still closes its request; nothing stays pending.
    EXPECT_EQ(NetworkModel::sharedInstance()->pendingCount(), 0u);
}

TEST_F(DispatcherTest, TheReceiverOfAWithheldReplyHearsThatItsWaitIsOverAfterTheHandler)
{
    // Writes into the same list as the locked-user handler, so the order of the two calls can be
    // compared.
    struct Waiting : testing_support::Receiver {
        std::vector<std::string>* events = nullptr;
        void ReplyWithheld(const std::shared_ptr<NetBaseRst>& reply) override
        {
            events->push_back("withheld " + std::to_string(reply->cmdCode) + " " + std::to_string(reply->requestCode));
        }
    };
    signIn();
    std::vector<std::string> events;
    NetworkModel::setLockedUserHandler([&](const std::string& status, const std::string&) { events.push_back("handler " + status); });
    auto receiver = std::make_shared<Waiting>();
    receiver->events = &events;
    // Several commands share the method name syncData, so the key adds a suffix to hit the order
    // upload alone.
    m_server.setCommandFault("syncData:orders", Fault::withStatus("114"));
    auto upload = std::make_shared<RequestUploadQuoteOrder>();
    upload->syncData = testing_support::kOrderPayload;
    // Set directly instead of through send(), which would attach the fixture's receiver.
    upload->setReceiveDelegete(receiver);
    int tag = NetworkModel::sharedInstance()->sendRequest(upload);
    ASSERT_TRUE(pumpUntil([&] { return events.size() == 2; }));
    EXPECT_EQ(events, (std::vector<std::string> { "handler 114", "withheld 518 " + std::to_string(tag) }));
    EXPECT_TRUE(receiver->replies.empty());

    // Other statuses arrive as replies, with no such notice.
    events.clear();
    // The same request object is sent a second time, now without a fault, and takes the ordinary
    // reply path.
    m_server.clearFaults();
    (void)NetworkModel::sharedInstance()->sendRequest(upload);
    ASSERT_TRUE(pumpUntil([&] { return !receiver->replies.empty(); }));
    EXPECT_TRUE(events.empty());
}

// A session renewer as the session installs one: it logs in again and says whether that worked.
class Renewer : public NetworkRecDelegate {
public:
    // LogIn sends a real login and answers with its outcome. SayYes and SayNo answer at once
    // without contacting the server, so SayYes claims a session that was not opened. Never gives
    // no answer, which leaves the refused requests waiting.
    enum class Answer { LogIn, SayYes, SayNo, Never };

    explicit Renewer(Answer answer)
        : m_answer(answer)
    {
    }
    void install()
    {
        // The callback captures a bare pointer, so the object has to outlive its installation;
        // m_self sees to that.
        NetworkModel::setSessionRenewer([this](std::function<void(bool)> done) {
            ++renewals;
            if (m_answer == Answer::SayYes || m_answer == Answer::SayNo)
                done(m_answer == Answer::SayYes);
            if (m_answer != Answer::LogIn)
                return;
            // Stored before the login is sent, because the login's reply is what calls it.
            m_done = std::move(done);
            auto login = std::make_shared<RequestLogin>();
            login->passWord = "secret";
            // A receiver is passed as a shared pointer, which the callback cannot get from this,
            // hence m_self.
            login->setReceiveDelegete(m_self);
            (void)NetworkModel::sharedInstance()->sendRequest(login);
        });
    }
    void ReciveHttpRespondInfo(const std::shared_ptr<NetBaseRst>& reply) override { m_done(reply->isSuccess()); }

    // Counts every call of the renewer, including those left unanswered.
    int renewals = 0;
    // Points to the object itself and so keeps it alive even when the test lets go of its own
    // pointer.
    std::shared_ptr<Renewer> m_self;

private:
    Answer m_answer;
    std::function<void(bool)> m_done;
};

// m_self can be set only once a shared pointer exists, so this is done here, before the renewer is
// installed and could be called.
std::shared_ptr<Renewer> renewer(Renewer::Answer answer)
{
    auto made = std::make_shared<Renewer>(answer);
    made->m_self = made;
    made->install();
    return made;
}

TEST_F(DispatcherTest, RequestsRefusedForWantOfASessionGoAgainUnderTheirTagsOnceItIsRenewed)
{
    signIn();
    // After the restart the server no longer accepts the session from signIn and refuses both
    // requests below until a new login.
    ASSERT_TRUE(m_server.restart());
    auto renewing = renewer(Renewer::Answer::LogIn);
    // The login takes its time, so that the second refusal surely comes while it runs.
    m_server.setCommandFault("login", Fault::stall(0.3));
    auto tables = std::make_shared<RequestSyncAllTable>();
    auto upload = std::make_shared<RequestUploadQuoteOrder>();
    upload->syncData = R"({"order":[]})";
    int tablesTag = send(tables);
    int uploadTag = send(upload);
    // Only two replies come for four sendings: the refusals are kept from the receiver and each
    // request is answered once.
    ASSERT_TRUE(awaitReplies(2));
    EXPECT_EQ(renewing->renewals, 1) << "one renewal for the requests refused together";
    // The resent requests may finish in either order, so statuses are matched by tag. Finding both
    // original tags shows that resending does not assign new ones.
    std::map<int, std::string> statusOfTag;
    for (const auto& reply : m_receiver->replies)
        statusOfTag[reply->requestCode] = reply->status.value_or("");
    EXPECT_EQ(statusOfTag, (std::map<int, std::string> { { tablesTag, "200" }, { uploadTag, "200" } }));
    // A multiset ignores the order of arrival but keeps duplicates: two refusals, one login and
    // two accepted sendings make five entries.
    std::multiset<std::string> sent;
    for (const auto& entry : m_server.requestLog())
        sent.insert(entry.methodName + (entry.refusal.empty() ? "" : " refused"));
    EXPECT_EQ(sent, (std::multiset<std::string> { "syncData refused", "syncData refused", "login", "syncData", "syncData" }));
    EXPECT_EQ(m_server.requestLog().back().methodName, "syncData");
    // The upload reached the server twice but is recorded once, as the refused sending leaves no
    // upload behind.
    EXPECT_EQ(m_server.uploads(), std::vector<std::string> { R"({"order":[]})" });
    EXPECT_EQ(NetworkModel::sharedInstance()->pendingCount(), 0u);
}

// There is no signIn here, so the server refuses the acknowledgement from the start.
TEST_F(DispatcherTest, ARefusalForWantOfASessionStandsWhenItCannotBeRenewed)
{
    struct Case {
        const char* what;
        std::optional<Renewer::Answer> answer;
        // How often the server sees the request: 1 when it is not resent, 2 when a renewal claims
        // success and it goes again.
        int sendings;
    };
    const Case cases[] = {
        { "no renewer", std::nullopt, 1 },
        { "the renewal fails", Renewer::Answer::SayNo, 1 },
        // Still refused after a renewal: the request goes again only once.
        { "refused again", Renewer::Answer::SayYes, 2 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.clearLog();
        m_receiver->replies.clear();
        // Removes the renewer of the previous round, so that the row without one really has none.
        NetworkModel::setSessionRenewer({});
        std::shared_ptr<Renewer> renewing = c.answer ? renewer(*c.answer) : nullptr;
        auto acknowledgement = std::make_shared<RequestSyncDataFinish>();
        acknowledgement->tableType = "product";
        int tag = send(acknowledgement);
        ASSERT_TRUE(awaitReplies(1));
        // The condition never holds, so this pumps for the full time and gives a surplus reply or
        // sending the chance to show up.
        pumpUntil([] { return false; }, 0.2);
        ASSERT_EQ(m_receiver->replies.size(), 1u);
        const auto& reply = m_receiver->replies[0];
        EXPECT_EQ(reply->status, "401");
        EXPECT_EQ(reply->requestCode, tag);
        EXPECT_EQ(reply->message, Language::stringWithName("401"));
        EXPECT_EQ(m_server.requestLog().size(), std::size_t(c.sendings));
        if (renewing)
            EXPECT_EQ(renewing->renewals, 1);
    }

    // A cancel drops the requests that wait for a renewal, and the next refusal starts another.
    auto stuck = renewer(Renewer::Answer::Never);
    send(std::make_shared<RequestSyncDataFinish>());
    // The cancel has to come while the renewal is open, so wait until the renewer has been called.
    ASSERT_TRUE(pumpUntil([&] { return stuck->renewals == 1; }));
    NetworkModel::sharedInstance()->cancelAllRequests();
    auto answering = renewer(Renewer::Answer::SayNo);
    m_receiver->replies.clear();
    send(std::make_shared<RequestSyncDataFinish>());
    ASSERT_TRUE(awaitReplies(1));
    // The renewal that was never answered does not block this one: the new renewer is called once
    // and its refusal is delivered.
    EXPECT_EQ(answering->renewals, 1);
    EXPECT_EQ(m_receiver->replies[0]->status, "401");
}

TEST_F(DispatcherTest, RepliesForGoneReceiversAndCancelledRequestsAreDropped)
{
    auto gone = std::make_shared<testing_support::Receiver>();
    auto request = std::make_shared<RequestCheckVersion>();
    request->setReceiveDelegete(gone);
    (void)NetworkModel::sharedInstance()->sendRequest(request);
    // Released before the main loop runs again, so the reply cannot have been delivered yet.
    gone.reset();
    // With no receiver left, the falling pending count is the only sign that the reply was dealt
    // with.
    ASSERT_TRUE(pumpUntil([] { return NetworkModel::sharedInstance()->pendingCount() == 0; }));

    m_server.setCommandFault("checkAppVersion", Fault::stall(0.2));
    send(std::make_shared<RequestCheckVersion>());
    // Cancels only after the server has logged the request, so a transfer already under way is
    // tested.
    ASSERT_TRUE(pumpUntil([&] { return !m_server.requestLog().empty(); }));
    NetworkModel::sharedInstance()->cancelAllRequests();
    EXPECT_EQ(NetworkModel::sharedInstance()->pendingCount(), 0u);
    // Pumps for longer than the 0.2 stall, so a late answer would have arrived by now.
    pumpUntil([] { return false; }, 0.3);
    EXPECT_TRUE(m_receiver->replies.empty());
}

TEST_F(DispatcherTest, RepliesAreDecodedOffTheMainLoopAndDroppedWhenTheSessionEnds)
{
    // A manual worker queue decodes only when the test drains it.
    auto queue = std::make_shared<core::WorkQueue>(core::WorkQueue::Mode::Manual);
    core::WorkQueue::setShared(queue);
    // Puts the shared queue back through a destructor, because a failing ASSERT returns from the
    // test early.
    struct Restore {
        ~Restore() { core::WorkQueue::setShared(nullptr); }
    } restore;

    send(std::make_shared<RequestCheckVersion>());
    // One queued job means that the transfer is over and its decoding has been handed to the
    // queue.
    ASSERT_TRUE(pumpUntil([&] { return queue->pendingCount() == 1; }));
    core::RunLoop::main().runUntilIdle();
    EXPECT_TRUE(m_receiver->replies.empty()) << "the transfer has finished; its reply waits for its decoding";
    queue->drain();
    // Draining decodes the reply, but delivery still goes through the main loop, so it has to be
    // awaited.
    ASSERT_TRUE(awaitReplies(1));
    EXPECT_EQ(m_receiver->replies[0]->status, "200");

    send(std::make_shared<RequestCheckVersion>());
    ASSERT_TRUE(pumpUntil([&] { return queue->pendingCount() == 1; }));
    // As a logout does.
    NetworkModel::sharedInstance()->cancelAllRequests();
    // The decoding job outlives the cancel and runs here, yet its result must not be delivered:
    // the count stays at the 1 from the first half.
    queue->drain();
    core::RunLoop::main().runUntilIdle();
    EXPECT_EQ(m_receiver->replies.size(), 1u);
    EXPECT_EQ(NetworkModel::sharedInstance()->pendingCount(), 0u);
}

TEST_F(DispatcherTest, MalformedRepliesDecodeWithoutStatusAndSayTheReplyWasUnexpected)
{
    // Four ways to spoil an answer. Each must still end in a reply, so that the receiver is not
    // left waiting.
    const Fault faults[] = { Fault::nonJson(), Fault::missingResults(), Fault::httpError(500, "<html>oops</html>"), Fault::truncated() };
    std::size_t count = 0;
    for (const auto& fault : faults) {
        m_server.setCommandFault("checkAppVersion", fault);
        send(std::make_shared<RequestCheckVersion>());
        ASSERT_TRUE(awaitReplies(++count));
        EXPECT_FALSE(m_receiver->replies.back()->status);
        EXPECT_EQ(m_receiver->replies.back()->message, Language::stringWithName("115"));
        // The reply still names its command, although the spoiled answer gave no usable result.
        EXPECT_EQ(m_receiver->replies.back()->cmdCode, 262);
    }
    // In contrast, a well-formed answer with a status other than 200 keeps that status.
    m_server.setCommandFault("checkAppVersion", Fault::withStatus("207"));
    send(std::make_shared<RequestCheckVersion>());
    ASSERT_TRUE(awaitReplies(++count));
    EXPECT_EQ(m_receiver->replies.back()->status, "207");
}

TEST_F(DispatcherTest, SilenceBeyondFifteenSecondsFailsWith999)
{
    // The stall is longer than the 16 seconds the test clock moves, so the timeout comes before
    // any answer.
    m_server.setCommandFault("login", Fault::stall(30));
    auto login = std::make_shared<RequestLogin>();
    login->passWord = "secret";
    send(login);
    ASSERT_TRUE(pumpUntil([&] { return !m_server.requestLog().empty(); }));
    // The transfer thread notes its last upload bytes as activity, possibly only after the
    // server has logged the request: let it do so before time moves.
    pumpUntil([] { return false; }, 0.3);
    m_clock->advance(14);
    // Gives a timeout that fires too early, at 14 seconds, the chance to show itself.
    pumpUntil([] { return false; }, 0.2);
    EXPECT_TRUE(m_receiver->replies.empty());
    // 14 + 2 = 16 seconds of silence, just past the limit of 15.
    m_clock->advance(2);
    ASSERT_TRUE(awaitReplies(1));
    EXPECT_EQ(m_receiver->replies[0]->status, "999");
    EXPECT_EQ(m_receiver->replies[0]->httpRsp, 2);
    EXPECT_EQ(m_receiver->replies[0]->message, Language::stringWithName("999"));
}

}

/*
 * Checks the parts of the server link that need no server: the request envelope, the reading of a
 * reply's results, the tags, the queue limits and the message URLs. A reply text goes through
 * DecodeResults, which sets status and detail, and then through fillMessage, which picks the shown
 * text by that status. The transport and the user defaults are shared by the whole process, so the
 * tag test counts from whatever sequence number it finds, and the URL test writes the settings it
 * relies on.
 */
#include "Core/Language.h"
#include "Network/HttpNetworkCtrl.h"
#include "Network/RequestBody.h"
#include "Network/RequestInterfaceBase.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Net/Json.h"

#include <gtest/gtest.h>

namespace {

TEST(RequestBodyTest, EnvelopeHoldsOnlyPresentValuesAllAsTexts)
{
    // The head does not show up in the text of the body; the envelope has only root and
    // parameters.
    RequestBody body(std::string("Vendor?"));
    EXPECT_TRUE(body.addElemValue(std::string("login"), std::string("methodName")));
    // The result tells whether the pair was stored: a missing value or a missing name gives false
    // and leaves nothing in the envelope.
    EXPECT_FALSE(body.addElemValue(std::nullopt, std::string("deviceId")));
    EXPECT_FALSE(body.addElemValue(std::string("x"), std::nullopt));
    // A name added twice keeps the later value, so accountId ends as "42" and "first" is gone.
    body.addElemValue(std::string("first"), std::string("accountId"));
    body.addElemValue(std::string("42"), std::string("accountId"));
    auto parsed = net::parseJson(body.requestStr());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(*parsed, net::Json::parse(R"({"root":{"parameters":{"methodName":"login","accountId":"42"}}})"));
    // Looking for a space is enough here because none of the values contains one.
    EXPECT_EQ(body.requestStr().find(' '), std::string::npos) << "compact";

    EXPECT_EQ(RequestBody(std::nullopt).requestStr(), R"({"root":{"parameters":{}}})");
}

TEST(DecodeResultsTest, StatusDetailAndMessageFollowTheLastResultEntry)
{
    struct Case {
        const char* reply;
        std::optional<std::string> status;
        std::optional<std::string> detail;
    };
    // The last object in results decides: 202 and "b" win over 201 and "a", while "junk" and 7
    // behind an object are passed over. An array that gives no status yields 115, numbers become
    // texts (206 is read as "206"), and without a results array both values stay unset.
    const Case cases[] = {
        { R"({"results":[{"status":"200","detail":"a","message":"server text"}]})", "200", "a" },
        { R"({"results":[{"status":"201","detail":"a"},{"status":"202","detail":"b"}]})", "202", "b" },
        { R"({"results":[{"status":"201","detail":"a"},"junk",7]})", "201", "a" },
        { R"({"results":[{"detail":"no status"}]})", "115", "no status" },
        { R"({"results":[]})", "115", std::nullopt },
        { R"({"results":["x"]})", "115", std::nullopt },
        { R"({"results":[{"status":206,"detail":12}]})", "206", "12" },
        { R"({"content":{}})", std::nullopt, std::nullopt },
        { R"({"results":{"status":"200"}})", std::nullopt, std::nullopt },
        { R"([{"status":"200"}])", std::nullopt, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        NetBaseRst result;
        RequestInterfaceBase::DecodeResults(result, c.reply);
        RequestInterfaceBase().fillMessage(result);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.detail, c.detail);
        // Without a status the reply was unexpected, and says so.
        bool known = c.status && Language::hasString(*c.status);
        // With the table in LanguageStub.cpp, 200 has a text of its own, while 201, 202 and 206
        // fall back to the text of 115. The reply's own "server text" is not shown.
        EXPECT_EQ(result.message, Language::stringWithName(known ? *c.status : "115"));
    }
    // Text that is not JSON leaves the status unset, where an empty results array sets it to 115;
    // the message is the same for both.
    NetBaseRst notJson;
    RequestInterfaceBase::DecodeResults(notJson, "<html>not JSON</html>");
    RequestInterfaceBase().fillMessage(notJson);
    EXPECT_FALSE(notJson.status);
    EXPECT_EQ(notJson.message, Language::stringWithName("115"));
}

TEST(DecodeResultsTest, UnknownStatusShowsTheTextOf115)
{
    NetBaseRst result;
    RequestInterfaceBase::DecodeResults(result, R"({"results":[{"status":"987654","message":"never shown"}]})");
    RequestInterfaceBase().fillMessage(result);
    EXPECT_EQ(result.status, "987654");
    EXPECT_EQ(result.message, Language::stringWithName("115"));
}

TEST(TagTest, SequenceRunsFrom1To65534ThenStartsAgain)
{
    auto transport = HttpNetworkCtrl::sharedInstance();
    int first = transport->getTagCode(258);
    int second = transport->getTagCode(258);
    // A tag carries the command code, which getCmdcode reads back, and the sequence number in its
    // low 16 bits.
    EXPECT_EQ(HttpNetworkCtrl::getCmdcode(first), 258);
    EXPECT_EQ((second & 0xffff) - (first & 0xffff), 1);
    int sequence = second & 0xffff;
    // All commands share one sequence, so tags for 513 move it on for 258 too. If second is 2,
    // these 65533 tags run from 3 to 65534 and then take 1, and the next tag is 2 again.
    for (int i = 0; i < 65534 - 1; ++i) {
        int tag = transport->getTagCode(513);
        int next = tag & 0xffff;
        ASSERT_NE(next, 0);
        ASSERT_NE(next, 65535);
        ASSERT_EQ(next, sequence == 65534 ? 1 : sequence + 1);
        sequence = next;
    }
    EXPECT_EQ(transport->getTagCode(258) & 0xffff, second & 0xffff) << "65534 tags later the sequence repeats";
}

TEST(TransportQueuesTest, EachQueueRunsThreeTransfersAtATime)
{
    auto transport = HttpNetworkCtrl::sharedInstance();
    // The limit belongs to each queue by itself, so a full batch queue leaves the other two free.
    for (const auto* queue : { &transport->workQueueMsg(), &transport->workQueueDownload(), &transport->workQueueDownloadCur() })
        EXPECT_EQ((*queue)->maxConcurrent(), 3);
}

TEST(MessageUrlTest, EveryHeadEndsThePathAsWrittenAndTheRestIsEscaped)
{
    auto& defaults = core::UserDefaults::standard();
    defaults.set("IP", "127.0.0.1");
    defaults.set("Port", 48080);
    defaults.set("Path", "Kalvoria Saas");
    const std::pair<const char*, const char*> heads[] = {
        { "Vendor?", "http://127.0.0.1:48080/Kalvoria%20Saas/Vendor?" },
        { "Component?", "http://127.0.0.1:48080/Kalvoria%20Saas/Component?" },
        { "SyncServer?", "http://127.0.0.1:48080/Kalvoria%20Saas/SyncServer?" },
        { "SyncServer;", "http://127.0.0.1:48080/Kalvoria%20Saas/SyncServer;" },
        { "SyncClient;", "http://127.0.0.1:48080/Kalvoria%20Saas/SyncClient;" },
    };
    // The ? or ; that ends a head must stay unescaped, while the space in the path becomes %20.
    for (const auto& [head, url] : heads)
        EXPECT_EQ(HttpNetworkCtrl::GetMsgURLWithHeader(head), url);
    // The letter ä is two bytes in UTF-8, hence the two escapes C3 and A4.
    defaults.set("Path", "Kälvoria");
    EXPECT_EQ(HttpNetworkCtrl::GetMsgURLWithHeader("Vendor?"), "http://127.0.0.1:48080/K%C3%A4lvoria/Vendor?");
    defaults.set("Scheme", "https");
    EXPECT_EQ(HttpNetworkCtrl::GetMsgURLWithHeader("Vendor?").rfind("https://", 0), 0u);
    // The defaults outlive this test, and a Scheme left behind would turn later URLs into https.
    defaults.remove("Scheme");
}

}

#include "tools/sample-server/SampleServer.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

class SampleServerTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_server.start()); }
    void TearDown() override { m_server.stop(); }

    // The status of the reply to a message, and the refusal the server logged.
    std::pair<std::string, std::string> post(const std::string& target, const json& parameters, const std::string& contentType = "applicatioin/bin;charset=UTF-8")
    {
        httplib::Client client("127.0.0.1", m_server.messagePort());
        auto response = client.Post(target.c_str(), json { { "root", { { "parameters", parameters } } } }.dump(), contentType.c_str());
        if (!response)
            return { "no answer", "" };
        auto reply = json::parse(response->body, nullptr, false);
        std::string status = reply.is_object() && reply.contains("results") ? reply["results"].back().value("status", "") : "";
        return { status, m_server.requestLog().back().refusal };
    }

    json login(json password = "5ebe2294ecd0e0f08eab7690d2a6ee69")
    {
        return { { "methodName", "login" }, { "version", "1.0.0" }, { "accountId", "rep1" }, { "deviceId", "d" }, { "password", password }, { "clientId", "demo" } };
    }

    sample::SampleServer m_server;
};

TEST_F(SampleServerTest, ChecksTheRequestLikeTheHostedServer)
{
    EXPECT_EQ(post("/KalvoriaSaas/Vendor?", login()).first, "200");
    EXPECT_EQ(post("/KalvoriaSaas/Vendor?", login(), "application/json").second, "wrong Content-Type");
    EXPECT_EQ(post("/KalvoriaSaas/Vendor", login()).second, "unknown head and methodName") << "\"Vendor?\" needs its \"?\"";
    EXPECT_EQ(post("/KalvoriaSaas/Vendor?", login("5EBE2294ECD0E0F08EAB7690D2A6EE69")).second, "password is not a lower-case MD5 digest");
    EXPECT_EQ(post("/KalvoriaSaas/Vendor?", login("00000000000000000000000000000000")).first, "201");
    auto numeric = login();
    numeric["deviceId"] = 5;
    EXPECT_EQ(post("/KalvoriaSaas/Vendor?", numeric).second, "parameter deviceId is not a text");
    auto extra = login();
    extra["sessionId"] = "S1";
    EXPECT_EQ(post("/KalvoriaSaas/Vendor?", extra).second, "parameter set differs");
}

TEST_F(SampleServerTest, ServesFullAndIncrementalTablesAndFaultsForTheFirstAttempts)
{
    json sync = { { "methodName", "syncData" }, { "accountId", "rep1" }, { "clientId", "demo" }, { "deviceId", "d" }, { "syncType", "product" }, { "isFull", "true" } };
    m_server.setCommandFault("syncData:product", sample::Fault::withStatus("207").firstTimes(1));
    EXPECT_EQ(post("/KalvoriaSaas/SyncServer;", sync).first, "207");
    EXPECT_EQ(post("/KalvoriaSaas/SyncServer;", sync).first, "200");
    EXPECT_EQ(m_server.data().tableContent("product", true)[0].size(), size_t(sample::SampleData::kCatalogueProducts));
    EXPECT_EQ(m_server.data().tableContent("product", false)[0].size(), 1u);
    EXPECT_EQ(m_server.data().tableContent("file", false)[2]["keyIDS"], "2");
}

}

// A synchronisation against a server that has forgotten the session, as one restarted on the same
// ports has: the refused request makes the session sign in again, and the run goes on from it.
#include "tests/Sync/SyncFixture.h"

#include "Classes/Login/LoginMode.h"
#include "Core/Language.h"

#include <gmock/gmock.h>

#include <algorithm>

using testing::ElementsAre;

namespace sync_testing {

namespace {

class SyncSessionTest : public SyncFixture {
protected:
    // Keeps log order and skips accepted requests, so an exact match on the result also proves
    // that nothing else was refused.
    std::vector<std::string> refusals() const
    {
        std::vector<std::string> found;
        for (const auto& entry : m_server.requestLog()) {
            if (!entry.refusal.empty())
                found.push_back(entry.methodName + ": " + entry.refusal);
        }
        return found;
    }
};

}

TEST_F(SyncSessionTest, ARunThatTheServerNoLongerKnowsSignsInAgainAndCompletes)
{
    signInForSync();
    ASSERT_TRUE(m_server.restart());
    ASSERT_TRUE(runSync());
    EXPECT_THAT(m_recorder->events, testing::Contains("finished"));
    EXPECT_TRUE(m_recorder->breaks.empty());
    EXPECT_THAT(refusals(), ElementsAre("syncData: no session of a login"));
    auto sent = messages();
    // The search starts from the sign-in made during the run, so the entry right after it must be
    // the repeated first table request, sent with the same arguments.
    auto login = std::find(sent.begin(), sent.end(), "login");
    ASSERT_NE(login, sent.end());
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "login"), 1);
    EXPECT_EQ(*std::next(login), "syncData:product:true") << "the refused request goes again";
    EXPECT_EQ(sent.back(), "syncDataFinished:customer");
    EXPECT_EQ(LoginMode::sharedInstance()->loginType(), 1);
}

TEST_F(SyncSessionTest, WhenTheNewSignInIsRefusedTheRunAsksTheUserToSignIn)
{
    signInForSync();
    ASSERT_TRUE(m_server.restart());
    // Only the client's password changes here; the server keeps its own, so the login that follows
    // the refused request fails too.
    LoginMode::sharedInstance()->setPassword("changed on the server");
    // True means that the run ended, not that it succeeded; the breaks tell how.
    ASSERT_TRUE(runSync());
    EXPECT_THAT(m_recorder->breaks, ElementsAre(Language::stringWithName("401")));
    EXPECT_EQ(LoginMode::sharedInstance()->loginType(), -1);
    auto sent = messages();
    // The user details go out beside the first table request in either order, which would upset
    // the exact sequence below.
    std::erase(sent, "getuserinfo");
    // Ending at "login" shows that a refused sign-in is neither tried again nor followed by the
    // table request.
    EXPECT_THAT(sent, ElementsAre("syncData:product:true", "login"));
    EXPECT_FALSE(m_engine->isDownloading());
}

}

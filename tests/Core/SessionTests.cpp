/*
 * Checks the process-wide session: publishing replaces the current one, while a snapshot taken
 * earlier keeps its values. The client's folder name is derived from its id, and file locations
 * depend on it. The tests go through publish, snapshot and clear, once from several threads at a
 * time.
 */
#include "Core/ClientFiles.h"
#include "Core/CurrentSession.h"
#include "Platform/Foundation/Locations.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace {

class SessionTest : public testing::Test {
protected:
    // The session outlives a test, and the first test expects to start with an empty one.
    void TearDown() override { CurrentSession::clear(); }
};

}

TEST_F(SessionTest, ASnapshotKeepsItsValuesWhileNewOnesArePublished)
{
    EXPECT_EQ(CurrentSession::snapshot()->clientID, "");
    EXPECT_EQ(CurrentSession::snapshot()->loginType, -1);
    EXPECT_FALSE(ClientFiles::clientFolder());

    CurrentSession::publish({.accountID = "rep1", .clientID = "Demo", .deviceID = "d-1", .vendorId = 7, .loginType = 1});
    auto held = CurrentSession::snapshot();
    EXPECT_EQ(held->clientFolder, "demo");
    EXPECT_EQ(ClientFiles::clientFolder(), core::Locations::documentsFolder() / "demo");

    // An id that cannot be a folder name is still published, but with an empty clientFolder, so no
    // file path can be formed.
    CurrentSession::publish({.accountID = "rep2", .clientID = "../x"});
    EXPECT_EQ(held->accountID, "rep1");
    EXPECT_EQ(held->vendorId, 7);
    EXPECT_EQ(CurrentSession::snapshot()->clientFolder, "");
    EXPECT_FALSE(ClientFiles::filePathWithName("a.png", 1));

    CurrentSession::clear();
    EXPECT_EQ(CurrentSession::accountID(), "");
    EXPECT_EQ(held->clientID, "Demo");
}

TEST_F(SessionTest, ReadersOnOtherThreadsNeverSeeAMixOfTwoSessions)
{
    std::atomic<bool> stop{false};
    std::atomic<int> mixed{0};
    std::vector<std::thread> readers;
    for (int i = 0; i < 3; ++i) {
        readers.emplace_back([&] {
            while (!stop) {
                auto session = CurrentSession::snapshot();
                // Each published pair satisfies accountID == "rep-" + clientID, such as
                // "rep-client5" with "client5". An empty id is the state before the first publish
                // and is not counted.
                if (!session->clientID.empty() && session->accountID != "rep-" + session->clientID)
                    ++mixed;
            }
        });
    }
    for (int i = 0; i < 2000; ++i) {
        std::string client = "client" + std::to_string(i);
        CurrentSession::publish({.accountID = "rep-" + client, .clientID = client});
    }
    // The readers loop until this is set, so it must precede the joins; they also use stop and
    // mixed by reference.
    stop = true;
    for (auto& reader : readers)
        reader.join();
    EXPECT_EQ(mixed, 0);
}

TEST(ClientFolderName, IsTheLowerCasedIdAndRefusesBadIds)
{
    EXPECT_EQ(CurrentSession::clientFolderName("DemoClient"), "democlient");
    EXPECT_EQ(CurrentSession::clientFolderName("ÄBC-Ω"), "äbc-ω");
    EXPECT_EQ(CurrentSession::clientFolderName("abc"), "abc");
    // Stray, truncated, overlong and surrogate sequences: "A\xff" and "A\xfe" would both lower-case
    // to the one folder "a\uFFFD".
    for (std::string bad : std::vector<std::string>{"", ".", "..", "A/B", "A\\B", std::string("A\0B", 3), "A\xff", "A\xfe", "\xc3", "\xc3\x28",
             "\xc0\xaf", "\xed\xa0\x80", "\xf4\x90\x80\x80"})
        EXPECT_FALSE(CurrentSession::clientFolderName(bad).has_value()) << bad;
    // A valid four-byte character passes unchanged, and only the letters after it are lower-cased.
    EXPECT_EQ(CurrentSession::clientFolderName("\xf0\x9f\x98\x80Shop"), "\xf0\x9f\x98\x80shop");
}

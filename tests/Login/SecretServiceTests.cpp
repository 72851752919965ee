// The remembered logins over the desktop's real secret service: a private bus with
// gnome-keyring, and a bus where no secret service answers.
#include "Classes/Login/RememberedLogins.h"
#include "Platform/Foundation/LibsecretStore.h"
#include "Platform/Foundation/SecureStore.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/DesktopServices.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// A store asks whether the service answers once; the daemon needs a moment after its start to
// answer and to have its login keyring ready.
std::shared_ptr<core::LibsecretStore> storeOnceAnswering()
{
    std::shared_ptr<core::LibsecretStore> store;
    testing_support::waitUntil([&] {
        store = std::make_shared<core::LibsecretStore>();
        return store->isAvailable() && store->store("kalvoria-test", "ready", "yes") && store->remove("kalvoria-test", "ready");
    }, 20);
    return store;
}

constexpr const char* kOwnProcess = "KALVORIA_SECRET_SERVICE_TEST_PROCESS";

// libsecret and GDBus keep the session bus that a service once answered on for the rest of the
// process, so a test that starts a service runs in a process of its own: true when it ran there
// (and its result is this test's), false in that process, which then runs the test itself.
bool ranInOwnProcess(const std::string& test)
{
    if (std::getenv(kOwnProcess))
        return false;
    setenv(kOwnProcess, "1", 1);
    testing_support::ChildProcess child(std::filesystem::read_symlink("/proc/self/exe"),
                                        {"--gtest_filter=SecretServiceTest." + test});
    unsetenv(kOwnProcess);
    EXPECT_EQ(child.finish(), 0) << child.output();
    return true;
}

TEST(SecretServiceTest, ARememberedPasswordIsStoredReadBackAndDeletedWithItsEntry)
{
    if (ranInOwnProcess("ARememberedPasswordIsStoredReadBackAndDeletedWithItsEntry"))
        return;
    {
        testing_support::TestSecretService service;
        ASSERT_EQ(service.failure(), "");
        auto store = storeOnceAnswering();
        ASSERT_TRUE(store->isAvailable()) << service.log();
        core::SecureStore::setShared(store);

        RememberedLogins::remember({"rep1", "Demo", "device", false}, "s3cret pass");
        RememberedLogins::remember({"rep2", "Demo", "device", false}, "other");
        auto entries = RememberedLogins::entries();
        ASSERT_EQ(entries.size(), 2u);
        EXPECT_EQ(RememberedLogins::password(entries[0]), "s3cret pass");
        // A fresh store object reads what the service keeps, not what the process remembers.
        EXPECT_EQ(std::make_shared<core::LibsecretStore>()->lookup(RememberedLogins::kSecureService, "Demo/rep1/device"),
                  "s3cret pass");

        EXPECT_TRUE(RememberedLogins::removeFirst(
            [](const RememberedLogins::Entry& entry) { return entry.userID == "rep1"; }));
        EXPECT_FALSE(store->lookup(RememberedLogins::kSecureService, "Demo/rep1/device"));
        EXPECT_EQ(store->lookup(RememberedLogins::kSecureService, "Demo/rep2/device"), "other");
        core::SecureStore::setShared(nullptr);
    }
    // Its session bus went with the service: a store made now tells so, where libsecret's own
    // service of the process would claim to answer and then fail every call.
    EXPECT_FALSE(std::make_shared<core::LibsecretStore>()->isAvailable());
}

TEST(SecretServiceTest, WithoutASecretServiceNothingIsRemembered)
{
    testing_support::TestSecretService bus(false);
    ASSERT_EQ(bus.failure(), "");
    auto store = std::make_shared<core::LibsecretStore>();
    EXPECT_FALSE(store->isAvailable());
    EXPECT_FALSE(store->store(RememberedLogins::kSecureService, "Demo/rep1/device", "secret"));
    EXPECT_FALSE(store->lookup(RememberedLogins::kSecureService, "Demo/rep1/device"));
    core::SecureStore::setShared(store);
    RememberedLogins::remember({"rep1", "Demo", "device", false}, "secret");
    ASSERT_EQ(RememberedLogins::entries().size(), 1u);
    EXPECT_FALSE(RememberedLogins::password(RememberedLogins::entries()[0]));
    core::SecureStore::setShared(nullptr);
}

}

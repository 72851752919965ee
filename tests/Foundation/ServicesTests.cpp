/*
 * Exercises the services that touch the machine: interface addresses, locale variables, secret
 * storage, reachability, link opening and crash reports. Tests keep the outside world under
 * control with temp folders, fakes and changed environment variables, but some run the real thing:
 * a watcher on the loopback address, a spawned script and a helper process that dies. Results that
 * arrive later are collected by running a local loop for a bounded number of passes, or by waiting
 * for the child to end.
 */
#include "Platform/Foundation/CrashHandler.h"
#include "Platform/Foundation/Crypto.h"
#include "Platform/Foundation/DeviceInfo.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/HostReachability.h"
#include "Platform/Foundation/LibsecretStore.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/XdgUrlOpener.h"
#include "tests/support/FakeReachability.h"
#include "tests/support/MemorySecureStore.h"
#include "tests/support/RecordingUrlOpener.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using core::Reachability;

namespace {

// Lays out one interface as the kernel does under /sys/class/net: a folder holding type and
// address files, each ending in a newline. A failed ASSERT leaves only this function, so the
// calling test would go on.
void fakeInterface(const std::filesystem::path& root, const std::string& name, const std::string& type, const std::string& address)
{
    ASSERT_TRUE(core::FileManager::createDirectories(root / name));
    ASSERT_TRUE(core::FileManager::writeAtomically(root / name / "type", type + "\n"));
    ASSERT_TRUE(core::FileManager::writeAtomically(root / name / "address", address + "\n"));
}

}

TEST(DeviceInfo, IdIsTheDigestOfTheFirstRealInterfaceAndStaysStable)
{
    testing_support::TempFolder temp;
    auto net = temp.path() / "net";
    fakeInterface(net, "lo", "772", "00:00:00:00:00:00");
    fakeInterface(net, "wlan0", "1", "AA:BB:CC:00:11:22");
    fakeInterface(net, "eth0", "1", "02:42:ac:11:00:02");
    // An all-zero address must be passed over: "dummy" sorts before "eth0" and would otherwise be
    // a candidate for the first place. eth0 is made after wlan0, so the expected choice does not
    // follow the order of creation either.
    fakeInterface(net, "dummy", "1", "00:00:00:00:00:00");
    EXPECT_EQ(core::DeviceInfo::primaryHardwareAddress(net), "02:42:ac:11:00:02");
    ASSERT_TRUE(core::FileManager::removeAll(net / "eth0"));
    // The file holds the address in capitals with a newline at its end; the result is lower case
    // and trimmed, so the digest does not depend on how the address was written.
    EXPECT_EQ(core::DeviceInfo::primaryHardwareAddress(net), "aa:bb:cc:00:11:22");
    EXPECT_FALSE(core::DeviceInfo::primaryHardwareAddress(temp.path() / "none").has_value());

    core::NotificationCenter center;
    auto file = temp.path() / "defaults.json";
    // The defaults are a temporary that is destroyed at the end of this statement, with its
    // changes written, before the second instance opens the same file.
    std::string id = core::DeviceInfo::deviceId(*std::make_unique<core::UserDefaults>(file, center));
    // An MD5 digest is 16 bytes, which makes 32 hex digits. The length is expected even on a
    // machine with no usable address, where the comparison with md5Hex below is skipped.
    EXPECT_EQ(id.size(), 32u);
    core::UserDefaults again(file, center);
    EXPECT_EQ(core::DeviceInfo::deviceId(again), id);
    if (auto address = core::DeviceInfo::primaryHardwareAddress()) {
        EXPECT_EQ(id, core::Crypto::md5Hex(*address));
    }
    EXPECT_EQ(core::DeviceInfo::systemVersion(), "6.1") << "the platform's own version, not the kernel's";
    EXPECT_FALSE(core::DeviceInfo::machineName().empty());
}

TEST(DeviceInfo, PreferredLanguagesFollowTheLocaleVariables)
{
    struct Case {
        const char* language;
        const char* lang;
        std::vector<std::string> expected;
    };
    // LANGUAGE goes before LANG when it is not empty, and its colon-separated list keeps its
    // order. Region, charset and modifier are dropped, Chinese regions turn into a script, and
    // repeats collapse: "en_GB:en_US:en" gives a single "en". The "C" locale counts as English.
    std::vector<Case> cases{
        {"zh_CN:en_US", "en_US.UTF-8", {"zh-Hans", "en"}},
        {"", "zh_TW.UTF-8", {"zh-Hant"}},
        {"", "zh_CN.GB18030", {"zh-Hans"}},
        {"", "fr_FR.UTF-8@euro", {"fr"}},
        {"", "C.UTF-8", {"en"}},
        {"en_GB:en_US:en", "", {"en"}},
    };
    for (const auto& [language, lang, expected] : cases) {
        setenv("LANGUAGE", language, 1);
        setenv("LANG", lang, 1);
        // Both variables take precedence over LANG in the POSIX locale rules, so a value left in
        // the environment of whoever runs the tests could change the outcome of a row.
        unsetenv("LC_ALL");
        unsetenv("LC_MESSAGES");
        EXPECT_EQ(core::DeviceInfo::preferredLanguages(), expected) << language << " / " << lang;
    }
    setenv("LANGUAGE", "zh_CN", 1);
    // Drops the shared instance so that the next call of standard builds one under the LANGUAGE
    // just set.
    core::UserDefaults::resetStandard();
    auto& defaults = core::UserDefaults::standard();
    // removeAll clears stored values but leaves registered ones, so a language list that is still
    // there afterwards comes from registration and not from an earlier run.
    defaults.removeAll();
    ASSERT_TRUE(defaults.array(core::UserDefaults::kPreferredLanguagesKey).has_value());
    EXPECT_EQ(defaults.array(core::UserDefaults::kPreferredLanguagesKey)->front(), core::Value("zh-Hans"));
    core::UserDefaults::resetStandard();
}

TEST(SecureStore, MemoryStoreKeepsItemsPerServiceAndAccount)
{
    core::MemorySecureStore store;
    EXPECT_TRUE(store.store("Demo", "rep", "pw1"));
    EXPECT_TRUE(store.store("Demo", "rep", "pw2"));
    EXPECT_TRUE(store.store("Other", "rep", "pw3"));
    EXPECT_EQ(store.lookup("Demo", "rep"), "pw2");
    // Storing again under the same service and account replaced "pw1", so three calls leave two
    // items.
    EXPECT_EQ(store.count(), 2u);
    EXPECT_TRUE(store.remove("Demo", "rep"));
    EXPECT_FALSE(store.lookup("Demo", "rep").has_value());
    EXPECT_EQ(store.lookup("Other", "rep"), "pw3");
}

TEST(SecureStore, WithoutASecretServiceNothingIsRemembered)
{
    // The value is copied into a string because the pointer from getenv may no longer hold after
    // the setenv below.
    std::string old = std::getenv("DBUS_SESSION_BUS_ADDRESS") ? std::getenv("DBUS_SESSION_BUS_ADDRESS") : "";
    testing_support::TempFolder temp;
    // Points the session bus at a socket path that does not exist, so no secret service can be
    // reached whatever desktop the tests run on.
    setenv("DBUS_SESSION_BUS_ADDRESS", ("unix:path=" + (temp.path() / "no-bus").string()).c_str(), 1);
    core::LibsecretStore store;
    EXPECT_FALSE(store.isAvailable());
    EXPECT_FALSE(store.store("Demo", "rep", "secret"));
    EXPECT_FALSE(store.lookup("Demo", "rep").has_value());
    // The folder has to stay empty: with no service the store must refuse, not fall back to a file
    // there.
    for (const auto& name : core::FileManager::list(temp.path()))
        ADD_FAILURE() << "wrote " << name;
    if (old.empty())
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    else
        setenv("DBUS_SESSION_BUS_ADDRESS", old.c_str(), 1);
}

TEST(Reachability, FakeReportsChangesOnTheRunLoop)
{
    auto clock = std::make_shared<core::ManualClock>();
    core::RunLoop loop(clock);
    core::NotificationCenter center;
    auto observer = std::make_shared<int>(0);
    std::vector<Reachability::Status> seen;
    // The observer carries no data; it only decides how long the registration lives. The value
    // form of any_cast throws if the payload is anything but a Status.
    center.addObserver(observer, Reachability::kChangedNotification, [&](const core::Notification& notification) {
        seen.push_back(std::any_cast<Reachability::Status>(notification.object));
    });
    core::FakeReachability reachability(Reachability::Status::ReachableViaWiFi, loop, center);
    reachability.start();
    reachability.setStatus(Reachability::Status::NotReachable);
    // Setting the same status again is no change, so the two calls lead to one notification, and
    // that one waits until the loop runs.
    reachability.setStatus(Reachability::Status::NotReachable);
    EXPECT_TRUE(seen.empty()) << "delivered on the loop, not inside setStatus";
    loop.runUntilIdle();
    EXPECT_EQ(seen, (std::vector<Reachability::Status>{Reachability::Status::NotReachable}));
    EXPECT_EQ(reachability.currentStatus(), Reachability::Status::NotReachable);
}

TEST(Reachability, RealWatcherReportsTheLoopbackAddressOnTheLoop)
{
    core::RunLoop loop;
    core::NotificationCenter center;
    auto observer = std::make_shared<int>(0);
    std::vector<Reachability::Status> seen;
    center.addObserver(observer, Reachability::kChangedNotification, [&](const core::Notification& notification) {
        seen.push_back(std::any_cast<Reachability::Status>(notification.object));
    });
    core::HostReachability watcher("127.0.0.1", 60, loop, center);
    watcher.start();
    // The report comes at a time the test does not control, so the loop is run until one is seen,
    // for at most 100 passes.
    for (int pass = 0; pass < 100 && seen.empty(); ++pass)
        loop.runOnePass(0.1);
    ASSERT_EQ(seen.size(), 1u);
    // Only reachability as such is checked; which of the reachable kinds is reported is left open.
    EXPECT_NE(seen.front(), Reachability::Status::NotReachable);
    EXPECT_EQ(watcher.currentStatus(), seen.front());
    watcher.stop();
}

TEST(UrlOpener, PassesOnlyAllowedLinks)
{
    core::RecordingUrlOpener opener;
    for (const char* allowed : {"http://example.test/a?b=c", "HTTPS://example.test", "mailto://support@example.test?subject=bug%20report",
                                "itms-services:///?action=download-manifest&url=https://example.test/m.plist"})
        EXPECT_TRUE(opener.open(allowed)) << allowed;
    // Covers text that a program could take for an option, links with no scheme or one not
    // allowed, and itms-services links whose url parameter is missing or would itself be refused.
    for (const char* refused : {"", "-http://x", "--help", "file:///etc/passwd", "javascript:alert(1)", "ftp://x",
                                "example.test/page", "sh -c 'x'", "smb://host/share",
                                "itms-services:///?action=download-manifest&url=file:///etc/passwd",
                                "itms-services:///?action=download-manifest&url=-https://x", "itms-services:///?action=download-manifest",
                                "itms-services:///?curl=https://example.test/m.plist"})
        EXPECT_FALSE(opener.open(refused)) << refused;
    // Accepted links are passed on unchanged, the capital scheme included, except that an
    // itms-services link is replaced by the address in its url parameter. Refused ones leave no
    // entry.
    EXPECT_EQ(opener.opened(), (std::vector<std::string>{"http://example.test/a?b=c", "HTTPS://example.test",
                                                          "mailto://support@example.test?subject=bug%20report",
                                                          "https://example.test/m.plist"}));
}

TEST(UrlOpener, XdgOpenerStartsTheProgramWithoutAShell)
{
    testing_support::TempFolder temp;
    auto script = temp.path() / "record";
    auto output = temp.path() / "argument";
    // Opened without O_CLOEXEC, so a child inherits it unless the opener sees to it that it does
    // not. A number of 3 or more keeps it apart from the standard streams, which a child may well
    // have.
    int inherited = ::open((temp.path() / "private").c_str(), O_CREAT | O_WRONLY, 0600);
    ASSERT_GE(inherited, 3);
    // The script first looks for the descriptor among its own and notes a leak, then writes its
    // argument to a .tmp file and renames it. The rename makes the output appear complete in one
    // step, and the leak check is over by then, so the loop below can take the output's existence
    // as the sign that both answers are ready.
    ASSERT_TRUE(core::FileManager::writeAtomically(script, "#!/bin/sh\n[ -e /proc/self/fd/" + std::to_string(inherited) +
                                                   " ] && echo leaked > \"" + output.string() + ".leak\"\n"
                                                   "printf '%s' \"$1\" > \"" + output.string() + ".tmp\"\nmv \"" +
                                                   output.string() + ".tmp\" \"" + output.string() + "\"\n"));
    std::filesystem::permissions(script, std::filesystem::perms::owner_all);
    core::XdgUrlOpener opener(script.string());
    // A shell would split this at the space and the semicolon and run the touch. Passed as a
    // single argument it comes back from the script character for character, and "pwned" is not
    // created.
    std::string url = "http://example.test/a b;$(touch " + (temp.path() / "pwned").string() + ")";
    ASSERT_TRUE(opener.open(url));
    core::RunLoop loop;
    for (int i = 0; i < 200 && !core::FileManager::exists(output); ++i)
        loop.runOnePass(0.02);
    EXPECT_EQ(core::FileManager::read(output), url);
    EXPECT_FALSE(core::FileManager::exists(temp.path() / "pwned"));
    EXPECT_FALSE(core::FileManager::exists(output.string() + ".leak")) << "the child inherited a descriptor";
    ::close(inherited);
    // A program that cannot be started has to show in the return value of open.
    EXPECT_FALSE(core::XdgUrlOpener((temp.path() / "missing").string()).open("http://example.test"));
}

TEST(CrashHandler, ReportNamesTheExceptionAndItsReason)
{
    auto report = core::CrashHandler::reportFor(std::make_exception_ptr(std::out_of_range("index 7")));
    EXPECT_EQ(report.name, "std::out_of_range");
    EXPECT_EQ(report.reason, "index 7");
    EXPECT_FALSE(report.callStack.empty());
    // An int can be thrown but has no what(), so the reason stays empty while the name still comes
    // from the thrown type.
    auto other = core::CrashHandler::reportFor(std::make_exception_ptr(42));
    EXPECT_EQ(other.name, "int");
    EXPECT_EQ(other.reason, "");
}

TEST(CrashHandler, UncaughtExceptionReachesTheHandler)
{
    testing_support::TempFolder temp;
    auto output = temp.path() / "stderr";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Sends the child's stderr, descriptor 2, into a file that can be read once the child has
    // ended.
    posix_spawn_file_actions_addopen(&actions, 2, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // The macro is not defined in the headers' usual way but expected from the build, as the path
    // of the helper program to start.
    const char* helper = KV_CRASH_REPORT_HELPER;
    char* argv[] = {const_cast<char*>(helper), nullptr};
    pid_t pid = 0;
    // posix_spawn returns the error number itself rather than setting errno, so 0 is success.
    ASSERT_EQ(posix_spawn(&pid, helper, &actions, nullptr, argv, environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // Death by a signal and a non-zero exit code both count; only a normal exit with 0 fails.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the process did not die";
    // An unreadable file turns into empty text, which cannot match. The pattern also asks for a
    // frame count that does not start with 0, so an empty call stack fails.
    EXPECT_THAT(core::FileManager::read(output).value_or(""),
                testing::ContainsRegex("the name is std::runtime_error,the reason is boom,frames [1-9]"));
}

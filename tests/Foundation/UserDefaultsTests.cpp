/*
 * Checks that user defaults answer from memory at once while their file is written on another
 * thread, and that the disk catches up in order. The fixture gives each test its own folder, file
 * and notification centre and collects the key of each change. HeldWriter takes the place of the
 * disk write, so a test can stop the first write midway and see how later changes are gathered. A
 * restart is played by opening another UserDefaults on the same file.
 */
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/UserDefaults.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <sys/mount.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

using core::UserDefaults;
using core::Value;

namespace {

class UserDefaultsTest : public ::testing::Test {
protected:
    UserDefaultsTest()
    {
        // Members are initialised before this body runs, so center and observer exist although
        // they are declared further down. The centre does not keep observers alive, which is why
        // the fixture owns the pointer.
        center.addObserver(observer, UserDefaults::kDidChangeNotification, [this](const core::Notification& notification) {
            changes.push_back(std::any_cast<std::string>(notification.object));
        });
    }

    testing_support::TempFolder temp;
    // The subfolder is not made here, so a test that writes the file itself has to create it
    // first. temp must stay declared above, since the path is built from it.
    std::filesystem::path file = temp.path() / "defaults" / UserDefaults::kFileName;
    core::NotificationCenter center;
    std::shared_ptr<int> observer = std::make_shared<int>(0);
    std::vector<std::string> changes;
};

bool writeFile(const std::filesystem::path& file, const std::string& text)
{
    return core::FileManager::createDirectories(file.parent_path()) && core::FileManager::writeAtomically(file, text);
}

// A writer that notes the number under "n" in each text it writes and, while held, waits in its
// first write until let go.
class HeldWriter {
public:
    explicit HeldWriter(bool held)
        : m_held(held)
    {
    }

    // The returned function keeps a pointer to this object, so the HeldWriter must outlive the
    // UserDefaults that uses it. The tests declare it first for that reason.
    UserDefaults::FileWriter writer()
    {
        return [this](const std::filesystem::path& file, const std::string& text) {
            {
                std::unique_lock lock(m_mutex);
                // The text is noted before the wait, so awaitFirstWrite can return while nothing
                // has reached the disk. A text without "n" is noted as -1.
                m_written.push_back(nlohmann::json::parse(text).value("n", -1));
                m_wake.notify_all();
                // Waiting gives up the mutex, so written and letGo still work while the write is
                // held. If m_held is false the wait returns at once.
                m_wake.wait(lock, [this] { return !m_held; });
            }
            // The lock has ended with the block above, so the real write does not hold up callers
            // of the other methods.
            return writeFile(file, text);
        };
    }

    // Once this returns, the first text has been made and handed over, so later changes cannot be
    // part of it.
    void awaitFirstWrite()
    {
        std::unique_lock lock(m_mutex);
        m_wake.wait(lock, [this] { return !m_written.empty(); });
    }

    void letGo()
    {
        std::lock_guard lock(m_mutex);
        m_held = false;
        m_wake.notify_all();
    }

    std::vector<int> written()
    {
        std::lock_guard lock(m_mutex);
        return m_written;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_held;
    std::vector<int> m_written;
};

}

TEST_F(UserDefaultsTest, TypedValuesSurviveARestart)
{
    // A quarter of a second is exact in binary, so the date can be compared for equality after its
    // trip through the file.
    core::Date snooze = core::Date::fromSecondsSince1970(1365142028.25);
    Value::Dictionary entry{{"Input_UserID", "rep"}, {"Input_ClientID", "Demo"}, {"Input_AutoLogin", true}};
    {
        UserDefaults defaults(file, center);
        defaults.set("language", 2);
        defaults.set("ratio", 0.5);
        defaults.set("App_version", "1.0.3");
        defaults.set("flag", true);
        defaults.set("UpdateVersionSign", snooze);
        defaults.set("Login_Info_Array", Value::Array{entry});
        defaults.set("map", Value::Dictionary{{"k", 1}});
    }
    // The first instance is destroyed by now and has written its pending changes, so these values
    // can only come from the file.
    UserDefaults again(file, center);
    EXPECT_EQ(again.integer("language"), 2);
    EXPECT_EQ(again.real("ratio"), 0.5);
    EXPECT_EQ(again.string("App_version"), "1.0.3");
    EXPECT_TRUE(again.boolean("flag"));
    EXPECT_EQ(again.date("UpdateVersionSign"), snooze);
    ASSERT_TRUE(again.array("Login_Info_Array").has_value());
    EXPECT_EQ(again.array("Login_Info_Array")->at(0), Value(entry));
    EXPECT_EQ(again.dictionary("map")->at("k"), Value(1));
    EXPECT_FALSE(file.string().starts_with(core::Locations::documentsFolder().string()));
}

TEST_F(UserDefaultsTest, ReadsConvertLikeThePlatform)
{
    UserDefaults defaults(file, center);
    defaults.set("Port", "48080");
    defaults.set("number", 7);
    EXPECT_EQ(defaults.integer("Port"), 48080);
    EXPECT_EQ(defaults.string("number"), "7");
    EXPECT_EQ(defaults.integer("absent"), 0);
    EXPECT_FALSE(defaults.string("absent").has_value());
    // Text and numbers convert into each other, but text does not become a date or an array; those
    // reads come back empty.
    EXPECT_FALSE(defaults.date("Port").has_value());
    EXPECT_FALSE(defaults.array("Port").has_value());
}

TEST_F(UserDefaultsTest, EachSetOrRemoveNotifiesOnceAndRegistrationSurvivesRemoveAll)
{
    UserDefaults defaults(file, center);
    defaults.registerDefaults({{"Port", 48080}, {"IP", "default.host"}});
    EXPECT_TRUE(changes.empty());
    defaults.set("IP", "edited.host");
    defaults.set("language", 1);
    defaults.remove("language");
    // Setting an empty Value notifies like any other set. "language" is listed twice below, once
    // for its set and once for its removal.
    defaults.set("Port", Value());
    EXPECT_EQ(changes, (std::vector<std::string>{"IP", "language", "language", "Port"}));
    EXPECT_EQ(defaults.string("IP"), "edited.host");

    defaults.removeAll();
    // removeAll sends one notification however many keys it clears, which makes 4 + 1 = 5.
    EXPECT_EQ(changes.size(), 5u);
    EXPECT_EQ(defaults.string("IP"), "default.host");
    EXPECT_EQ(defaults.integer("Port"), 48080);
    EXPECT_FALSE(defaults.contains("language"));
    ASSERT_TRUE(defaults.flush());
    // The new instance has nothing registered, so it shows what the file alone holds.
    EXPECT_FALSE(UserDefaults(file, center).contains("IP")) << "registered values are never written";
}

TEST_F(UserDefaultsTest, ABrokenFileIsKeptAsideAndTheDefaultsStartEmpty)
{
    ASSERT_TRUE(core::FileManager::createDirectories(file.parent_path()));
    ASSERT_TRUE(core::FileManager::writeAtomically(file, "{ not json"));
    UserDefaults defaults(file, center);
    EXPECT_FALSE(defaults.contains("anything"));
    auto aside = file;
    // The suffix is added to the whole file name, so the copy lies beside the original, and the
    // original name is free for the new file written below.
    aside += ".corrupt";
    EXPECT_EQ(core::FileManager::read(aside), "{ not json");
    defaults.set("language", 2);
    ASSERT_TRUE(defaults.flush());
    EXPECT_EQ(UserDefaults(file, center).integer("language"), 2);
}

TEST_F(UserDefaultsTest, ChangesWaitForNoWriteAndThoseMadeDuringOneGoTogetherIntoTheNext)
{
    HeldWriter disk(true);
    UserDefaults defaults(file, center, disk.writer());
    defaults.set("n", 0);
    disk.awaitFirstWrite();
    for (int n = 1; n <= 100; ++n)
        defaults.set("n", n);
    defaults.set("other", "kept");
    EXPECT_EQ(defaults.integer("n"), 100);
    // One first set, 100 in the loop and one for "other" make 102.
    EXPECT_EQ(changes.size(), 102u) << "each change notifies at once, the disk held or not";
    // synchronize does not wait; it only tells whether a write has failed. flush waits for the
    // disk, and with a limit of 0 it gives up at once because the writer is held.
    EXPECT_TRUE(defaults.synchronize()) << "nothing failed: written or to be written";
    EXPECT_FALSE(defaults.flush(std::chrono::milliseconds(0))) << "the changes are not on disk yet";

    disk.letGo();
    ASSERT_TRUE(defaults.flush());
    // The changes made while 0 was being written share one later text, so 1 to 99 never reach the
    // disk, and "other" goes along with 100.
    EXPECT_EQ(disk.written(), (std::vector<int>{0, 100}));
    UserDefaults again(file, center);
    EXPECT_EQ(again.integer("n"), 100);
    EXPECT_EQ(again.string("other"), "kept");
}

TEST_F(UserDefaultsTest, ManyChangesAreWrittenInOrderEndingWithTheLast)
{
    HeldWriter disk(false);
    {
        UserDefaults defaults(file, center, disk.writer());
        for (int n = 1; n <= 2000; ++n)
            defaults.set("n", n);
    }
    // The scope above has destroyed the defaults, so the last text is written and the list no
    // longer grows.
    auto written = disk.written();
    ASSERT_FALSE(written.empty());
    // How many of the 2000 values get a text of their own depends on timing, so only the order is
    // checked: sorted with no equal neighbours means strictly rising.
    EXPECT_TRUE(std::is_sorted(written.begin(), written.end()) && std::adjacent_find(written.begin(), written.end()) == written.end())
        << "a text is written once, and never after a newer one";
    EXPECT_EQ(written.back(), 2000);
    EXPECT_EQ(UserDefaults(file, center).integer("n"), 2000);
}

TEST_F(UserDefaultsTest, TheEndWritesWhatWasSetMeanwhile)
{
    HeldWriter disk(true);
    {
        UserDefaults defaults(file, center, disk.writer());
        defaults.set("n", 1);
        disk.awaitFirstWrite();
        defaults.set("n", 2);
        defaults.remove("n");
        defaults.set("last", "set");
        // Has to come before the scope ends, because the destructor still has the later changes to
        // write and a held writer would block it.
        disk.letGo();
    }
    UserDefaults again(file, center);
    EXPECT_FALSE(again.contains("n"));
    EXPECT_EQ(again.string("last"), "set");
}

TEST_F(UserDefaultsTest, AFailedWriteIsReportedAndWrittenOnceTheFolderIsWritable)
{
    // The mounts below must not affect the rest of the system, so the body runs only inside a
    // mount namespace of its own.
    if (!testing_support::inOwnMountNamespace())
        return;
    UserDefaults defaults(file, center);
    defaults.set("language", 1);
    ASSERT_TRUE(defaults.flush());

    testing_support::mountReadOnly(file.parent_path());
    std::vector<std::string> lines;
    core::Log::setCapture([&](const std::string& line) { lines.push_back(line); });
    defaults.set("language", 2);
    EXPECT_FALSE(defaults.flush());
    // synchronize reports the earlier failure and asks for another write, which the next flush
    // sees fail as well. That makes the two log lines counted below. Memory keeps 2 all the while
    // and the file keeps 1.
    EXPECT_FALSE(defaults.synchronize()) << "the write failed; it is asked for again";
    EXPECT_FALSE(defaults.flush());
    EXPECT_EQ(defaults.integer("language"), 2);
    EXPECT_EQ(UserDefaults(file, center).integer("language"), 1);
    // The capture refers to lines, so it is taken off before the vector goes out of scope.
    core::Log::setCapture({});
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::string& line) { return line.find("could not write") != std::string::npos; }), 2)
        << "once a failure";

    ASSERT_EQ(::umount2(file.parent_path().c_str(), 0), 0) << std::strerror(errno);
    // Still false although the folder is writable again, because it speaks of the last finished
    // write. It also starts the new one that flush then waits for.
    EXPECT_FALSE(defaults.synchronize()) << "the last write failed";
    EXPECT_TRUE(defaults.flush());
    EXPECT_TRUE(defaults.synchronize());
    EXPECT_EQ(UserDefaults(file, center).integer("language"), 2);
}

TEST(UserDefaultsStandard, LivesInTheDefaultsFolderAndIsOnDiskOnceReset)
{
    UserDefaults::resetStandard();
    UserDefaults::standard().set("probe", 1);
    EXPECT_EQ(UserDefaults::standard().file(), core::Locations::defaultsFolder() / UserDefaults::kFileName);
    // Resetting finishes the writes and drops the instance, so the next standard reads "probe"
    // back from disk.
    UserDefaults::resetStandard();
    EXPECT_EQ(UserDefaults::standard().integer("probe"), 1);
    // The file is shared with other tests in the process, so the probe is cleared and the reset
    // puts that on disk.
    UserDefaults::standard().removeAll();
    UserDefaults::resetStandard();
}

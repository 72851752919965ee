#include "Classes/Shell/KalvoriaAppDelegate.h"
#include "Platform/Foundation/Locations.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

using testing_support::ScopedEnv;

namespace fs = std::filesystem;

struct Folders {
    fs::path documents;
    fs::path defaults;
    fs::path cache;
};

// Points this process, and the programs it starts, at the folders.
void use(const Folders& folders)
{
    setenv("KALVORIA_DOCUMENTS_DIR", folders.documents.c_str(), 1);
    setenv("KALVORIA_DEFAULTS_DIR", folders.defaults.c_str(), 1);
    setenv("KALVORIA_CACHE_DIR", folders.cache.c_str(), 1);
}

size_t occurrences(const std::string& text, const std::string& part)
{
    size_t count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

class SingleInstance : public ::testing::Test {
protected:
    void SetUp() override { std::ofstream(m_script) << "advance 0\n"; }

    // The application started headless on the folders: its exit status and what it wrote.
    std::pair<int, std::string> start(const Folders& folders)
    {
        use(folders);
        testing_support::ChildProcess child(KV_KALVORIA, {"--headless", "--script", m_script.string()});
        EXPECT_TRUE(child.started());
        int status = child.finish();
        return {status, child.output()};
    }

    testing_support::TempFolder m_folder;
    fs::path m_script = m_folder.path() / "idle.txt";
};

}

TEST_F(SingleInstance, ASecondApplicationOnTheSameDataSaysSoOnceAndExits)
{
    EXPECT_EQ(KalvoriaAppDelegate::dataLockFile(), fs::canonical(core::Locations::documentsFolder()).parent_path() / "documents.lock");
    Folders folders {core::Locations::documentsFolder(), core::Locations::defaultsFolder(), core::Locations::cacheFolder()};
    {
        // This test holds the data as a running application would.
        auto running = KalvoriaAppDelegate::takeDataLocks(nullptr);
        ASSERT_FALSE(running.empty());
        auto [status, output] = start(folders);
        EXPECT_EQ(status, 1);
        std::string said = "Kalvoria is already running (process " + std::to_string(getpid()) + ") on the data in "
            + fs::canonical(folders.documents).string();
        EXPECT_EQ(occurrences(output, said), 1u) << output;
    }
    EXPECT_EQ(start(folders).first, 0);
}

// The second application names the folders in another way, shares only some of them, or keeps
// its data inside or above the first one's Documents; it is refused whenever its data meets the
// first one's, and names the folder where they meet.
TEST_F(SingleInstance, TheLocksFollowTheFoldersRealPaths)
{
    fs::path home = fs::canonical(m_folder.path());
    Folders first {home / "data/docs", home / "config", home / "cache"};
    for (const auto& folder : {first.documents, first.defaults, first.cache})
        fs::create_directories(folder);
    fs::create_symlink(first.documents, home / "docs-link");
    struct Case {
        const char* name;
        Folders second;
        fs::path shared;
    };
    const Case cases[] = {
        {"a link to the documents", {home / "docs-link", home / "config2", home / "cache2"}, first.documents},
        {"the documents with a dot", {home / "data/docs/.", home / "config2", home / "cache2"}, first.documents},
        {"the same defaults", {home / "docs2", first.defaults, home / "cache2"}, first.defaults},
        {"the same cache", {home / "docs2", home / "config2", home / "cache/./"}, first.cache},
        {"documents inside the documents", {home / "docs-link/inner", home / "config2", home / "cache2"}, first.documents},
        {"documents above the documents", {home / "data", home / "config2", home / "cache2"}, home / "data"},
        {"defaults in the documents", {home / "docs2", home / "data/docs/.", home / "cache2"}, first.documents},
        {"cache in the documents", {home / "docs2", home / "config2", home / "docs-link"}, first.documents},
        {"documents in the defaults", {first.defaults, home / "config2", home / "cache2"}, first.defaults},
        {"nothing shared", {home / "docs2", home / "config2", home / "cache2"}, {}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        use(first);
        auto running = KalvoriaAppDelegate::takeDataLocks(nullptr);
        ASSERT_FALSE(running.empty());
        auto [status, output] = start(test.second);
        if (test.shared.empty()) {
            EXPECT_EQ(status, 0) << output;
            continue;
        }
        EXPECT_EQ(status, 1);
        EXPECT_NE(output.find("already running (process " + std::to_string(getpid()) + ") on the data in " + test.shared.string() + ";"),
            std::string::npos)
            << output;
    }
}

TEST_F(SingleInstance, OneFolderServingTwoPurposesIsLockedOnce)
{
    fs::path home = fs::canonical(m_folder.path());
    use({home / "docs", home / "settings", home / "settings"});
    auto locks = KalvoriaAppDelegate::dataLocks();
    ASSERT_EQ(locks.size(), 2u);
    EXPECT_EQ(locks[0].file, home / "docs.lock");
    EXPECT_EQ(locks[1].file, home / "settings" / "kalvoria.lock");
    EXPECT_FALSE(KalvoriaAppDelegate::takeDataLocks(nullptr).empty()) << "it does not refuse itself";
}

TEST_F(SingleInstance, ALockFileThatIsALinkIsRefusedAndNotWrittenThrough)
{
    fs::path home = fs::canonical(m_folder.path());
    Folders folders {home / "docs", home / "config", home / "cache"};
    fs::path target = home / "elsewhere";
    std::ofstream(target) << "kept";
    fs::create_symlink(target, home / "docs.lock");
    auto [status, output] = start(folders);
    EXPECT_EQ(status, 1);
    EXPECT_NE(output.find("cannot lock its data in " + folders.documents.string() + " (" + (home / "docs.lock").string() + " is a symbolic link)"),
              std::string::npos)
        << output;
    std::ifstream kept(target);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "kept");
}

// What a kill during a settings write leaves beside the file goes at the next start, but only
// from a start that holds the settings: a refused one leaves the running one's writes alone.
TEST_F(SingleInstance, AStartRemovesWhatAnInterruptedSettingsWriteLeft)
{
    fs::path home = fs::canonical(m_folder.path());
    Folders folders {home / "docs", home / "config", home / "cache"};
    fs::create_directories(folders.defaults);
    const fs::path left = folders.defaults / ".UserDefaults.json.k3Xq9Z";
    const fs::path other = folders.defaults / ".Other.json.k3Xq9Z";
    for (const auto& file : {left, other})
        std::ofstream(file) << "{";
    {
        use(folders);
        auto running = KalvoriaAppDelegate::takeDataLocks(nullptr);
        ASSERT_FALSE(running.empty());
        EXPECT_EQ(start(folders).first, 1);
        EXPECT_TRUE(fs::exists(left)) << "a running application may be writing it";
    }
    EXPECT_EQ(start(folders).first, 0);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(other)) << "only the settings writer's own names";
}

// A start without a display cannot show its window: it says so and ends before it takes the
// data, so that the next start is not refused as a second one.
TEST_F(SingleInstance, WithoutADisplayTheProgramSaysSoAndLeavesTheDataFree)
{
    Folders folders {core::Locations::documentsFolder(), core::Locations::defaultsFolder(), core::Locations::cacheFolder()};
    use(folders);
    ScopedEnv display("DISPLAY", nullptr);
    ScopedEnv wayland("WAYLAND_DISPLAY", nullptr);
    ScopedEnv driver("SDL_VIDEODRIVER", nullptr);
    testing_support::ChildProcess windowed(KV_KALVORIA, {});
    ASSERT_TRUE(windowed.started());
    // Until it has ended it never holds the data (holding it, it would run on without a window).
    while (!windowed.hasEnded()) {
        KalvoriaAppDelegate::DataLockRefusal refusal;
        if (KalvoriaAppDelegate::takeDataLocks(&refusal).empty() && refusal.why.heldElsewhere) {
            windowed.kill();
            FAIL() << "it took the data without a window";
        }
    }
    EXPECT_EQ(windowed.finish(), 1);
    auto [status, output] = start(folders);
    EXPECT_EQ(status, 0) << "the next start was refused: " << output;
    std::string said = windowed.output();
    EXPECT_NE(said.find("no window can be shown: neither DISPLAY nor WAYLAND_DISPLAY is set"), std::string::npos) << said;
    EXPECT_NE(said.find("--headless --script FILE"), std::string::npos) << said;
}

// Without HOME and without a home in the password database the program refuses to start rather
// than keep its data anywhere else.
TEST_F(SingleInstance, WithoutAnyHomeTheProgramRefusesToStart)
{
    if (!testing_support::inOwnMountNamespace())
        return;
    fs::path passwd = m_folder.path() / "passwd";
    std::ofstream(passwd) << "root:x:0:0:root::/bin/sh\n";
    ASSERT_EQ(::mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    ScopedEnv home("HOME", nullptr);
    ScopedEnv documents("KALVORIA_DOCUMENTS_DIR", nullptr);
    ScopedEnv data("XDG_DATA_HOME", nullptr);
    testing_support::ChildProcess child(KV_KALVORIA, {"--headless", "--script", m_script.string()});
    ASSERT_TRUE(child.started());
    EXPECT_EQ(child.finish(), 1);
    EXPECT_NE(child.output().find("the user's home folder is unknown: HOME is not set"), std::string::npos) << child.output();
}

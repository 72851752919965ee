/*
 * Checks path names, the application's folders, file operations and locks against a real file
 * system. Each test that touches files works in its own temporary folder, and the folder tests
 * steer the lookup through environment variables held by scoped objects. Results are mostly read
 * back through FileManager itself, so its list and read must be right for the other checks to mean
 * anything. The lock tests depend on object lifetime: a lock lasts as long as the object that
 * tryLock or tryLockFolder returned, and a refusal is told through the optional Refusal argument.
 */
#include "Platform/Foundation/FileLock.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Locations.h"
#include "Platform/Foundation/PathComponent.h"
#include "tests/support/MountNamespace.h"
#include "tests/support/ScopedEnv.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using core::FileManager;

using testing_support::ScopedEnv;

TEST(PathComponent, RefusesEverythingButOnePlainName)
{
    // The length 3 keeps the zero byte inside the name; built from the bare literal, the string
    // would end at \"a\", which is a good name.
    for (std::string bad : std::vector<std::string>{"", ".", "..", "a/b", "/", "a\\b", std::string("a\0b", 3), "../x"})
        EXPECT_FALSE(core::isPlainPathComponent(bad)) << bad;
    // Dots are refused only as the exact names \".\" and \"..\"; \"...\" and \"..a\" are ordinary
    // names.
    for (std::string good : std::vector<std::string>{"a", "...", "a.b", "Client 7", "..a", "客户"})
        EXPECT_TRUE(core::isPlainPathComponent(good)) << good;
}

TEST(Locations, FollowTheEnvironmentOnEveryCall)
{
    testing_support::TempFolder temp;
    {
        // This value must be gone before the next part, so it lives in a scope of its own. The
        // folder does not exist yet: asking for it is what creates it.
        ScopedEnv docs("KALVORIA_DOCUMENTS_DIR", (temp.path() / "docs").c_str());
        EXPECT_EQ(core::Locations::documentsFolder(), temp.path() / "docs");
        EXPECT_TRUE(fs::is_directory(temp.path() / "docs"));
    }
    // With the application's own variables out of the way, the XDG folders decide, each with a
    // kalvoria folder below it.
    ScopedEnv noDocs("KALVORIA_DOCUMENTS_DIR", nullptr);
    ScopedEnv noDefaults("KALVORIA_DEFAULTS_DIR", nullptr);
    ScopedEnv noCache("KALVORIA_CACHE_DIR", nullptr);
    ScopedEnv noBundle("KALVORIA_BUNDLE_DIR", nullptr);
    ScopedEnv data("XDG_DATA_HOME", (temp.path() / "data").c_str());
    ScopedEnv config("XDG_CONFIG_HOME", (temp.path() / "config").c_str());
    ScopedEnv cache("XDG_CACHE_HOME", (temp.path() / "cache").c_str());
    EXPECT_EQ(core::Locations::documentsFolder(), temp.path() / "data/kalvoria/Documents");
    EXPECT_EQ(core::Locations::defaultsFolder(), temp.path() / "config/kalvoria");
    EXPECT_EQ(core::Locations::cacheFolder(), temp.path() / "cache/kalvoria");
    // The call for the cache folder above has just made it, so the mode seen here is the one it
    // was given.
    struct stat info {};
    ASSERT_EQ(stat((temp.path() / "cache/kalvoria").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_EQ(core::Locations::bundleFolder(), (core::Locations::executableFolder() / ".." / "bundle").lexically_normal());

    // Helpers: beside the program in the build tree, else where an install puts them.
    fs::path self = fs::read_symlink("/proc/self/exe");
    // The test program stands in for a helper that does exist beside the running program; the name
    // after it exists nowhere, which forces the libexec path.
    EXPECT_EQ(core::Locations::helperProgram(self.filename()), self);
    EXPECT_EQ(core::Locations::helperProgram("kv-missing-helper"),
              (self.parent_path() / ".." / "libexec" / "kalvoria" / "kv-missing-helper").lexically_normal());
}

TEST(FileManager, CreatesListsMovesSizesAndRemoves)
{
    testing_support::TempFolder temp;
    fs::path deep = temp.path() / "a/b/c";
    EXPECT_TRUE(FileManager::createDirectories(deep));
    // Making a folder that is already there counts as success, so callers need no check first.
    EXPECT_TRUE(FileManager::createDirectories(deep));
    EXPECT_TRUE(FileManager::writeAtomically(deep / "f.txt", "12345"));
    EXPECT_EQ(FileManager::size(deep / "f.txt"), 5u);
    EXPECT_EQ(FileManager::read(deep / "f.txt"), "12345");
    EXPECT_FALSE(FileManager::size(deep / "missing").has_value());
    EXPECT_FALSE(FileManager::read(deep / "missing").has_value());
    EXPECT_FALSE(FileManager::read(deep).has_value()) << "a folder opens but cannot be read";

    EXPECT_TRUE(FileManager::writeAtomically(temp.path() / "Upper", "x"));
    EXPECT_TRUE(FileManager::createDirectories(temp.path() / "upper"));
    // The order is by byte, upper case before lower: \"Upper\", \"a\", \"upper\". Both spellings
    // can stand side by side only on a case-sensitive file system.
    EXPECT_EQ(FileManager::list(temp.path()), (std::vector<std::string>{"Upper", "a", "upper"}));
    // The target name is taken by a folder, so the move fails, and the source must still be in its
    // place afterwards.
    EXPECT_FALSE(FileManager::move(temp.path() / "Upper", temp.path() / "upper"));
    EXPECT_TRUE(FileManager::exists(temp.path() / "Upper"));
    EXPECT_TRUE(FileManager::move(temp.path() / "Upper", temp.path() / "moved"));
    EXPECT_FALSE(FileManager::exists(temp.path() / "Upper"));

    EXPECT_TRUE(FileManager::removeAll(temp.path() / "a"));
    EXPECT_FALSE(FileManager::exists(temp.path() / "a"));
    // Removing what is not there succeeds, as the wanted state already holds; listing it gives an
    // empty list rather than an error.
    EXPECT_TRUE(FileManager::removeAll(temp.path() / "never-there"));
    EXPECT_TRUE(FileManager::list(temp.path() / "never-there").empty());
}

TEST(FileManager, AtomicWriteReplacesWholeFileAndLeavesNoTemporary)
{
    testing_support::TempFolder temp;
    fs::path file = temp.path() / "data.json";
    EXPECT_TRUE(FileManager::writeAtomically(file, std::string(10000, 'a')));
    // Five bytes over 10000: if the old file were overwritten in place without being cut, its tail
    // would show up in the read.
    EXPECT_TRUE(FileManager::writeAtomically(file, "short"));
    EXPECT_EQ(FileManager::read(file), "short");
    // The list includes names that start with a dot, as the next test shows, so a leftover
    // temporary file would appear here.
    EXPECT_EQ(FileManager::list(temp.path()), (std::vector<std::string>{"data.json"}));
    EXPECT_FALSE(FileManager::writeAtomically(temp.path() / "no-such-folder" / "x", "y"));
}

TEST(FileManager, RemovesOnlyWhatAnInterruptedWriteOfTheFileLeft)
{
    testing_support::TempFolder temp;
    fs::path file = temp.path() / "data.json";
    ASSERT_TRUE(FileManager::writeAtomically(file, "kept"));
    // What a kill between the temporary file's making and its rename leaves, beside entries that
    // only look alike.
    for (const char* name : {".data.json.Ab12Cd", ".data.json.zz99ZZ"})
        std::ofstream(temp.path() / name) << "{";
    // A temporary file's name is a dot, the file's name, a dot and six letters or digits. These
    // miss it by one thing each: five characters, seven, a hyphen, another file's name, no leading
    // dot, or another ending altogether.
    std::vector<std::string> kept {".data.json.Ab12C", ".data.json.Ab12Cde", ".data.json.Ab-2Cd", ".other.json.Ab12Cd",
                                   "data.json.Ab12Cd", "data.json.corrupt"};
    for (const auto& name : kept)
        std::ofstream(temp.path() / name) << "{";
    // \"Folder\" and \"Linked\" have six letters each, so these two fit the name pattern and are
    // kept only because they are not regular files.
    fs::create_directory(temp.path() / ".data.json.Folder");
    fs::create_symlink(file, temp.path() / ".data.json.Linked");
    kept.insert(kept.end(), {".data.json.Folder", ".data.json.Linked", "data.json"});
    // Sorted because the list comes back in byte order and is compared as a whole.
    std::sort(kept.begin(), kept.end());

    FileManager::removeTemporaries(file);
    EXPECT_EQ(FileManager::list(temp.path()), kept);
    EXPECT_EQ(FileManager::read(file), "kept");
}

TEST(FileManager, WhatItCreatesIsPrivateToTheUser)
{
    testing_support::TempFolder temp;
    // The status is that of the path itself, not of a link's target, and the mask leaves just the
    // nine permission bits.
    auto modeOf = [](const fs::path& path) { return fs::symlink_status(path).permissions() & fs::perms::all; };
    ASSERT_TRUE(FileManager::createDirectories(temp.path() / "a" / "b"));
    EXPECT_EQ(modeOf(temp.path() / "a"), fs::perms::owner_all) << "missing parents too";
    EXPECT_EQ(modeOf(temp.path() / "a" / "b"), fs::perms::owner_all);
    ASSERT_TRUE(FileManager::writeAtomically(temp.path() / "a" / "new.json", "{}"));
    EXPECT_EQ(modeOf(temp.path() / "a" / "new.json"), fs::perms::owner_read | fs::perms::owner_write);
    // The returned stream is the caller's to close.
    std::FILE* opened = FileManager::openPrivateFile(temp.path() / "a" / "part", false);
    ASSERT_TRUE(opened);
    std::fclose(opened);
    EXPECT_EQ(modeOf(temp.path() / "a" / "part"), fs::perms::owner_read | fs::perms::owner_write);

    fs::create_symlink(temp.path() / "a" / "new.json", temp.path() / "link");
    EXPECT_FALSE(FileManager::openPrivateFile(temp.path() / "link", true)) << "a link is never followed";
    EXPECT_EQ(FileManager::read(temp.path() / "a" / "new.json"), "{}");

    ScopedEnv documents("KALVORIA_DOCUMENTS_DIR", (temp.path() / "shared").c_str());
    fs::create_directories(temp.path() / "shared");
    // The folder is opened to everybody first; asking for the documents folder must then narrow it
    // to the owner, as the mode is read after that call.
    fs::permissions(temp.path() / "shared", fs::perms::all);
    EXPECT_EQ(modeOf(core::Locations::documentsFolder()), fs::perms::owner_all) << "whoever made it first";
}

TEST(Locations, WithoutHomeTheUsersHomeComesFromThePasswordDatabase)
{
    // The test binds a file of its own over /etc/passwd, which must stay invisible to the rest of
    // the system, so without a separate mount namespace it ends here.
    if (!testing_support::inOwnMountNamespace())
        return;
    testing_support::TempFolder temp;
    // The namespace's user is root; its entry in the password database names the home.
    auto homeInDatabase = [&temp](const std::string& home) {
        // The home's length is part of the file name, so the second call, with an empty home,
        // writes passwd0 and leaves the file mounted by the first untouched. The new mount then
        // covers the old one.
        fs::path passwd = temp.path() / ("passwd" + std::to_string(home.size()));
        // The unnamed stream is closed at the end of this statement, so the entry is written out
        // before the file is mounted.
        std::ofstream(passwd) << "root:x:0:0:root:" << home << ":/bin/sh\n";
        ASSERT_EQ(::mount(passwd.c_str(), "/etc/passwd", nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    };
    ScopedEnv noHome("HOME", nullptr);
    // A deque builds its elements in place and does not move them as it grows, so ScopedEnv needs
    // neither copy nor move here.
    std::deque<ScopedEnv> unset;
    for (const char* name : {"KALVORIA_DOCUMENTS_DIR", "KALVORIA_DEFAULTS_DIR", "KALVORIA_CACHE_DIR", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME"})
        unset.emplace_back(name, nullptr);
    fs::path home = temp.path() / "home";
    homeInDatabase(home.string());
    EXPECT_EQ(core::Locations::homeFolder(), home);
    {
        ScopedEnv relative("HOME", "relative/home");
        EXPECT_EQ(core::Locations::homeFolder(), home) << "a relative HOME names no home";
    }
    EXPECT_FALSE(core::Locations::lacksHome());
    EXPECT_EQ(core::Locations::documentsFolder(), home / ".local/share/kalvoria/Documents");
    EXPECT_EQ(core::Locations::defaultsFolder(), home / ".config/kalvoria");
    EXPECT_EQ(core::Locations::cacheFolder(), home / ".cache/kalvoria");
    EXPECT_TRUE(fs::is_directory(home / ".local/share/kalvoria/Documents"));

    // No home there either: the folders are unknown, and none is made anywhere else.
    homeInDatabase("");
    // The second mount hides the first, so the same lookup now finds an entry without a home.
    // Callers see this as an empty path and must check for it.
    EXPECT_FALSE(core::Locations::homeFolder());
    EXPECT_TRUE(core::Locations::lacksHome());
    EXPECT_TRUE(core::Locations::documentsFolder().empty());
    EXPECT_TRUE(core::Locations::cacheFolder().empty());
    // Two XDG folders and one variable of the application's own name all three folders between
    // them. The home itself is still unknown, so lacksHome asks whether a folder depends on it,
    // not whether it exists.
    ScopedEnv data("XDG_DATA_HOME", (temp.path() / "data").c_str());
    ScopedEnv config("KALVORIA_DEFAULTS_DIR", (temp.path() / "config").c_str());
    ScopedEnv cache("XDG_CACHE_HOME", (temp.path() / "cache").c_str());
    EXPECT_FALSE(core::Locations::lacksHome()) << "every folder is named without a home";
}

TEST(FileLock, IsHeldByOneHolderAtATimeAndNamesIt)
{
    testing_support::TempFolder temp;
    fs::path file = temp.path() / "data.lock";
    auto first = core::FileLock::tryLock(file);
    ASSERT_TRUE(first);
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    core::FileLock::Refusal refusal;
    // The second attempt comes from the same process and is refused too, so the holder named below
    // is this very process.
    EXPECT_FALSE(core::FileLock::tryLock(file, &refusal));
    EXPECT_TRUE(refusal.heldElsewhere);
    EXPECT_EQ(refusal.holder, long(getpid()));
    // Dropping the object releases the lock, though the file stays; the next attempt must succeed
    // on that existing file.
    first.reset();
    EXPECT_TRUE(core::FileLock::tryLock(file));

    core::FileLock::Refusal unopenable;
    // The parent folder is missing, so the file cannot be opened: a failure with a reason, which
    // must not be taken for another holder.
    EXPECT_FALSE(core::FileLock::tryLock(temp.path() / "missing" / "data.lock", &unopenable));
    EXPECT_FALSE(unopenable.heldElsewhere);
    EXPECT_FALSE(unopenable.reason.empty());
}

TEST(FileLock, RefusesALockFileThatIsNotAPlainFileOfItsOwnAndWritesNothingThrough)
{
    testing_support::TempFolder temp;
    fs::path target = temp.path() / "target";
    std::ofstream(target) << "kept";
    fs::create_symlink(target, temp.path() / "link.lock");
    fs::create_symlink(temp.path() / "absent", temp.path() / "dangling.lock");
    // A hard link is a regular file by type and can be told only by its link count, here 2.
    fs::create_hard_link(target, temp.path() / "second-name.lock");
    // Opening a fifo can wait for a peer at its other end; the attempt has to return with a
    // refusal instead of hanging the test.
    ASSERT_EQ(::mkfifo((temp.path() / "fifo.lock").c_str(), 0600), 0);
    fs::create_directory(temp.path() / "folder.lock");
    for (const char* name : {"link.lock", "dangling.lock", "second-name.lock", "fifo.lock", "folder.lock"}) {
        SCOPED_TRACE(name);
        core::FileLock::Refusal why;
        EXPECT_FALSE(core::FileLock::tryLock(temp.path() / name, &why));
        EXPECT_FALSE(why.heldElsewhere);
        EXPECT_FALSE(why.reason.empty());
    }
    // Both the symbolic and the hard link lead to this file, so anything written through either
    // would have changed its text.
    EXPECT_EQ(FileManager::read(target), "kept");
    EXPECT_FALSE(FileManager::exists(temp.path() / "absent")) << "nothing made through a dangling link";
}

TEST(FileLock, AFolderIsHeldSharedByManyOrExclusivelyByOne)
{
    testing_support::TempFolder temp;
    fs::path folder = temp.path() / "data";
    fs::create_directory(folder);
    using Mode = core::FileLock::Mode;
    auto shared = core::FileLock::tryLockFolder(folder, Mode::Shared);
    ASSERT_TRUE(shared);
    // This second shared lock is a temporary and ends with the statement, so from here on only the
    // first one stands in the way of the exclusive lock.
    EXPECT_TRUE(core::FileLock::tryLockFolder(folder, Mode::Shared));
    core::FileLock::Refusal why;
    EXPECT_FALSE(core::FileLock::tryLockFolder(folder, Mode::Exclusive, &why));
    EXPECT_TRUE(why.heldElsewhere);
    // The exclusive lock below is possible only once the last shared holder has gone.
    shared.reset();
    auto exclusive = core::FileLock::tryLockFolder(folder, Mode::Exclusive);
    ASSERT_TRUE(exclusive);
    EXPECT_FALSE(core::FileLock::tryLockFolder(folder, Mode::Shared));
    EXPECT_TRUE(FileManager::list(folder).empty()) << "a folder's lock writes nothing";

    fs::create_directory_symlink(folder, temp.path() / "link");
    std::ofstream(temp.path() / "file") << "x";
    // A link to a folder, a file and a missing name are refused for what they are, so none of them
    // reports another holder.
    for (const char* name : {"link", "file", "missing"}) {
        SCOPED_TRACE(name);
        core::FileLock::Refusal refused;
        EXPECT_FALSE(core::FileLock::tryLockFolder(temp.path() / name, Mode::Shared, &refused));
        EXPECT_FALSE(refused.heldElsewhere);
    }
}

/*
 * Runs a test again in a child process with its own mounts, and gives that child helpers to mount,
 * cover, fill and detach folders. An environment variable tells the two processes apart. The
 * helpers need the mount rights that the child has there, so they come after inOwnMountNamespace
 * has answered true.
 */
#include "tests/support/MountNamespace.h"

#include "tests/support/ChildProcess.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace testing_support {

namespace {

constexpr const char* kInsideVariable = "KV_TEST_IN_MOUNT_NAMESPACE";
constexpr const char* kUnshare = "/usr/bin/unshare";

}

bool inOwnMountNamespace()
{
    if (const char* inside = std::getenv(kInsideVariable); inside && *inside)
        return true;
    // There is a current test only while one runs, so this must be called from a test's body or
    // fixture.
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    // Set before the child starts, so that it inherits the variable and takes the early return
    // instead of starting a child again.
    setenv(kInsideVariable, "1", 1);
    // The link is resolved here because inside unshare /proc/self/exe would name unshare itself.
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    ChildProcess child(kUnshare, {"--user", "--map-root-user", "--mount", "--", self, filter});
    // Cleared again so that a later test in this process also starts its own child.
    unsetenv(kInsideVariable);
    EXPECT_TRUE(child.started()) << kUnshare << " could not be started (util-linux)";
    int status = child.finish();
    EXPECT_EQ(status, 0) << "the test in its own mount namespace failed:\n" << child.output();
    return false;
}

void mountSmallFileSystem(const std::filesystem::path& folder, std::uint64_t bytes)
{
    std::filesystem::create_directories(folder);
    std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    // A failed ASSERT returns from this helper only; the calling test goes on unless it checks for
    // the failure.
    ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()), 0) << "mount: " << std::strerror(errno);
}

void mountReadOnly(const std::filesystem::path& folder)
{
    // The kernel ignores the read-only flag on a first bind mount, so it takes this bind and then
    // a remount.
    ASSERT_EQ(::mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr), 0) << "bind mount: " << std::strerror(errno);
    // The flags that the namespace inherited locked must be given again with the remount.
    struct statvfs info {};
    ASSERT_EQ(::statvfs(folder.c_str(), &info), 0);
    unsigned long flags = MS_REMOUNT | MS_BIND | MS_RDONLY;
    // Each pair holds the bit as statvfs reports it and the flag that mount takes for it.
    static constexpr std::pair<unsigned long, unsigned long> kLocked[] = {{ST_NOSUID, MS_NOSUID}, {ST_NODEV, MS_NODEV},
        {ST_NOEXEC, MS_NOEXEC}, {ST_NOATIME, MS_NOATIME}, {ST_NODIRATIME, MS_NODIRATIME}, {ST_RELATIME, MS_RELATIME}};
    for (auto [kept, flag] : kLocked) {
        if (info.f_flag & kept)
            flags |= flag;
    }
    ASSERT_EQ(::mount(nullptr, folder.c_str(), nullptr, flags, nullptr), 0) << "read-only remount: " << std::strerror(errno);
}

void unmount(const std::filesystem::path& folder)
{
    // MNT_DETACH lets the unmount succeed even while files below the folder are still open.
    ASSERT_EQ(::umount2(folder.c_str(), MNT_DETACH), 0) << "unmount: " << std::strerror(errno);
}

void fillFileSystem(const std::filesystem::path& folder, std::uint64_t spare)
{
    struct statvfs info {};
    ASSERT_EQ(::statvfs(folder.c_str(), &info), 0);
    std::uint64_t free = std::uint64_t(info.f_bavail) * info.f_frsize;
    // Keeps the unsigned subtraction below from wrapping around.
    ASSERT_GT(free, spare);
    std::ofstream filler(folder / "filler", std::ios::binary);
    std::vector<char> block(4096, 'f');
    // With 262144 bytes free and 10000 to spare, this writes 61 whole blocks and a last one of
    // 2288 bytes.
    for (std::uint64_t left = free - spare; left > 0;) {
        auto size = std::min<std::uint64_t>(left, block.size());
        filler.write(block.data(), std::streamsize(size));
        left -= size;
    }
    filler.close();
}

}

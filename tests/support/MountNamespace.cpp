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
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    std::string filter = std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    setenv(kInsideVariable, "1", 1);
    std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    ChildProcess child(kUnshare, {"--user", "--map-root-user", "--mount", "--", self, filter});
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
    ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()), 0) << "mount: " << std::strerror(errno);
}

void fillFileSystem(const std::filesystem::path& folder, std::uint64_t spare)
{
    struct statvfs info {};
    ASSERT_EQ(::statvfs(folder.c_str(), &info), 0);
    std::uint64_t free = std::uint64_t(info.f_bavail) * info.f_frsize;
    ASSERT_GT(free, spare);
    std::ofstream filler(folder / "filler", std::ios::binary);
    std::vector<char> block(4096, 'f');
    for (std::uint64_t left = free - spare; left > 0;) {
        auto size = std::min<std::uint64_t>(left, block.size());
        filler.write(block.data(), std::streamsize(size));
        left -= size;
    }
    filler.close();
}

}

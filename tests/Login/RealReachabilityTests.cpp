// The session over the real reachability watcher, in a network namespace of the test's own
// (ctest runs it under "unshare --net"; run by hand, the test makes one), where the test takes
// the loopback link's address away and back.
#include "tests/Login/LoginFixture.h"

#include "Classes/Login/LoginMode.h"
#include "Platform/Foundation/HostReachability.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace login_testing {

namespace {

// Without its address the loopback link has no route to 127.0.0.1: the probe host is gone.
bool setLoopbackAddress(bool present)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    auto* address = reinterpret_cast<sockaddr_in*>(&request.ifr_addr);
    address->sin_family = AF_INET;
    address->sin_addr.s_addr = present ? htonl(INADDR_LOOPBACK) : 0;
    bool done = ::ioctl(fd, SIOCSIFADDR, &request) == 0;
    ::close(fd);
    return done;
}

bool setLoopback(bool up)
{
    int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    bool done = ::ioctl(fd, SIOCGIFFLAGS, &request) == 0;
    if (done) {
        request.ifr_flags = short(up ? request.ifr_flags | IFF_UP : request.ifr_flags & ~IFF_UP);
        done = ::ioctl(fd, SIOCSIFFLAGS, &request) == 0;
    }
    ::close(fd);
    return done;
}

// Only a namespace of this test's own may lose its loopback link: one apart from the process
// that started the test (ctest, outside the namespace), whose link started down.
bool inPrivateNetworkNamespace()
{
    struct stat own {};
    struct stat parent {};
    std::string parentNamespace = "/proc/" + std::to_string(::getppid()) + "/ns/net";
    return ::stat("/proc/self/ns/net", &own) == 0 && ::stat(parentNamespace.c_str(), &parent) == 0
        && own.st_ino != parent.st_ino;
}

class RealReachabilityTest : public LoginFixture {
protected:
    void SetUp() override
    {
        // The threads made from here on live in it too; those before it never touch the network.
        if (!inPrivateNetworkNamespace()) {
            ASSERT_EQ(::unshare(CLONE_NEWNET), 0) << "a network namespace of the test's own: " << std::strerror(errno);
        }
        ASSERT_TRUE(inPrivateNetworkNamespace());
        ASSERT_TRUE(setLoopback(true));
        ASSERT_TRUE(setLoopbackAddress(true));
        m_makeReachability = [](const std::string& host) -> std::shared_ptr<core::Reachability> {
            return std::make_shared<core::HostReachability>(host, 0.1);
        };
        LoginFixture::SetUp();
    }
};

TEST_F(RealReachabilityTest, TheSessionGoesOfflineWhenTheProbeHostGoesAndSignsInAgainWhenItComesBack)
{
    launch();
    signInTyped();
    auto session = LoginMode::sharedInstance();
    ASSERT_EQ(session->loginType(), 1);

    ASSERT_TRUE(setLoopbackAddress(false));
    ASSERT_TRUE(runUntil([&] { return session->loginType() == 2; }, 600));

    m_server.clearLog();
    ASSERT_TRUE(setLoopbackAddress(true));
    ASSERT_TRUE(runUntil([&] { return session->loginType() == 1; }, 600));
    auto methods = methodsSent();
    ASSERT_FALSE(methods.empty());
    EXPECT_EQ(methods.front(), "login") << "the background login";
    EXPECT_TRUE(signedIn());
}

}

}

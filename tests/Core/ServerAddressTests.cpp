/*
 * Checks how the root URLs of the message and file servers are put together from scheme, host,
 * port and path.
 */
#include "Core/ServerSettings.h"
#include "Platform/Foundation/UserDefaults.h"

#include <gtest/gtest.h>

TEST(ServerAddress, OneBuilderEncodesEachSegmentOfTheSitePath)
{
    struct Case {
        const char* path;
        const char* root;
    };
    // Slashes separate segments and stay, while other special characters are escaped: "a/b c"
    // gives a/b%20c. Outer slashes are not doubled, and an empty path leaves the single slash
    // after the port.
    const Case cases[] = {
        {"KalvoriaSaas", "http://h:1/KalvoriaSaas/"},
        {"a/b c", "http://h:1/a/b%20c/"},
        {"/a/", "http://h:1/a/"},
        {"", "http://h:1/"},
        {"x?y#z", "http://h:1/x%3Fy%23z/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ServerSettings::serverRoot("http", "h", 1, c.path), c.root) << c.path;
}

TEST(ServerAddress, EachServerSpeaksItsOwnScheme)
{
    auto& defaults = core::UserDefaults::standard();
    defaults.set("IP", "10.0.0.1");
    defaults.set("Port", 9000);
    defaults.set("Path", "Msg");
    defaults.set("ImageIP", "10.0.0.2");
    defaults.set("ImagePort", 9001);
    defaults.set("ImagePath", "files");
    defaults.set("Scheme", "https");
    defaults.set("ImageScheme", "gopher");
    auto server = ServerSettings::GetServer();
    EXPECT_EQ(ServerSettings::messageServerRoot(server), "https://10.0.0.1:9000/Msg/");
    // An unusable scheme is repaired to the built-in one and stored.
    EXPECT_EQ(ServerSettings::fileServerRoot(server), "http://10.0.0.2:9001/files/");
    EXPECT_EQ(defaults.string("ImageScheme"), "http");
    // The standard defaults are shared by the whole process, so the values set here must not reach
    // later tests.
    defaults.removeAll();
}

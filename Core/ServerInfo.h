#pragma once

#include <string>

// Where the servers are: the message server (host, port, site path) and the file server that
// serves files and web pages. Each speaks its own scheme, "http" unless set to "https".
struct ServerInfo {
    std::string strIP;
    int httpPort = 0;
    std::string websiteServer;
    std::string imageIP;
    int imageHttpPort = 0;
    std::string imageWebsiteServer;
    std::string scheme = "http";
    std::string imageScheme = "http";
};

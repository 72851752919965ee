#pragma once

// The stand-in server's data set: one sample client with accounts, configuration, a catalogue,
// a library, customers and a skin, and the files the file server offers. Everything is made
// here; write() lays the files out under a folder as the file server expects them:
// <folder>/images/<client id>/<file-server folder>/<name>.

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace sample {

struct Account {
    std::string clientId;
    std::string accountId;
    std::string password;  // as typed; the login carries its MD5
    bool blocked { false }; // the device status check answers "11411"
};

class SampleData {
public:
    SampleData();

    static constexpr const char* kClientId = "demo";
    // Products of a full catalogue sync: two pages of the catalogue grid. Product 45 is filed
    // under no category; every tenth from 10 has no price; every fourth from 8 has a discount
    // that has ended.
    static constexpr int kCatalogueProducts = 45;

    const std::vector<Account>& accounts() const { return m_accounts; }
    const Account* findAccount(const std::string& clientId, const std::string& accountId) const;

    nlohmann::json loginContent(const Account& account, const std::string& sessionId) const;
    nlohmann::json configurationContent() const;
    nlohmann::json userInfoContent(const Account& account) const;
    nlohmann::json versionContent() const;
    // "product", "file" or "customer", whole or changes only.
    nlohmann::json tableContent(const std::string& syncType, bool full) const;

    // Every file of the data set: path below the client's folder ("product/p1.png") to bytes.
    const std::map<std::string, std::string>& files() const { return m_files; }
    bool write(const std::filesystem::path& folder) const;

    // A catalogue reply with this many products, for benchmarks and load tests.
    static nlohmann::json largeCatalogue(int products);

private:
    void makeFiles();

    std::vector<Account> m_accounts;
    std::map<std::string, std::string> m_files;
};

}

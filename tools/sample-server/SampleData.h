#pragma once

// The stand-in server's data: one sample client as plain records (accounts, module switches,
// catalogue, library, customers) and the files the file server offers, with the writers that
// turn the records into the replies of the protocol. A test or a larger data set changes the
// records (client()) before the server starts; the replies follow. The sample holds what real
// clients hold: a client id in mixed case, names with blanks and non-ASCII characters, an
// unpublished image, a product without a price, a removed product and library "info" texts of
// the form "<size>[,<duration>]".

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace sample {

struct Account {
    std::string accountId;
    std::string password;   // as typed; the login carries its MD5
    bool blocked { false }; // the device status check answers "11411"
};

struct ProductImage {
    int id { 0 };
    std::string full;
    std::string thumb;
    bool isDefault { false };
    bool published { true };
};

struct Product {
    int id { 0 };
    std::string sku;
    std::string name;
    int publish { 1 };            // -1: removed on the server
    std::optional<double> price;  // none: the product has no price (sent as -1)
    std::string currency { "USD" };
    std::vector<int> categories;
    std::vector<int> tags;
    std::vector<ProductImage> images;
    std::string relatedSkus;
    bool discountEnded { false }; // a published discount whose time is over
    bool changed { false };       // part of an incremental reply
};

struct Category {
    int id { 0 };
    std::string name;
    std::string code;
    int parent { 0 };
};

struct Tag {
    int id { 0 };
    std::string name;
};

struct LibraryFile {
    int id { 0 };
    std::string title;
    std::string fileName;
    std::string type;  // "PDF", "VEDIO" or another text
    int category { 0 };
    std::string date;  // "yyyy-MM-dd HH:mm:ss"
    std::string description;
    std::string coverImage;
    std::string info;  // size, and for a video "," and its duration
    int publish { 1 };
    bool changed { false };
};

struct LibraryCategory {
    int id { 0 };
    std::string name;
};

struct CustomerAddress {
    std::string street;
    std::string city;
    std::string state;
    std::string zip;
};

// A customer with a value for each of the client's fields: the seven the application knows by
// name (the primary address among them) and the client's own "Channel"; further addresses are
// address rows.
struct Customer {
    int id { 0 };
    std::string infoId;
    std::string name;
    double discount { 0 };
    std::string channel;
    std::string phone;
    std::string active;  // "YES", "NO" or empty
    std::string street;
    std::string city;
    std::string state;
    std::string zip;
    std::string bankAccount;
    std::vector<CustomerAddress> addresses;
    std::string firstName;
    std::string lastName;
    std::string email;
    bool changed { false };
};

struct Client {
    std::string clientId; // the server's spelling; logins may type it in any case
    std::vector<Account> accounts;
    // What every login answers: the server holds new data, the skin changed, the device must
    // synchronise everything afresh.
    bool dataUpdated { true };
    bool skinUpdated { true };
    bool syncAll { false };
    // home, category, customer, inventory, library, order, sync
    std::array<int, 7> modules { 1, 1, 1, 1, 1, 1, 1 };
    std::vector<Category> categories;
    std::vector<Tag> tags;
    std::vector<Product> products;
    std::vector<LibraryCategory> libraryCategories;
    std::vector<LibraryFile> libraryFiles;
    std::vector<Customer> customers;
    // Path below the client's folder on the file server ("product/x.png") to bytes.
    std::map<std::string, std::string> files;
};

class SampleData {
public:
    SampleData();

    static constexpr const char* kClientId = "Demo";
    // The vendor id of every account's login.
    static constexpr int kVendorId = 7;
    // Products of a full catalogue sync: two pages of the catalogue grid. Beside the first six,
    // product 45 is filed under no category, every tenth from 10 has no price and every fourth
    // from 8 has a discount that has ended.
    static constexpr int kCatalogueProducts = 45;

    Client& client() { return m_client; }
    const Client& client() const { return m_client; }
    const std::vector<Account>& accounts() const { return m_client.accounts; }
    // The client id is matched in any case, the account exactly.
    const Account* findAccount(const std::string& clientId, const std::string& accountId) const;
    bool isClient(const std::string& clientId) const;

    nlohmann::json loginContent(const Account& account, const std::string& sessionId) const;
    nlohmann::json configurationContent() const;
    nlohmann::json userInfoContent(const Account& account) const;
    nlohmann::json versionContent() const;
    // "product", "file" or "customer", whole or changes only.
    nlohmann::json tableContent(const std::string& syncType, bool full) const;
    // The whole reply text of a successful table request, for filling a store as a sync would.
    std::string tableReply(const std::string& syncType, bool full) const;

    const std::map<std::string, std::string>& files() const { return m_client.files; }
    bool write(const std::filesystem::path& folder) const;

    // Grows the client to `products` products (each with a price, two attributes and two images
    // drawn from `imageFiles` generated pictures, each with its thumbnail), `customers` customers
    // and one library document with its cover per hundred products. With no image files the image
    // rows are held back and the documents have no cover, so that a sync fetches no files.
    void grow(int products, int customers, int imageFiles);

    // A catalogue reply with this many products, for benchmarks and load tests.
    static nlohmann::json largeCatalogue(int products);
    static std::string makePng(int width, int height, std::uint8_t r, std::uint8_t g, std::uint8_t b);

private:
    Client m_client;
};

}

#pragma once

#include "Database/Records/ConfigEntity.h"
#include "Database/Records/RecordList.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The client's configuration as the server decided it: which modules show, the side-panel layout,
// whether prices may be edited. The rows live in the client's database; the module switches are
// kept in memory, together with the reload flags through which a synchronisation tells screens
// to reload, and a per-user switch (show all customers) kept in the user defaults.
//
// Rules:
// - One instance per session: sharedInstance() makes it on first use, freeInstance() at logout
//   drops it, so reload flags start empty in every session.
// - Module indexes 0-6 are home, catalogue, customers, inventory, sales library, quote orders and
//   sync; 7 (settings) always shows. Without a configuration modules 0-6 are hidden, and so is an
//   index that the stored list does not reach.
// - Main thread only.
class ConfigManager {
    struct Key { };

public:
    enum Module { Home = 0, Catalogue = 1, Customers = 2, Inventory = 3, SalesLibrary = 4,
                  QuoteOrders = 5, Sync = 6, Settings = 7 };

    static std::shared_ptr<ConfigManager> sharedInstance();
    static void freeInstance();
    // Run each time an instance is made; the application delegate resets its shared grid flags here.
    static void setCreationHook(std::function<void()> hook);

    explicit ConfigManager(Key) { }

    void syncConfigData(const std::optional<RecordList<ConfigEntity>>& rows);
    // The stored "configuration" row; a record of empty fields when there is none.
    std::shared_ptr<ConfigEntity> queryConfig();

    const std::optional<std::vector<std::string>>& modelDescArray() const { return m_modelDescArray; }
    void setModelDescArray(std::optional<std::vector<std::string>> modules);

    bool isOnShow(int index) const;
    std::optional<std::string> leftPanelType();
    bool couldModifyPrice();

    // Posted (no object) by the settings after the show-all switch below changed.
    static constexpr const char* kShowAllCustomerChangeNotification = "SETTINGS_SWITCH_CHANGE_NOTIFATION";

    bool isShowAllCustomer() const;
    void setIsShowAllCustomer(bool showAll);
    static std::string showAllCustomerKey();

    void resetUserData();

    // Reload flags: "Needreloadcatelog", "Needreloadlibrary", "Needreloadcustomer" -> "YES" / "NO".
    std::map<std::string, std::string>& flagDic() { return m_flagDic; }

    // A text read as a boolean the way the server's switches are meant: after blanks, a sign and
    // leading zeros, "Y", "y", "T", "t" or a digit 1-9 is YES.
    static bool boolValue(const std::string& text);
    // The leading integer of a text (after blanks and a sign); 0 when there is none.
    static long long intValue(const std::string& text);
    static std::vector<std::string> splitModules(const std::string& desc);

private:
    std::optional<std::string> descOf(const std::string& kind);

    std::optional<std::vector<std::string>> m_modelDescArray;
    std::map<std::string, std::string> m_flagDic;
};

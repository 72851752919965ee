/*
 * Answers which modules and options the client's configuration switches on. syncConfigData()
 * stores new rows, reads the "configuration" row back and splits its text into the list that
 * isOnShow() looks up by position. The left panel type and the price switch are instead queried
 * from the store at each call, and the choice to show all customers lives in the user defaults.
 */
#include "Config/ConfigManager.h"

#include "Core/CurrentSession.h"
#include "Database/DataManager/DataAccessManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/SharedInstance.h"
#include "Platform/Foundation/UserDefaults.h"

#include <cctype>
#include <climits>

namespace {

constinit core::SharedInstance<ConfigManager> g_shared;

// The function-local static is built at first use, so a hook can be set during static
// initialisation in any order.
std::function<void()>& creationHook()
{
    static std::function<void()> hook;
    return hook;
}

// Where the number in a text begins: after leading blanks and one sign, which tells whether it is negative.
size_t numberStart(const std::string& text, bool& negative)
{
    size_t i = 0;
    // The cast matters: isspace() is undefined for a negative char, which a non-ASCII byte can be.
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
        ++i;
    negative = i < text.size() && text[i] == '-';
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
        ++i;
    return i;
}

}

std::shared_ptr<ConfigManager> ConfigManager::sharedInstance()
{
    return g_shared.get([] {
        auto manager = std::make_shared<ConfigManager>(Key{});
        if (auto& hook = creationHook())
            hook();
        return manager;
    });
}

void ConfigManager::freeInstance()
{
    g_shared.set(nullptr);
}

void ConfigManager::setCreationHook(std::function<void()> hook)
{
    creationHook() = std::move(hook);
}

// No rows at all means no change, whereas an empty list still goes to the store and the switches
// are read back.
void ConfigManager::syncConfigData(const std::optional<RecordList<ConfigEntity>>& rows)
{
    if (!rows)
        return;
    // The switches are read back from the store either way: the last stored ones stand when the
    // new ones cannot be stored.
    if (!DataAccessManager::sharedDataModel()->syncConfigData(rows))
        core::Log::write("ConfigManager: the client configuration could not be stored");
    auto row = queryConfig();
    if (row && row->desc)
        setModelDescArray(splitModules(*row->desc));
    else
        setModelDescArray(std::nullopt);
}

std::shared_ptr<ConfigEntity> ConfigManager::queryConfig()
{
    auto row = DataAccessManager::sharedDataModel()->queryConfig(std::string("configuration"));
    return row ? row : std::make_shared<ConfigEntity>();
}

void ConfigManager::setModelDescArray(std::optional<std::vector<std::string>> modules)
{
    m_modelDescArray = std::move(modules);
}

// The index is a position in the stored list: "1,0,1" shows 0 and 2 and hides 1. Settings needs no
// entry, and a position past the end of the list is hidden.
bool ConfigManager::isOnShow(int index) const
{
    if (index == Settings)
        return true;
    if (index < 0 || index > Settings || !m_modelDescArray)
        return false;
    if (static_cast<size_t>(index) >= m_modelDescArray->size())
        return false;
    return boolValue((*m_modelDescArray)[index]);
}

std::optional<std::string> ConfigManager::descOf(const std::string& kind)
{
    auto row = DataAccessManager::sharedDataModel()->queryConfig(kind);
    if (!row)
        return std::nullopt;
    return row->desc;
}

std::optional<std::string> ConfigManager::leftPanelType()
{
    return descOf("left_panel");
}

bool ConfigManager::couldModifyPrice()
{
    auto desc = descOf("modify_price");
    // Only a number other than zero allows it: "1" does, while "0", an empty text and "yes" do
    // not, unlike in boolValue().
    return desc && !desc->empty() && intValue(*desc) != 0;
}

// Account and client are both in the key, so each pair keeps its own choice. One snapshot supplies
// both, so they belong to the same session.
std::string ConfigManager::showAllCustomerKey()
{
    auto session = CurrentSession::snapshot();
    return session->accountID + "_" + session->clientID + "_showAllCustomer";
}

bool ConfigManager::isShowAllCustomer() const
{
    auto& defaults = core::UserDefaults::standard();
    auto key = showAllCustomerKey();
    // An absent key must be told apart from a stored false, because the default is true.
    if (!defaults.contains(key))
        return true;
    return defaults.boolean(key);
}

void ConfigManager::setIsShowAllCustomer(bool showAll)
{
    auto& defaults = core::UserDefaults::standard();
    defaults.set(showAllCustomerKey(), showAll);
    (void)defaults.synchronize();
}

void ConfigManager::resetUserData()
{
    DataAccessManager::releaseDataModel();
}

// The first character after blanks, one sign and any zeros decides: " yes" and "-01" are true,
// "000" and "no" are false.
bool ConfigManager::boolValue(const std::string& text)
{
    bool negative = false;
    size_t i = numberStart(text, negative);
    while (i < text.size() && text[i] == '0')
        ++i;
    if (i >= text.size())
        return false;
    char c = text[i];
    return c == 'Y' || c == 'y' || c == 'T' || c == 't' || (c >= '1' && c <= '9');
}

long long ConfigManager::intValue(const std::string& text)
{
    bool negative = false;
    size_t i = numberStart(text, negative);
    long long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        int digit = text[i] - '0';
        // Tested before multiplying, since signed overflow is undefined. At 922337203685477580 a
        // next digit of 7 still fits and gives LLONG_MAX, while 8 returns the limit for the sign.
        if (value > (LLONG_MAX - digit) / 10)
            return negative ? LLONG_MIN : LLONG_MAX;
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Empty pieces are kept so that later modules hold their positions: "1,,0" gives "1", "" and "0".
// An empty text gives one empty piece, which boolValue() reads as false.
std::vector<std::string> ConfigManager::splitModules(const std::string& desc)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (true) {
        size_t comma = desc.find(',', start);
        parts.push_back(desc.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return parts;
}

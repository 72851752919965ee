/*
 * Keeps the list of remembered logins in user defaults and their passwords in the secure store,
 * tied together by a name built from each entry's three ids. Nothing is cached: every operation
 * that changes the list reads it afresh through entries(), edits that copy and hands the whole of
 * it to write(). Because entries() also moves legacy passwords, that move is finished before the
 * change begins.
 */
#include "Classes/Login/RememberedLogins.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/SecureStore.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/Foundation/Value.h"

namespace {

constexpr const char* kUserID = "Input_UserID";
constexpr const char* kClientID = "Input_ClientID";
constexpr const char* kDeviceID = "Input_DeviceID";
constexpr const char* kAutoLogin = "Input_AutoLogin";
constexpr const char* kLegacyPassword = "Input_PassWord";

// A missing key and a value that is not text both give an empty string, so a damaged entry is
// still read, with blanks.
std::string member(const core::Value::Dictionary& entry, const char* key)
{
    auto found = entry.find(key);
    if (found == entry.end() || !found->second.text())
        return {};
    return *found->second.text();
}

}

std::vector<RememberedLogins::Entry> RememberedLogins::entries()
{
    std::vector<Entry> result;
    auto stored = core::UserDefaults::standard().array(kDefaultsKey);
    if (!stored)
        return result;
    bool migrated = false;
    for (const auto& value : *stored) {
        const auto* entry = value.dictionary();
        if (!entry)
            continue;
        Entry read { member(*entry, kUserID), member(*entry, kClientID), member(*entry, kDeviceID),
                     member(*entry, kAutoLogin) == "YES" };
        // The presence of the member decides, not its content: an empty legacy password stores
        // nothing but still causes the rewrite.
        if (entry->count(kLegacyPassword)) {
            migrated = true;
            std::string legacy = member(*entry, kLegacyPassword);
            if (!legacy.empty() && !core::SecureStore::shared()->store(kSecureService, secureAccount(read), legacy))
                core::Log::write("RememberedLogins: a remembered password could not be moved to the secure store and is dropped");
        }
        result.push_back(std::move(read));
    }
    // Written once after the loop, in the order read. Array elements that are not dictionaries
    // were skipped above, so this rewrite drops them; without a legacy member the stored array
    // stays untouched.
    if (migrated)
        write(result);
    return result;
}

std::optional<std::string> RememberedLogins::password(const Entry& entry)
{
    return core::SecureStore::shared()->lookup(kSecureService, secureAccount(entry));
}

void RememberedLogins::remember(const Entry& entry, const std::string& password)
{
    auto list = entries();
    for (auto it = list.begin(); it != list.end(); ++it) {
        // The auto-login flag is not compared, so the new entry's flag replaces the old one. With
        // A, B, C stored, remembering A again gives B, C, A.
        if (it->clientID == entry.clientID && it->userID == entry.userID && it->deviceID == entry.deviceID) {
            list.erase(it);
            break;
        }
    }
    list.push_back(entry);
    // Without a secret service nothing is remembered of the password; the entry still is.
    (void)core::SecureStore::shared()->store(kSecureService, secureAccount(entry), password);
    write(list);
}

bool RememberedLogins::removeFirst(const std::function<bool(const Entry&)>& matches)
{
    auto list = entries();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (matches(*it)) {
            // A password that cannot be removed is logged by the store; the entry goes all the same.
            (void)core::SecureStore::shared()->remove(kSecureService, secureAccount(*it));
            // The erase comes after the password's removal, which still needs the entry's ids, and
            // the loop ends here because the iterator is no longer valid.
            list.erase(it);
            write(list);
            return true;
        }
    }
    return false;
}

void RememberedLogins::removeAllPasswords()
{
    for (const auto& entry : entries())
        (void)core::SecureStore::shared()->remove(kSecureService, secureAccount(entry));
}

std::string RememberedLogins::secureAccount(const Entry& entry)
{
    // Client C1, user U2 and device D3 give "C1/U2/D3". Changing the form or order would cut
    // existing entries off from their stored passwords.
    return entry.clientID + "/" + entry.userID + "/" + entry.deviceID;
}

void RememberedLogins::write(const std::vector<Entry>& list)
{
    // Only these four members are written, which is what removes a legacy password from the array.
    // The flag is text because entries() compares it with "YES".
    core::Value::Array array;
    for (const auto& entry : list) {
        array.push_back(core::Value::Dictionary {
            {kUserID, entry.userID},
            {kClientID, entry.clientID},
            {kDeviceID, entry.deviceID},
            {kAutoLogin, entry.autoLogin ? "YES" : "NO"},
        });
    }
    auto& defaults = core::UserDefaults::standard();
    defaults.set(kDefaultsKey, array);
    (void)defaults.synchronize();
}

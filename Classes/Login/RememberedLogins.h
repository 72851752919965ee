#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

// The remembered logins: the user default "Login_Info_Array", oldest first, one entry per client
// id, account and device id, whose password lives only in the secure store (service
// kSecureService, account "<client id>/<account>/<device id>").
//
// Rules:
// - An entry read with a legacy "Input_PassWord" member has that password moved into the secure
//   store and the array rewritten without it at once; without a secure store the member is
//   dropped all the same, so no password stays in the clear.
// - Removing an entry removes its secure-store item too.
// - Main thread only.
class RememberedLogins {
public:
    static constexpr const char* kDefaultsKey = "Login_Info_Array";
    static constexpr const char* kSecureService = "kalvoria-login";

    struct Entry {
        std::string userID;
        std::string clientID;
        std::string deviceID;
        bool autoLogin = false;
    };

    static std::vector<Entry> entries();
    static std::optional<std::string> password(const Entry& entry);
    // Moves the login to the end: the first entry with the same client id, account and device id
    // (exact comparison) goes, the new one is appended and its password stored.
    static void remember(const Entry& entry, const std::string& password);
    // Removes the first entry that matches, with its password; YES when one went.
    static bool removeFirst(const std::function<bool(const Entry&)>& matches);
    // Removes every entry's password, for whoever clears the whole list.
    static void removeAllPasswords();
    static std::string secureAccount(const Entry& entry);

private:
    static void write(const std::vector<Entry>& entries);
};

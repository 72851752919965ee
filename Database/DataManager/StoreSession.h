#pragma once

#include <functional>
#include <string>

// What the store needs to know of the signed-in session: the client id (which names the client's
// folder and the SKU rule), the account id (order numbers) and the vendor id (the order upload).
// The login installs a provider; until then every value is empty.
class StoreSession {
public:
    struct Values {
        std::string clientID;
        std::string accountID;
        int vendorId = 0;
    };
    using Provider = std::function<Values()>;

    static void setProvider(Provider provider);
    static Values current();
};

#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace services {

// The texts of the desktop services' own panels (print options, open-in menu). The application
// hands in its translations by key; a key it does not know shows the English text.
class ServiceTexts {
public:
    using Provider = std::function<std::string(std::string_view key)>;

    static void setProvider(Provider provider);
    static std::string text(std::string_view key, std::string_view english);
};

}

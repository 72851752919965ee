#pragma once

#include <functional>
#include <string>

namespace ui {

// The desktop's clipboard as text. Without a backend (headless, tests) it keeps the text in the
// process; the SDL presenter installs the desktop's own clipboard while its window is open.
// Main thread only.
class Pasteboard {
public:
    struct Backend {
        std::function<std::string()> read;
        std::function<void(const std::string&)> write;
    };

    static std::string string();
    static void setString(const std::string& text);
    // An empty backend returns to the in-process text.
    static void setBackend(Backend backend);
};

}

#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace core {

// The process log: free-form lines to standard error and the system log, from any thread.
// Callers must never pass secrets (passwords, digests, session ids, request or reply bodies).
// A test can install a capture sink; while one is installed, lines go to it instead.
class Log {
public:
    using Sink = std::function<void(const std::string& line)>;

    static void write(std::string_view line);
    static void printf(const char* format, ...) __attribute__((format(printf, 1, 2)));

    // Returns the sink that was installed before; pass an empty sink to restore normal output.
    static Sink setCapture(Sink sink);
};

}

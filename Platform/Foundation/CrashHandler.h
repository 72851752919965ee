#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace core {

// What an uncaught exception leaves behind.
struct CrashReport {
    std::string name;                   // the exception's type, demangled ("std::runtime_error")
    std::string reason;                 // what() for standard exceptions, else ""
    std::vector<std::string> callStack; // symbols of the frames, innermost first
};

// The process's last word on an uncaught exception: install() sets a terminate handler that builds
// a CrashReport, hands it to the handler, and then aborts as the runtime would have.
class CrashHandler {
public:
    using Handler = std::function<void(const CrashReport&)>;

    static void install(Handler handler);
    // The report for an exception; the call stack is the caller's.
    static CrashReport reportFor(std::exception_ptr exception);
    static std::vector<std::string> callStackSymbols(int skipFrames = 0);
};

}

/*
 * Turns an uncaught exception into a report for the installed handler and then aborts. The runtime
 * calls onTerminate(), which fetches the current exception, has reportFor() rethrow it to learn
 * its type and text, and passes the result on.
 */
#include "Platform/Foundation/CrashHandler.h"

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace core {

namespace {

CrashHandler::Handler& installedHandler()
{
    // A local static is constructed on first use, so install() may be called during static
    // initialisation.
    static CrashHandler::Handler handler;
    return handler;
}

std::string demangled(const char* name)
{
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> readable(abi::__cxa_demangle(name, nullptr, nullptr, &status), &std::free);
    return status == 0 && readable ? std::string(readable.get()) : std::string(name);
}

[[noreturn]] void onTerminate()
{
    // A handler that itself ends in std::terminate comes back here and goes straight to the abort,
    // instead of looping.
    static bool entered = false;
    if (!entered) {
        entered = true;
        // Null when std::terminate was called without an exception; the process then aborts
        // without a report.
        if (auto exception = std::current_exception()) {
            if (auto& handler = installedHandler())
                handler(CrashHandler::reportFor(exception));
        }
    }
    std::abort();
}

}

void CrashHandler::install(Handler handler)
{
    installedHandler() = std::move(handler);
    std::set_terminate(onTerminate);
}

CrashReport CrashHandler::reportFor(std::exception_ptr exception)
{
    CrashReport report;
    if (!exception)
        return report;
    try {
        std::rethrow_exception(exception);
    } catch (const std::exception& error) {
        report.name = demangled(typeid(error).name());
        report.reason = error.what();
    } catch (...) {
        // Needed for types outside std::exception: after throw 42 the name is "int" and the reason
        // stays empty. The type can be null for an exception from another language.
        const std::type_info* type = abi::__cxa_current_exception_type();
        report.name = type ? demangled(type->name()) : "unknown exception";
    }
    report.callStack = callStackSymbols(1);
    return report;
}

std::vector<std::string> CrashHandler::callStackSymbols(int skipFrames)
{
    // In a deeper stack the outermost frames are cut off.
    void* frames[128];
    int count = backtrace(frames, 128);
    std::vector<std::string> symbols;
    // The array and its strings are a single allocation, so one free releases them all.
    std::unique_ptr<char*, decltype(&std::free)> names(backtrace_symbols(frames, count), &std::free);
    if (!names)
        return symbols;
    // Frame 0 is this function. reportFor() passes 1, so its list starts at frame 2, past
    // reportFor() as well.
    for (int i = 1 + skipFrames; i < count; ++i)
        symbols.emplace_back(names.get()[i]);
    return symbols;
}

}

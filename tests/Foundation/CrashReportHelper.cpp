// A process of its own for the crash-handler test, which starts it instead of forking a threaded
// test process: installs the handler and lets an exception escape a thread, so the process ends
// through the handler.
#include "Platform/Foundation/CrashHandler.h"

#include <cstdio>
#include <stdexcept>
#include <thread>

int main()
{
    core::CrashHandler::install([](const core::CrashReport& report) {
        std::fprintf(stderr, "the name is %s,the reason is %s,frames %zu\n", report.name.c_str(), report.reason.c_str(),
                     report.callStack.size());
    });
    std::thread([] { throw std::runtime_error("boom"); }).join();
    return 0;
}

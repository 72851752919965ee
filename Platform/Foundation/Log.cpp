#include "Platform/Foundation/Log.h"

#include "Platform/Foundation/AppIdentity.h"

#include <syslog.h>

#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

namespace core {

namespace {

std::mutex& logMutex()
{
    static std::mutex mutex;
    return mutex;
}

Log::Sink& captureSink()
{
    static Log::Sink sink;
    return sink;
}

void openSystemLogOnce()
{
    static std::once_flag once;
    // openlog keeps the pointer, so the tag lives as long as the process.
    static std::string tag;
    std::call_once(once, [] {
        tag = AppIdentity::current()->name;
        openlog(tag.c_str(), LOG_PID, LOG_USER);
    });
}

}

void Log::write(std::string_view line)
{
    std::string text(line);
    Sink sink;
    {
        std::lock_guard lock(logMutex());
        sink = captureSink();
        if (!sink) {
            std::fprintf(stderr, "%s\n", text.c_str());
            openSystemLogOnce();
            syslog(LOG_NOTICE, "%s", text.c_str());
            return;
        }
    }
    sink(text);
}

void Log::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    std::string text;
    if (length > 0) {
        std::vector<char> buffer(static_cast<size_t>(length) + 1);
        std::vsnprintf(buffer.data(), buffer.size(), format, args);
        text.assign(buffer.data(), static_cast<size_t>(length));
    }
    va_end(args);
    write(text);
}

Log::Sink Log::setCapture(Sink sink)
{
    std::lock_guard lock(logMutex());
    Sink previous = std::move(captureSink());
    captureSink() = std::move(sink);
    return previous;
}

}

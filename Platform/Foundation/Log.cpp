#include "Platform/Foundation/Log.h"

#include "Platform/Foundation/AppIdentity.h"

#include <syslog.h>

#include <cstdarg>
#include <cstdio>
#include <filesystem>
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

// Whether the system log takes lines. Without its socket every syslog() call would try to connect
// again, a few system calls a line on the main loop for nothing: the lines then go to stderr alone.
bool openSystemLogOnce()
{
    static std::once_flag once;
    // openlog keeps the pointer, so the tag lives as long as the process.
    static std::string tag;
    static bool open = false;
    std::call_once(once, [] {
        std::error_code error;
        open = std::filesystem::exists(_PATH_LOG, error);
        if (!open)
            return;
        tag = AppIdentity::current()->name;
        openlog(tag.c_str(), LOG_PID, LOG_USER);
    });
    return open;
}

// Control characters become visible escapes, so that a name or a reply quoted in a line can never
// start a line of its own. Unicode's line separators (NEL, LS, PS) count as line breaks too.
std::string escapedLine(std::string_view line)
{
    std::string text;
    text.reserve(line.size());
    for (size_t i = 0; i < line.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c == '\n') {
            text += "\\n";
        } else if (c == '\r') {
            text += "\\r";
        } else if (c == '\t') {
            text += "\\t";
        } else if (c < 0x20 || c == 0x7f) {
            static constexpr char kHex[] = "0123456789abcdef";
            text += "\\x";
            text += kHex[c >> 4];
            text += kHex[c & 0xf];
        } else if (c == 0xc2 && i + 1 < line.size() && static_cast<unsigned char>(line[i + 1]) == 0x85) {
            text += "\\u0085";
            ++i;
        } else if (c == 0xe2 && i + 2 < line.size() && static_cast<unsigned char>(line[i + 1]) == 0x80
                   && (static_cast<unsigned char>(line[i + 2]) == 0xa8 || static_cast<unsigned char>(line[i + 2]) == 0xa9)) {
            text += static_cast<unsigned char>(line[i + 2]) == 0xa8 ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            text += line[i];
        }
    }
    return text;
}

}

void Log::write(std::string_view line)
{
    std::string text = escapedLine(line);
    Sink sink;
    {
        std::lock_guard lock(logMutex());
        sink = captureSink();
        if (!sink) {
            std::fprintf(stderr, "%s\n", text.c_str());
            if (openSystemLogOnce())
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

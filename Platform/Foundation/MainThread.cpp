/*
 * Recognises the main thread by its kernel id and reports calls from other threads to a
 * replaceable handler.
 */
#include "Platform/Foundation/MainThread.h"

#include "Platform/Foundation/Log.h"

#include <unistd.h>

#include <cassert>
#include <mutex>
#include <utility>

namespace core {

namespace {

std::mutex g_mutex;
MainThread::RefusalHandler g_handler;

}

bool MainThread::isCurrent()
{
    // On Linux the first thread's id equals the process id.
    return ::gettid() == ::getpid();
}

bool MainThread::check(const char* what)
{
    if (isCurrent())
        return true;
    Log::printf("%s refused: called off the main thread", what);
    RefusalHandler handler;
    {
        // The handler is copied and runs after the lock is released, so it may call
        // setRefusalHandler() without deadlock.
        std::lock_guard lock(g_mutex);
        handler = g_handler;
    }
    if (handler)
        handler(what);
    else
        assert(!"a call that belongs to the main thread came on another");
    return false;
}

MainThread::RefusalHandler MainThread::setRefusalHandler(RefusalHandler handler)
{
    std::lock_guard lock(g_mutex);
    return std::exchange(g_handler, std::move(handler));
}

}

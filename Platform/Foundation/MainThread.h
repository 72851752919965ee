#pragma once

#include <functional>
#include <string>

namespace core {

// The process's first thread, the one that runs the main loop (RunLoop::main()): models, screens
// and the store's writer belong to it.
//
// Rules:
// - isCurrent() may be asked on any thread.
// - check(what) guards a call that belongs to the main thread. Elsewhere it logs that `what` was
//   refused and answers NO, and the caller then hands out nothing; before that it calls the
//   refusal handler, which stops debug builds (without NDEBUG) at an assertion and does nothing
//   else by default. A test program installs a handler that stops it, so that a refusal fails
//   the test whose code made it; a test that shows a refusal installs one that records it.
class MainThread {
public:
    using RefusalHandler = std::function<void(const std::string& what)>;

    static bool isCurrent();
    [[nodiscard]] static bool check(const char* what);
    // Answers the handler that was installed before; an empty handler restores the default.
    static RefusalHandler setRefusalHandler(RefusalHandler handler);
};

}

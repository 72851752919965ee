/*
 * Alternates between testing the condition and running the main loop, on the steady clock so that
 * changes of the system time don't matter.
 */
#include "tests/support/PumpUntil.h"

#include "Platform/Foundation/RunLoop.h"

#include <chrono>

namespace testing_support {

bool pumpUntil(const std::function<bool()>& done, double limitSeconds, const std::function<void()>& beforePass)
{
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(limitSeconds * 1000));
    while (!done()) {
        // Checked after done, so a condition that already holds succeeds even with a limit of
        // zero.
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        if (beforePass)
            beforePass();
        core::RunLoop::main().runOnePass(0.005);
    }
    return true;
}

}

#pragma once

#include <functional>

namespace testing_support {

// Runs the main loop in short passes until `done` holds, for work that arrives in real time (the
// transfer thread's replies); false once `limitSeconds` have passed, which only guards against a
// hung transfer. `beforePass`, when given, runs before every pass.
bool pumpUntil(const std::function<bool()>& done, double limitSeconds = 10,
               const std::function<void()>& beforePass = {});

}

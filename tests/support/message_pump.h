// The calling thread's message loop as a lobby runs it (pre-translation, then dispatch), for
// tests: pump until a condition holds, with a watchdog that fails the test instead of hanging
// it, or pump for a while so that timers fire.
#pragma once

#include <functional>

namespace qeltest {
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);
void PumpFor(int ms);
}  // namespace qeltest

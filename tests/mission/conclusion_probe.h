// Stands in for the installation step in a test program that links it in place of the real
// ConcludeDownLoad: a tick that hands it a finished transfer calls OnFinishedTick() at the
// moment the installation would start, then releases the slot as an installed package would.
// Other ticks change nothing. UI thread.
#pragma once

#include <functional>

namespace qeltest {
std::function<void()>& OnFinishedTick();
}  // namespace qeltest

// Choosing the backend.
#include "display/display.h"

#include <atomic>
#include <cstdlib>

#include "headless.h"

namespace qel::display {

namespace {
std::atomic<FrameSource*> g_frameSource{nullptr};
}

void SetFrameSource(FrameSource* source) { g_frameSource.store(source); }

FrameSource* CurrentFrameSource() { return g_frameSource.load(); }

// Every name falls back to headless until another backend exists.
Backend& Current() {
    static Backend* backend = [] {
        const char* name = std::getenv("QEL_DISPLAY");
        (void)name;
        return static_cast<Backend*>(new HeadlessBackend);
    }();
    return *backend;
}

}  // namespace qel::display

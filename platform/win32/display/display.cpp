// Choosing the backend from QEL_DISPLAY, and the window system's frame source and input sink.
#include "display/display.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "desktop.h"
#include "headless.h"

namespace qel::display {

namespace {
std::atomic<FrameSource*> g_frameSource{nullptr};
std::atomic<InputSink*> g_inputSink{nullptr};

[[noreturn]] void RefuseDisplay(const std::string& why) {
    std::fprintf(stderr, "QEL_DISPLAY: %s\n", why.c_str());
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

Backend* Choose() {
    const char* variable = std::getenv("QEL_DISPLAY");
    std::string name = variable ? variable : "";
    if (name == "headless") return new HeadlessBackend;
    if (name != "desktop" && !name.empty())
        RefuseDisplay("unknown display \"" + name + "\" (use \"desktop\" or \"headless\")");
    std::string error;
    if (std::unique_ptr<Backend> desktop = StartDesktop(error)) return desktop.release();
    if (name == "desktop") RefuseDisplay("the desktop display is not available: " + error);
    return new HeadlessBackend;
}
}  // namespace

void SetFrameSource(FrameSource* source) { g_frameSource.store(source); }
FrameSource* CurrentFrameSource() { return g_frameSource.load(); }
void SetInputSink(InputSink* sink) { g_inputSink.store(sink); }
InputSink* CurrentInputSink() { return g_inputSink.load(); }

// Made on first use and kept for the process: windows may be told about until its end.
Backend& Current() {
    static Backend* backend = Choose();
    return *backend;
}

}  // namespace qel::display

// Choosing the backend, and the saved frames of top-level windows.
#include "display/display.h"

#include <cstdlib>
#include <cstring>

#include "display/headless.h"
#include "win32/gdi.h"
#include "win32/window_state.h"

namespace qel::display {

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

namespace qel {

Surface CopyWindowFrame(HWND hWnd) {
    auto lock = wm::Lock();
    wm::Window* window = wm::TopLevelOf(wm::Find(hWnd));
    if (!window || !window->surface) return Surface{};
    return *window->surface;
}

bool SaveWindowFrame(HWND hWnd, const char* utf8Path) {
    Surface frame;
    HRGN mask = nullptr;
    {
        auto lock = wm::Lock();
        wm::Window* window = wm::TopLevelOf(wm::Find(hWnd));
        if (!window || !window->surface || !utf8Path) return false;
        frame = *window->surface;
        if (window->region) {
            mask = CreateRectRgn(0, 0, 0, 0);
            CombineRgn(mask, window->region, nullptr, RGN_COPY);
        }
    }
    bool saved = SaveSurfacePng(frame, utf8Path, mask);
    if (mask) DeleteObject(mask);
    return saved;
}

}  // namespace qel

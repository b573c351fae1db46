// The saved frames of top-level windows.
#include "win32/window_frame.h"

#include "display/display.h"
#include "win32/gdi.h"
#include "window_state.h"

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

namespace qel::wm {
namespace {

// The display reads frames through this, never through the window records: the copy made
// when the last painting finished, never the surface that the owner may be drawing into.
class WindowFrames : public display::FrameSource {
public:
    Surface CopyFrame(HWND topLevel) override {
        auto lock = Lock();
        Window* window = Find(topLevel);
        if (!window || !window->shownFrame) return Surface{};
        return *window->shownFrame;
    }
};

// Never destroyed: the display's thread may still read frames while the process exits.
const bool g_framesOffered = (display::SetFrameSource(new WindowFrames), true);

}  // namespace

void PublishFrame(HWND topLevel) {
    display::Backend& display = display::Current();
    if (!display.ShowsFrames()) return;
    {
        auto lock = Lock();
        Window* window = Find(topLevel);
        if (!window || !window->surface) return;
        if (!window->shownFrame) window->shownFrame = std::make_unique<Surface>();
        *window->shownFrame = *window->surface;
    }
    display.FramePainted(topLevel);
}

}  // namespace qel::wm

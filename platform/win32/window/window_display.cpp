// The window system's side of the display: it tells the display where each top-level window
// is and what of it shows, and offers the sink through which the desktop's input comes back.
// The sink runs on the display's thread and only posts: input goes to the queues of the
// windows' threads as injected input does, and a minimise, restore or close from the desktop
// becomes the WM_SYSCOMMAND that the window's own thread handles.
#include <algorithm>

#include "display/display.h"
#include "win32/cp936.h"
#include "win32/gdi.h"
#include "win32/input.h"
#include "win32/messages.h"
#include "window_state.h"

namespace qel::wm {
namespace {

// One byte per pixel of the window's rectangle: nonzero where the region holds it.
std::vector<uint8_t> ShapeOf(HRGN region, int width, int height) {
    std::vector<uint8_t> shape(static_cast<size_t>(width) * height, 0);
    RECT box{};
    GetRgnBox(region, &box);
    for (int y = std::max(0, int(box.top)); y < std::min(height, int(box.bottom)); ++y) {
        for (int x = std::max(0, int(box.left)); x < std::min(width, int(box.right)); ++x) {
            if (PtInRegion(region, x, y)) shape[static_cast<size_t>(y) * width + x] = 1;
        }
    }
    return shape;
}

display::Visibility VisibilityOf(const Window* window) {
    if (!(window->style & WS_VISIBLE)) return display::Visibility::Hidden;
    return window->iconic ? display::Visibility::Minimised : display::Visibility::Shown;
}

class DesktopInput : public display::InputSink {
public:
    void MouseMoved(POINT screen) override { InjectMouseMove(screen); }
    void MouseLeft() override { InjectMouseLeave(); }
    void MouseButton(POINT screen, bool down) override { InjectMouseButton(screen, down); }
    void Key(UINT virtualKey, bool down) override { InjectKeyEvent(virtualKey, down); }
    void Minimised(HWND topLevel) override { PostMessageA(topLevel, WM_SYSCOMMAND, SC_MINIMIZE, 0); }
    void Restored(HWND topLevel) override { PostMessageA(topLevel, WM_SYSCOMMAND, SC_RESTORE, 0); }
    void CloseAsked(HWND topLevel) override { PostMessageA(topLevel, WM_SYSCOMMAND, SC_CLOSE, 0); }
};

// Never destroyed: the display's thread may still deliver input while the process exits.
const bool g_inputOffered = (display::SetInputSink(new DesktopInput), true);

}  // namespace

void TellDisplay(HWND hWnd) {
    display::TopLevelPlacement placement;
    {
        auto lock = Lock();
        Window* window = Find(hWnd);
        if (!window || window->parent) return;
        placement.title = Cp936ToUtf8(window->text);
        placement.bounds = window->rect;
        placement.visibility = VisibilityOf(window);
        if (window->region) {
            placement.shape = ShapeOf(window->region, window->rect.right - window->rect.left,
                                      window->rect.bottom - window->rect.top);
        }
    }
    display::Current().TopLevelChanged(hWnd, placement);
}

}  // namespace qel::wm

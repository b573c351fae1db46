// Internal to the window system: the window records, the class table and the desktop's
// shared state (top-level z-order, active, focus and capture windows), behind one lock.
// Rule: every write of a record, and every read from a thread that does not own the window,
// happens under Lock(); the owning thread may read its own windows without it. Window
// procedures are never called with the lock held. A record lives from CreateWindowExA until
// its WM_NCDESTROY; only the owning thread destroys it.
#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "win32/gdi_surface.h"
#include "win32/window_defs.h"

namespace qel::wm {

struct WindowClass {
    std::string name;
    ATOM atom{0};
    WNDPROC proc{nullptr};
    UINT style{0};
    int cbWndExtra{0};
    HBRUSH background{nullptr};
    HINSTANCE instance{nullptr};
};

// Per-class data that a predefined control or a dialog keeps with its window.
struct ControlState {
    virtual ~ControlState() = default;
};

struct Window {
    HWND handle{nullptr};
    std::shared_ptr<const WindowClass> windowClass;
    WNDPROC proc{nullptr};
    DWORD style{0};
    DWORD exStyle{0};
    std::string text;
    HWND parent{nullptr};  // WS_CHILD windows only
    HWND owner{nullptr};   // top-level windows only
    std::vector<HWND> children;  // z-order, topmost first (creation order)
    int id{0};
    RECT rect{};  // in the parent's client coordinates; screen coordinates for top-level
    bool iconic{false};
    HRGN region{nullptr};
    bool hasUpdate{false};
    bool erase{false};
    RECT update{};  // client coordinates
    bool painting{false};
    DWORD threadId{0};
    HINSTANCE instance{nullptr};
    LONG_PTR userData{0};
    std::vector<BYTE> extra;
    bool destroying{false};
    std::unique_ptr<Surface> surface;  // top-level windows: the frame their tree draws into
    // Top-level windows: a copy of the last frame whose painting finished, which the display
    // reads from its own thread (under the lock; the owner draws into surface without it).
    std::unique_ptr<Surface> shownFrame;
    std::unique_ptr<ControlState> control;
};

struct Desktop {
    std::recursive_mutex mutex;
    std::unordered_map<HWND, std::unique_ptr<Window>> windows;
    std::vector<HWND> topLevels;  // z-order, topmost first
    std::vector<std::shared_ptr<WindowClass>> classes;
    HWND active{nullptr};
    HWND focus{nullptr};
    HWND capture{nullptr};
    uintptr_t nextHandle{0x10000};
    ATOM nextAtom{0xC000};
};

Desktop& TheDesktop();
inline std::unique_lock<std::recursive_mutex> Lock() {
    return std::unique_lock<std::recursive_mutex>(TheDesktop().mutex);
}

// The live record of hWnd, or null (with ERROR_INVALID_WINDOW_HANDLE as last error).
Window* Find(HWND hWnd);
// The record when hWnd is live and belongs to the calling thread, else null.
Window* FindOwn(HWND hWnd);
DWORD CurrentThreadId();

// Class lookup by name or atom; registers the predefined classes on first use.
std::shared_ptr<const WindowClass> FindClass(LPCSTR nameOrAtom);
void RegisterPredefinedClass(const char* name, WNDPROC proc, int cbWndExtra, HBRUSH background,
                             ATOM atom = 0);

// Geometry: the window's top-level ancestor (itself for a top-level), the offset of its
// client origin in that window's frame, and its visible part there (clipped by ancestors).
Window* TopLevelOf(Window* window);
POINT OffsetInTopLevel(Window* window);
RECT ClipInTopLevel(Window* window);
bool IsShown(Window* window);  // WS_VISIBLE up the parent chain
RECT ClientRectOf(const Window* window);

// Sends a message to a window of the calling thread (the lock must not be held).
LRESULT CallProc(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam);

template <typename T>
T* ControlOf(HWND hWnd) {
    Window* window = FindOwn(hWnd);
    return window ? dynamic_cast<T*>(window->control.get()) : nullptr;
}

// A control's state, made on first need (a predefined control gets its messages before and
// after WM_CREATE, so the state cannot wait for it).
template <typename T>
T* ControlStateOf(HWND hWnd) {
    Window* window = FindOwn(hWnd);
    if (!window) return nullptr;
    if (!window->control) {
        auto lock = Lock();
        window->control = std::make_unique<T>();
    }
    return dynamic_cast<T*>(window->control.get());
}

// Hooks between the units: queues forget a destroyed window; paint marks children; the
// display hears of every change to a top-level window's place, shape or visibility (the
// lock must not be held).
void TellDisplay(HWND hWnd);
// The top-level window's tree has finished painting: its frame goes to the display (owner
// thread; the lock must not be held).
void PublishFrame(HWND topLevel);
void ForgetWindowInQueue(HWND hWnd, DWORD threadId);
void InvalidateChildren(Window* window, const RECT& parentClientRect);
void EnsurePredefinedClasses();
void ActivateTopLevel(HWND hWnd);

}  // namespace qel::wm

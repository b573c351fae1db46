// Creating and destroying windows, and the default window procedure.
#include <algorithm>

#include "display/display.h"
#include "win32/dialog.h"
#include "win32/errors.h"
#include "win32/gdi.h"
#include "win32/input.h"
#include "win32/messages.h"
#include "win32/paint.h"
#include "thread_queue.h"
#include "win32/window_core.h"
#include "window_state.h"

namespace qel::wm {
// Builds a window in steps: CreateWindowExA resolves the class, links a record into the desktop's
// tree, runs the thread's creation hook, sends WM_NCCREATE and WM_CREATE, and finally shows the
// window. DestroyWindow takes owned windows first, then hides the window, sends the destroy
// messages down the tree and removes the records. Lock() guards the records but is released before
// window procedures run, because those call back into these functions. DefWindowProcA supplies
// answers that these steps rely on, such as TRUE for WM_NCCREATE.
void ForgetWindowInDesktop(HWND hWnd);
}

using namespace qel::wm;

namespace {

// Hook and context are kept per thread, so a hook sees just the windows created on the thread that
// set it.
thread_local qel::CreationHook t_creationHook = nullptr;
thread_local void* t_creationContext = nullptr;

void RunCreationHook(HWND hWnd) {
    // The hook stays in place until it returns true for a window; after that it is cleared and
    // later windows pass without it.
    if (t_creationHook && t_creationHook(hWnd, t_creationContext)) {
        t_creationHook = nullptr;
        t_creationContext = nullptr;
    }
}

// Gives position and size their defaults. A top-level window with CW_USEDEFAULT throughout gets
// {0, 0, 640, 480}, a child gets an empty rectangle at its parent's origin, and a negative size
// becomes 0. The CREATESTRUCTA is left as it was, so the creation messages still carry the
// caller's values.
RECT InitialRect(const CREATESTRUCTA& cs, bool child) {
    int x = cs.x == CW_USEDEFAULT ? 0 : cs.x;
    int y = cs.y == CW_USEDEFAULT ? 0 : cs.y;
    int cx = cs.cx == CW_USEDEFAULT ? (child ? 0 : 640) : std::max(0, cs.cx);
    int cy = cs.cy == CW_USEDEFAULT ? (child ? 0 : 480) : std::max(0, cs.cy);
    return RECT{x, y, x + cx, y + cy};
}

// Makes the record and links it into the tree; the lock is held by the caller.
Window* MakeRecord(std::shared_ptr<const WindowClass> cls, const CREATESTRUCTA& cs, HWND parent, HWND owner) {
    Desktop& desktop = TheDesktop();
    auto window = std::make_unique<Window>();
    window->handle = reinterpret_cast<HWND>(desktop.nextHandle);
    desktop.nextHandle += 4;
    window->windowClass = cls;
    window->proc = cls->proc;
    // The window starts hidden even if WS_VISIBLE was asked for. CreateWindowExA calls ShowWindow
    // at the end, which then sees a real change from hidden to shown and sends WM_SHOWWINDOW.
    window->style = static_cast<DWORD>(cs.style) & ~WS_VISIBLE;
    window->exStyle = cs.dwExStyle;
    window->parent = parent;
    window->owner = owner;
    // For a child the hMenu argument is its control id; a top-level window gets id 0.
    window->id = parent ? static_cast<int>(reinterpret_cast<intptr_t>(cs.hMenu)) : 0;
    window->rect = InitialRect(cs, parent != nullptr);
    window->threadId = CurrentThreadId();
    window->instance = cs.hInstance;
    window->extra.assign(static_cast<size_t>(cls->cbWndExtra), 0);
    // Only a top-level window gets a surface. For a child, CopyWindowFrame reads the one of its
    // top-level window.
    if (!parent) {
        window->surface = std::make_unique<qel::Surface>();
        window->surface->Resize(window->rect.right - window->rect.left, window->rect.bottom - window->rect.top);
    }
    Window* record = window.get();
    desktop.windows.emplace(record->handle, std::move(window));
    if (parent) {
        Find(parent)->children.push_back(record->handle);
    } else {
        // The front of a list is the top of the Z order, so a new top-level window starts above
        // the others, while a new child was appended below its siblings.
        desktop.topLevels.insert(desktop.topLevels.begin(), record->handle);
    }
    return record;
}

// For a window A with child B the order is WM_DESTROY to A, WM_DESTROY and WM_NCDESTROY to B, then
// WM_NCDESTROY to A. Handlers may change the tree, so the loop runs over a copy of the child list
// and looks each child up again.
void SendDestroyMessages(HWND hWnd) {
    CallProc(hWnd, WM_DESTROY, 0, 0);
    std::vector<HWND> children;
    if (Window* window = FindOwn(hWnd)) children = window->children;
    for (HWND child : children) {
        if (Window* c = FindOwn(child)) {
            // Marks the child so that a DestroyWindow call from its own handler returns at once
            // instead of starting a second teardown.
            c->destroying = true;
            SendDestroyMessages(child);
        }
    }
    CallProc(hWnd, WM_NCDESTROY, 0, 0);
}

void RemoveRecord(HWND hWnd) {
    std::vector<HWND> children;
    HRGN region = nullptr;
    DWORD threadId = 0;
    {
        auto lock = Lock();
        Window* window = Find(hWnd);
        if (!window) return;
        children = window->children;
        region = window->region;
        threadId = window->threadId;
    }
    // Children go first, and each one erases itself from this window's child list, which is why a
    // copy is walked here.
    for (HWND child : children) RemoveRecord(child);
    ForgetWindowInQueue(hWnd, threadId);
    if (region) DeleteObject(region);
    auto lock = Lock();
    ForgetWindowInDesktop(hWnd);
}

std::vector<HWND> OwnedWindows(HWND owner) {
    auto lock = Lock();
    std::vector<HWND> owned;
    // Finds direct ownership only; DestroyWindow reaches deeper levels by calling itself for each
    // window returned.
    for (HWND top : TheDesktop().topLevels) {
        if (Find(top)->owner == owner) owned.push_back(top);
    }
    return owned;
}

}  // namespace

namespace qel {
void SetCreationHook(CreationHook hook, void* context) {
    t_creationHook = hook;
    t_creationContext = context;
}
}  // namespace qel

namespace qel::wm {
// Unlinks a record from the tree and from the desktop's state, then frees it. Lock held.
void ForgetWindowInDesktop(HWND hWnd) {
    Desktop& desktop = TheDesktop();
    Window* window = Find(hWnd);
    if (!window) return;
    if (window->parent) {
        if (Window* parent = Find(window->parent)) std::erase(parent->children, hWnd);
    } else {
        std::erase(desktop.topLevels, hWnd);
    }
    // The desktop must not keep naming a window whose record is about to be freed.
    if (desktop.focus == hWnd) desktop.focus = nullptr;
    if (desktop.capture == hWnd) desktop.capture = nullptr;
    if (desktop.active == hWnd) desktop.active = nullptr;
    desktop.windows.erase(hWnd);
}
}  // namespace qel::wm

HWND WINAPI CreateWindowExA(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, int X, int Y,
                            int nWidth, int nHeight, HWND hWndParent, HMENU hMenu, HINSTANCE hInstance,
                            LPVOID lpParam) {
    // The thread gets its queue with its first window, as on Win32: a message posted from
    // another thread right after the creation must find it.
    qel::wm::CurrentQueue();
    auto cls = FindClass(lpClassName);
    if (!cls) {
        qel::FailWith(ERROR_CANNOT_FIND_WND_CLASS);
        return nullptr;
    }
    bool child = (dwStyle & WS_CHILD) != 0;
    if (hWndParent && !IsWindow(hWndParent)) return nullptr;
    if (child && !hWndParent) {
        qel::FailWith(ERROR_INVALID_WINDOW_HANDLE);
        return nullptr;
    }
    // A window has a parent or an owner, never both. For a window without WS_CHILD the given
    // parent becomes its owner, raised to the root: naming a button inside a dialog makes the
    // dialog the owner.
    HWND owner = child ? nullptr : (hWndParent ? GetAncestor(hWndParent, GA_ROOT) : nullptr);
    // CREATESTRUCTA lists size and position in the reverse order of the parameters. An atom is
    // replaced by the class name, so handlers can read a string. The structure lives on this stack
    // frame and is valid only during the two creation messages.
    CREATESTRUCTA cs{lpParam, hInstance, hMenu, hWndParent, nHeight, nWidth, Y, X,
                     static_cast<LONG>(dwStyle), lpWindowName, IS_INTRESOURCE(lpClassName) ? cls->name.c_str() : lpClassName,
                     dwExStyle};
    HWND hWnd = nullptr;
    {
        auto lock = Lock();
        hWnd = MakeRecord(cls, cs, child ? hWndParent : nullptr, owner)->handle;
    }
    RunCreationHook(hWnd);
    // If WM_NCCREATE returns 0, WM_CREATE is not sent at all. Either refusal tears the window down
    // by the normal path, so it still receives its destroy messages.
    if (!CallProc(hWnd, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs)) ||
        CallProc(hWnd, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        DestroyWindow(hWnd);
        qel::FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    if ((dwStyle & WS_VISIBLE) && IsWindow(hWnd)) ShowWindow(hWnd, child ? SW_SHOWNA : SW_SHOW);
    return hWnd;
}

BOOL WINAPI DestroyWindow(HWND hWnd) {
    Window* window = FindOwn(hWnd);
    if (!window) {
        if (IsWindow(hWnd)) SetLastError(ERROR_ACCESS_DENIED);
        return FALSE;
    }
    // A handler that destroys its own window again during teardown ends here and reports success.
    if (window->destroying) return TRUE;
    window->destroying = true;
    for (HWND owned : OwnedWindows(hWnd)) DestroyWindow(owned);
    // Hiding comes while the record is still linked, so that ShowWindow can pass on focus and
    // activation and repaint the parent.
    if (window->style & WS_VISIBLE) ShowWindow(hWnd, SW_HIDE);
    // Read now because RemoveRecord frees the record.
    bool topLevel = window->parent == nullptr;
    SendDestroyMessages(hWnd);
    RemoveRecord(hWnd);
    if (topLevel) qel::display::Current().TopLevelDestroyed(hWnd);
    return TRUE;
}

BOOL WINAPI IsWindow(HWND hWnd) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    return window != nullptr;
}

LRESULT WINAPI CallWindowProcA(WNDPROC lpPrevWndFunc, HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    return lpPrevWndFunc ? lpPrevWndFunc(hWnd, Msg, wParam, lParam) : 0;
}

namespace {

LRESULT EraseBackground(HWND hWnd, HDC hdc) {
    Window* window = FindOwn(hWnd);
    HBRUSH brush = window ? window->windowClass->background : nullptr;
    if (!brush) return 0;
    auto value = reinterpret_cast<uintptr_t>(brush);
    // Values 1 to 32 are colour indexes plus one, so 16 asks for the brush of colour 15. Larger
    // values are taken as real brush handles.
    if (value <= 32) brush = GetSysColorBrush(static_cast<int>(value - 1));
    RECT client;
    GetClientRect(hWnd, &client);
    FillRect(hdc, &client, brush);
    return 1;
}

LRESULT CopyText(HWND hWnd, WPARAM size, LPARAM buffer) {
    return GetWindowTextA(hWnd, reinterpret_cast<LPSTR>(buffer), static_cast<int>(size));
}

}  // namespace

LRESULT WINAPI DefWindowProcA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam) {
    switch (Msg) {
    case WM_NCCREATE: {
        auto* cs = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        // Creation itself does not store the title; it is set here. A window procedure that
        // answers WM_NCCREATE on its own must set the text too.
        if (cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) SetWindowTextA(hWnd, cs->lpszName);
        return TRUE;
    }
    case WM_PAINT: {
        PAINTSTRUCT ps;
        // Even with nothing to draw, the pair is needed to validate the update region; otherwise
        // WM_PAINT would keep coming back.
        BeginPaint(hWnd, &ps);
        EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_ERASEBKGND:
        return EraseBackground(hWnd, reinterpret_cast<HDC>(wParam));
    case WM_CLOSE:
        DestroyWindow(hWnd);
        return 0;
    case WM_SETTEXT:
        if (Window* window = FindOwn(hWnd)) {
            auto lock = Lock();
            window->text = lParam ? reinterpret_cast<LPCSTR>(lParam) : "";
        }
        return TRUE;
    case WM_GETTEXT:
        return CopyText(hWnd, wParam, lParam);
    case WM_GETTEXTLENGTH:
        return GetWindowTextLengthA(hWnd);
    case WM_SYSCOMMAND:
        // The low four bits of wParam are masked off before comparing, so 0xF023 still matches
        // SC_MINIMIZE, 0xF020.
        if ((wParam & 0xFFF0u) == SC_MINIMIZE) ShowWindow(hWnd, SW_MINIMIZE);
        if ((wParam & 0xFFF0u) == SC_RESTORE) ShowWindow(hWnd, SW_RESTORE);
        // Goes through WM_CLOSE instead of destroying directly, which lets the window's procedure
        // ask or refuse.
        if ((wParam & 0xFFF0u) == SC_CLOSE) SendMessageA(hWnd, WM_CLOSE, 0, 0);
        return 0;
    case WM_NCHITTEST:
        return HTCLIENT;
    case WM_ACTIVATE:
        if (LOWORD(wParam) != WA_INACTIVE) {
            HWND focus = GetFocus();
            // Focus already on this window or inside it is left alone, so activation does not pull
            // it away from a control.
            if (!focus || (focus != hWnd && !IsChild(hWnd, focus))) SetFocus(hWnd);
        }
        return 0;
    default:
        return 0;
    }
}

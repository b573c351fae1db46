// The window tree, enumeration, window longs and window texts.
#include <strings.h>
#include <unistd.h>

#include <cstring>
#include <algorithm>

#include "win32/errors.h"
#include "win32/messages.h"
#include "win32/window_core.h"
#include "window_state.h"

using namespace qel::wm;

namespace {

// Works on a reference to the live list, so the caller must hold the lock until the handle is
// returned.
HWND Sibling(Window* window, UINT cmd) {
    const auto& list = window->parent ? Find(window->parent)->children : TheDesktop().topLevels;
    if (list.empty()) return nullptr;
    if (cmd == GW_HWNDFIRST) return list.front();
    if (cmd == GW_HWNDLAST) return list.back();
    auto it = std::find(list.begin(), list.end(), window->handle);
    if (it == list.end()) return nullptr;
    // The list runs from topmost down, so the next window is the one below. In the list A, B, C,
    // asking from B gives C for next and A for previous; past either end the answer is null.
    if (cmd == GW_HWNDNEXT) return it + 1 == list.end() ? nullptr : *(it + 1);
    return it == list.begin() ? nullptr : *(it - 1);
}

bool ExtraIndexValid(const Window* window, int index) {
    // The sign is tested before the cast, which would turn a negative index into a huge one. The
    // whole value must fit: with 16 extra bytes and an 8-byte LONG_PTR, index 8 is accepted and 9
    // is refused.
    return index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= window->extra.size();
}

// Snapshots a list under the lock, then calls back without it.
BOOL EnumList(const std::vector<HWND>& list, WNDENUMPROC proc, LPARAM lParam) {
    for (HWND hWnd : list) {
        // A callback may destroy windows that come later in the caller's snapshot, so each handle
        // is checked just before its turn. Dead ones are skipped without ending the enumeration;
        // only a callback that returns false does that.
        if (IsWindow(hWnd) && !proc(hWnd, lParam)) return FALSE;
    }
    return TRUE;
}

// Parents come before their own children: if A holds A1 and B follows A, the order is A, A1, B.
// The caller holds the lock for the whole walk.
void CollectDescendants(Window* window, std::vector<HWND>& out) {
    for (HWND child : window->children) {
        out.push_back(child);
        CollectDescendants(Find(child), out);
    }
}

}  // namespace

HWND WINAPI GetParent(HWND hWnd) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window) return nullptr;
    // A child answers with its parent, a top-level window with its owner, which may be null. Null
    // therefore does not by itself mean that the handle was bad.
    return window->parent ? window->parent : window->owner;
}

HWND WINAPI GetAncestor(HWND hWnd, UINT gaFlags) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window) return nullptr;
    // Unlike GetParent, this does not fall back to the owner, so a top-level window gives null.
    if (gaFlags == GA_PARENT) return window->parent;
    window = TopLevelOf(window);
    // Owners are followed only from the top-level window upward; other flags stop at the top-level
    // window itself.
    if (gaFlags == GA_ROOTOWNER) {
        while (window->owner) window = Find(window->owner);
    }
    return window->handle;
}

HWND WINAPI GetWindow(HWND hWnd, UINT uCmd) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window) return nullptr;
    if (uCmd == GW_OWNER) return window->owner;
    if (uCmd == GW_CHILD) return window->children.empty() ? nullptr : window->children.front();
    // Sibling treats what is left after first, last and next as previous, so larger commands must
    // be stopped here.
    return uCmd <= GW_HWNDPREV ? Sibling(window, uCmd) : nullptr;
}

HWND WINAPI GetDesktopWindow(void) { return nullptr; }

BOOL WINAPI IsChild(HWND hWndParent, HWND hWnd) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    while (window && window->parent) {
        // The test is on parents only, so a window is not its own child, and owned windows do not
        // count as children.
        if (window->parent == hWndParent) return TRUE;
        window = Find(window->parent);
    }
    return FALSE;
}

HWND WINAPI GetDlgItem(HWND hDlg, int nIDDlgItem) {
    auto lock = Lock();
    Window* window = Find(hDlg);
    if (!window) return nullptr;
    // Looks at direct children only. When several share an identifier, the first in the list wins.
    for (HWND child : window->children) {
        if (Find(child)->id == nIDDlgItem) return child;
    }
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return nullptr;
}

int WINAPI GetDlgCtrlID(HWND hWnd) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    return window ? window->id : 0;
}

BOOL WINAPI EnumThreadWindows(DWORD dwThreadId, WNDENUMPROC lpfn, LPARAM lParam) {
    std::vector<HWND> list;
    {
        // The inner block releases the lock before any callback runs, since a callback may send
        // messages or wait for another thread. No match leaves an empty list, which enumerates as
        // TRUE.
        auto lock = Lock();
        for (HWND top : TheDesktop().topLevels) {
            if (Find(top)->threadId == dwThreadId) list.push_back(top);
        }
    }
    return lpfn ? EnumList(list, lpfn, lParam) : FALSE;
}

BOOL WINAPI EnumChildWindows(HWND hWndParent, WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        auto lock = Lock();
        Window* window = Find(hWndParent);
        // An unknown parent gives FALSE, while a window without children gives TRUE with no
        // callback made.
        if (!window) return FALSE;
        CollectDescendants(window, list);
    }
    return lpEnumFunc ? EnumList(list, lpEnumFunc, lParam) : FALSE;
}

BOOL WINAPI EnumWindows(WNDENUMPROC lpEnumFunc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        auto lock = Lock();
        list = TheDesktop().topLevels;
    }
    return lpEnumFunc ? EnumList(list, lpEnumFunc, lParam) : FALSE;
}

HWND WINAPI FindWindowA(LPCSTR lpClassName, LPCSTR lpWindowName) {
    auto lock = Lock();
    for (HWND top : TheDesktop().topLevels) {
        Window* window = Find(top);
        // A null class or title matches everything. Class names compare without regard to case,
        // titles exactly, and the first match in z-order is returned.
        if (lpClassName && strcasecmp(window->windowClass->name.c_str(), lpClassName) != 0) continue;
        if (lpWindowName && window->text != lpWindowName) continue;
        return top;
    }
    return nullptr;
}

DWORD WINAPI GetWindowThreadProcessId(HWND hWnd, LPDWORD lpdwProcessId) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window) return 0;
    if (lpdwProcessId) *lpdwProcessId = GetCurrentProcessId();
    return window->threadId;
}

DWORD WINAPI GetCurrentThreadId(void) { return CurrentThreadId(); }

DWORD WINAPI GetCurrentProcessId(void) { return static_cast<DWORD>(getpid()); }

LONG_PTR WINAPI GetWindowLongPtrA(HWND hWnd, int nIndex) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window) return 0;
    switch (nIndex) {
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->proc);
    case GWLP_HINSTANCE:
        return reinterpret_cast<LONG_PTR>(window->instance);
    case GWLP_HWNDPARENT:
        return reinterpret_cast<LONG_PTR>(window->parent ? window->parent : window->owner);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(window->exStyle);
    case GWLP_USERDATA:
        return window->userData;
    case GWLP_ID:
        return window->id;
    default:
        break;
    }
    if (!ExtraIndexValid(window, nIndex)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    LONG_PTR value;
    // Copied bytewise because the caller's offset need not be aligned for a LONG_PTR.
    std::memcpy(&value, window->extra.data() + nIndex, sizeof value);
    return value;
}

LONG_PTR WINAPI SetWindowLongPtrA(HWND hWnd, int nIndex, LONG_PTR dwNewLong) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window) return 0;
    // This locks a second time, which works because the mutex is recursive. For a bad index it
    // returns 0, and the check further down still has to guard the write.
    LONG_PTR old = GetWindowLongPtrA(hWnd, nIndex);
    switch (nIndex) {
    case GWLP_WNDPROC:
        window->proc = reinterpret_cast<WNDPROC>(dwNewLong);
        return old;
    case GWLP_HINSTANCE:
        window->instance = reinterpret_cast<HINSTANCE>(dwNewLong);
        return old;
    case GWLP_HWNDPARENT:
        // For a child nothing changes, yet the value returned is its parent.
        if (!window->parent) window->owner = reinterpret_cast<HWND>(dwNewLong);
        return old;
    case GWL_STYLE:
        // Only the field is stored: no message is sent and nothing is redrawn or reordered.
        window->style = static_cast<DWORD>(dwNewLong);
        return old;
    case GWL_EXSTYLE:
        window->exStyle = static_cast<DWORD>(dwNewLong);
        return old;
    case GWLP_USERDATA:
        window->userData = dwNewLong;
        return old;
    case GWLP_ID:
        window->id = static_cast<int>(dwNewLong);
        return old;
    default:
        break;
    }
    if (!ExtraIndexValid(window, nIndex)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    std::memcpy(window->extra.data() + nIndex, &dwNewLong, sizeof dwNewLong);
    return old;
}

LONG WINAPI GetWindowLongA(HWND hWnd, int nIndex) { return static_cast<LONG>(GetWindowLongPtrA(hWnd, nIndex)); }

LONG WINAPI SetWindowLongA(HWND hWnd, int nIndex, LONG dwNewLong) {
    // The value is widened with its sign, and the style cases cast it back to DWORD, so a style
    // with the top bit set, such as 0x80000000, is stored unchanged.
    return static_cast<LONG>(SetWindowLongPtrA(hWnd, nIndex, dwNewLong));
}

BOOL WINAPI SetWindowTextA(HWND hWnd, LPCSTR lpString) {
    if (!IsWindow(hWnd)) return FALSE;
    // The text goes through the window procedure, so a control can react to it. The lock is not
    // held here, as calling a procedure requires.
    return SendMessageA(hWnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(lpString ? lpString : "")) ? TRUE : FALSE;
}

int WINAPI GetWindowTextA(HWND hWnd, LPSTR lpString, int nMaxCount) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window || !lpString || nMaxCount <= 0) return 0;
    // The limit includes the terminator, which string::copy does not write. A text of 10 bytes
    // with a limit of 5 yields 4 bytes, a null and the result 4.
    int count = std::min(static_cast<int>(window->text.size()), nMaxCount - 1);
    window->text.copy(lpString, static_cast<size_t>(count));
    lpString[count] = '\0';
    return count;
}

int WINAPI GetWindowTextLengthA(HWND hWnd) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    // Counts bytes without the terminator, so a buffer needs one more. An empty text and an
    // unknown handle both give 0.
    return window ? static_cast<int>(window->text.size()) : 0;
}

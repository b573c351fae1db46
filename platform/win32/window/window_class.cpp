// Window classes: the registered ones and the predefined dialog, button, static and
// progress-bar classes. Names compare case-insensitively, as on Win32.
#include <strings.h>

#include <algorithm>

#include "win32/controls.h"
#include "win32/dialog.h"
#include "win32/errors.h"
#include "win32/window_core.h"
#include "window_state.h"

namespace qel::wm {
// Keeps the desktop's list of window classes and finds them by name or atom. The predefined ones
// are registered once, at the first lookup through FindClass or RegisterClassA. Records are held
// by shared pointer, so a window can go on using its class after it has left the list. The list
// and the atom counter belong to TheDesktop() and are used under Lock(), which Lookup leaves to
// its caller.
LRESULT CALLBACK ButtonProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK StaticProc(HWND, UINT, WPARAM, LPARAM);
LRESULT CALLBACK ProgressProc(HWND, UINT, WPARAM, LPARAM);

namespace {

// Dialog windows keep DWLP_MSGRESULT, DWLP_DLGPROC and DWLP_USER.
constexpr int kDialogExtra = 32;

std::shared_ptr<WindowClass> Lookup(LPCSTR nameOrAtom) {
    auto& classes = TheDesktop().classes;
    auto it = std::find_if(classes.begin(), classes.end(), [nameOrAtom](const auto& c) {
        // An atom travels in the pointer itself, with the high bits zero, so it must be told apart
        // before strcasecmp would read it as an address.
        if (IS_INTRESOURCE(nameOrAtom)) return c->atom == static_cast<ATOM>(reinterpret_cast<uintptr_t>(nameOrAtom));
        return strcasecmp(c->name.c_str(), nameOrAtom) == 0;
    });
    return it == classes.end() ? nullptr : *it;
}

// A class background may be a colour index plus one instead of a real brush, which keeps index 0
// distinct from null. Index 15 is stored as 16, and EraseBackground subtracts the one again.
HBRUSH SystemColorBrushValue(int index) {
    return reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(index + 1));
}

}  // namespace

void RegisterPredefinedClass(const char* name, WNDPROC proc, int cbWndExtra, HBRUSH background, ATOM atom) {
    auto lock = Lock();
    auto cls = std::make_shared<WindowClass>();
    cls->name = name;
    cls->atom = atom ? atom : TheDesktop().nextAtom++;
    cls->proc = proc;
    cls->cbWndExtra = cbWndExtra;
    cls->background = background;
    TheDesktop().classes.push_back(std::move(cls));
}

void EnsurePredefinedClasses() {
    static std::once_flag once;
    // A second thread arriving here waits until the classes are in the list, so no caller goes on
    // to search a half-filled one.
    std::call_once(once, [] {
        RegisterPredefinedClass("#32770", DefDlgProcA, kDialogExtra, SystemColorBrushValue(COLOR_BTNFACE), 0x8002);
        RegisterPredefinedClass(WC_BUTTONA, ButtonProc, 0, nullptr);
        RegisterPredefinedClass(WC_STATICA, StaticProc, 0, nullptr);
        RegisterPredefinedClass(PROGRESS_CLASSA, ProgressProc, 0, nullptr);
    });
}

std::shared_ptr<const WindowClass> FindClass(LPCSTR nameOrAtom) {
    if (!nameOrAtom) return nullptr;
    EnsurePredefinedClasses();
    auto lock = Lock();
    return Lookup(nameOrAtom);
}

}  // namespace qel::wm

using namespace qel::wm;

ATOM WINAPI RegisterClassA(const WNDCLASSA* lpWndClass) {
    if (!lpWndClass || !lpWndClass->lpszClassName || !lpWndClass->lpfnWndProc) {
        qel::FailWith(ERROR_INVALID_PARAMETER);
        return 0;
    }
    // This must precede Lock(): a thread holding the lock while waiting for the once-flag would
    // block the thread that is registering and needs the lock. It also makes a name such as the
    // button class count as taken.
    EnsurePredefinedClasses();
    auto lock = Lock();
    if (Lookup(lpWndClass->lpszClassName)) {
        qel::FailWith(ERROR_ALREADY_EXISTS);  // ERROR_CLASS_ALREADY_EXISTS
        return 0;
    }
    auto cls = std::make_shared<WindowClass>();
    cls->name = lpWndClass->lpszClassName;
    cls->atom = TheDesktop().nextAtom++;
    cls->proc = lpWndClass->lpfnWndProc;
    cls->style = lpWndClass->style;
    // MakeRecord casts this to size_t, where a negative count would become a huge allocation.
    cls->cbWndExtra = std::max(0, lpWndClass->cbWndExtra);
    cls->background = lpWndClass->hbrBackground;
    cls->instance = lpWndClass->hInstance;
    TheDesktop().classes.push_back(cls);
    return cls->atom;
}

BOOL WINAPI UnregisterClassA(LPCSTR lpClassName, HINSTANCE) {
    auto lock = Lock();
    auto cls = Lookup(lpClassName);
    if (!cls) return qel::FailWith(ERROR_CANNOT_FIND_WND_CLASS);
    std::erase(TheDesktop().classes, cls);  // windows of the class keep their own reference
    return TRUE;
}

BOOL WINAPI GetClassInfoA(HINSTANCE, LPCSTR lpClassName, WNDCLASSA* lpWndClass) {
    auto cls = FindClass(lpClassName);
    if (!cls) return qel::FailWith(ERROR_CANNOT_FIND_WND_CLASS);
    // The returned name points into the class record and is not a copy, so it lasts no longer than
    // that record.
    if (lpWndClass) {
        *lpWndClass = WNDCLASSA{cls->style, cls->proc, 0, cls->cbWndExtra, cls->instance,
                                nullptr, nullptr, cls->background, nullptr, cls->name.c_str()};
    }
    return TRUE;
}

int WINAPI GetClassNameA(HWND hWnd, LPSTR lpClassName, int nMaxCount) {
    auto lock = Lock();
    Window* window = Find(hWnd);
    if (!window || !lpClassName || nMaxCount <= 0) return 0;
    const std::string& name = window->windowClass->name;
    // One byte is kept for the terminator: a six-letter name with nMaxCount 4 gives three letters,
    // and 3 is returned.
    int count = std::min(static_cast<int>(name.size()), nMaxCount - 1);
    name.copy(lpClassName, static_cast<size_t>(count));
    lpClassName[count] = '\0';
    return count;
}

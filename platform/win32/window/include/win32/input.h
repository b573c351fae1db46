// Keyboard focus, mouse capture and injected input. Input is posted to the queue of the
// thread that owns the target window, as the desktop's input would be: a click goes to the
// topmost visible, enabled window under the point whose region (if it has one) holds the
// point, so a click outside a window's region reaches the window beneath; a key goes to the
// focus window, or to the active window when nothing has the focus. Focus and capture are
// called on the window's thread; injection from any thread.
#pragma once

#include "win32/window_defs.h"

WINBASEAPI HWND WINAPI SetFocus(HWND hWnd);
WINBASEAPI HWND WINAPI GetFocus(void);
WINBASEAPI HWND WINAPI SetCapture(HWND hWnd);
WINBASEAPI BOOL WINAPI ReleaseCapture(void);
WINBASEAPI HWND WINAPI GetCapture(void);
WINBASEAPI HWND WINAPI WindowFromPoint(POINT Point);
WINBASEAPI SHORT WINAPI GetKeyState(int nVirtKey);
WINBASEAPI BOOL WINAPI GetCursorPos(LPPOINT lpPoint);

namespace qel {
// The window a click at screenPoint would reach (null over the bare desktop).
QEL_API HWND HitTestScreen(POINT screenPoint);
// Left button down and up at a screen point: WM_LBUTTONDOWN and WM_LBUTTONUP to the window
// hit (or to the window that holds the capture). False when no window is there. A move
// that reaches another window than the last one (or none) gives the last one WM_MOUSELEAVE.
QEL_API bool InjectClick(POINT screenPoint);
QEL_API bool InjectMouseButton(POINT screenPoint, bool down);
QEL_API bool InjectMouseMove(POINT screenPoint);
// The pointer left the process's windows: WM_MOUSELEAVE to the window it was over.
QEL_API void InjectMouseLeave();
// WM_KEYDOWN and WM_KEYUP of a virtual key; false when no window takes keys.
QEL_API bool InjectKey(UINT virtualKey);
// WM_KEYDOWN (down) or WM_KEYUP alone.
QEL_API bool InjectKeyEvent(UINT virtualKey, bool down);
// A client point of a window in screen coordinates, for injecting at a control.
QEL_API POINT ScreenPointOf(HWND hWnd, POINT clientPoint);
}  // namespace qel

// Window timers, kept in the queue of the thread that sets them. SetTimer under an id that
// runs already restarts it with the new interval; a due timer gives one WM_TIMER when the
// queue has nothing else, and the next one falls due an interval after that. A timer of a
// window ends with KillTimer or with the window. Called on the window's thread.
#pragma once

#include "win32/window_defs.h"

// With hWnd null the timer belongs to the thread and a fresh id is returned.
WINBASEAPI UINT_PTR WINAPI SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
WINBASEAPI BOOL WINAPI KillTimer(HWND hWnd, UINT_PTR uIDEvent);

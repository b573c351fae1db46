// Message queues. Each thread has its own queue, made when it first needs one. PostMessageA
// and PostThreadMessageA are safe from any thread; SendMessageA to a window of the calling
// thread calls its procedure at once, to a window of another thread it waits until that
// thread's message loop has handled it. GetMessageA hands out, in this order: sent messages
// from other threads (handled inside the call), posted messages and input, WM_QUIT after
// PostQuitMessage once no posted message is left, WM_PAINT for a window with an update
// region, and WM_TIMER for a due timer (made then, never queued twice for one timer).
#pragma once

#include "win32/window_defs.h"

WINBASEAPI BOOL WINAPI PostMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
WINBASEAPI BOOL WINAPI PostThreadMessageA(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
WINBASEAPI LRESULT WINAPI SendMessageA(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// Blocks until a message arrives; 0 for WM_QUIT, -1 for a bad window filter, else nonzero.
WINBASEAPI BOOL WINAPI GetMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
WINBASEAPI BOOL WINAPI PeekMessageA(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax,
                                    UINT wRemoveMsg);
// Waits until the calling thread's queue has something for GetMessageA.
WINBASEAPI BOOL WINAPI WaitMessage(void);
WINBASEAPI BOOL WINAPI TranslateMessage(const MSG* lpMsg);
WINBASEAPI LRESULT WINAPI DispatchMessageA(const MSG* lpMsg);
WINBASEAPI void WINAPI PostQuitMessage(int nExitCode);
WINBASEAPI DWORD WINAPI GetMessageTime(void);
WINBASEAPI DWORD WINAPI GetQueueStatus(UINT flags);

#define PostMessage PostMessageA
#define PostThreadMessage PostThreadMessageA
#define SendMessage SendMessageA
#define GetMessage GetMessageA
#define PeekMessage PeekMessageA
#define DispatchMessage DispatchMessageA

// The last frame of a top-level window, as its tree painted it: for tests, screenshots and
// the display. Any thread.
#pragma once

#include "win32/gdi_surface.h"
#include "win32/window_defs.h"

namespace qel {
// Writes the last frame of a top-level window (of any window: its top-level's) as a PNG;
// pixels outside the window's region are transparent. False when the window or file fails.
QEL_API bool SaveWindowFrame(HWND hWnd, const char* utf8Path);
// A copy of the last frame of hWnd's top-level window; empty for an unknown window.
QEL_API Surface CopyWindowFrame(HWND hWnd);
}  // namespace qel

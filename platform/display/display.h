// Where top-level windows appear. The backend is chosen once per process by the environment
// variable QEL_DISPLAY; "headless" (the default, and the only one for now) has no screen:
// each top-level window's frame stays in memory and can be saved as PNG, and a message box
// prints its text and answers with its first button. Any thread.
#pragma once

#include <string>

#include "win32/gdi_surface.h"
#include "win32/types.h"

namespace qel::display {

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    virtual SIZE ScreenSize() const = 0;
    // A window of topLevel's tree has finished painting into topLevel's frame.
    virtual void FramePainted(HWND topLevel) = 0;
    // Shows a message box (texts in UTF-8) and returns the button chosen (IDOK, IDYES, ...).
    virtual int ShowMessageBox(const std::string& text, const std::string& caption, UINT type) = 0;
};

QEL_API Backend& Current();

}  // namespace qel::display

namespace qel {
// Writes the last frame of a top-level window (of any window: its top-level's) as a PNG;
// pixels outside the window's region are transparent. False when the window or file fails.
QEL_API bool SaveWindowFrame(HWND hWnd, const char* utf8Path);
// A copy of the last frame of hWnd's top-level window; empty for an unknown window.
QEL_API Surface CopyWindowFrame(HWND hWnd);
}  // namespace qel

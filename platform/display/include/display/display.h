// Where top-level windows appear. The backend is chosen once per process by the environment
// variable QEL_DISPLAY; "headless" (the default, and the only one for now) has no screen:
// each top-level window's frame stays with the window system, and a message box prints its
// text and answers with its first button. The display sees windows only as handles and the
// frames painted for them; it knows nothing of the window system's records. Any thread.
#pragma once

#include <string>
#include <vector>

#include "win32/gdi_surface.h"
#include "win32/types.h"

namespace qel::display {

// One button of a message box: its label and the answer it gives (IDOK, IDYES, ...).
struct MessageBoxButton {
    std::string label;
    int answer{0};
};

// A message box as the display shows it; texts in UTF-8, at least one button.
struct MessageBoxRequest {
    std::string text;
    std::string caption;
    std::vector<MessageBoxButton> buttons;
};

// How the display reads frames: the window system, which paints them, offers this source.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // A copy of the last frame painted for a top-level window; empty for an unknown one.
    virtual Surface CopyFrame(HWND topLevel) = 0;
};

// Set once by the window system at load; null until then.
QEL_API void SetFrameSource(FrameSource* source);
QEL_API FrameSource* CurrentFrameSource();

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    virtual SIZE ScreenSize() const = 0;
    // The tree of the top-level window topLevel has finished painting a frame, which the
    // frame source now gives.
    virtual void FramePainted(HWND topLevel) = 0;
    // Shows a message box until it is answered and returns the answer of the button chosen.
    virtual int ShowMessageBox(const MessageBoxRequest& box) = 0;
};

QEL_API Backend& Current();

}  // namespace qel::display

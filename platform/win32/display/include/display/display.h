// Where top-level windows appear. The backend is chosen once per process by the environment
// variable QEL_DISPLAY: "headless" has no screen (frames stay with the window system, a
// message box prints its text and answers with its first button); "desktop" shows each
// visible top-level window as a native window of the desktop (SDL on X11) and fails the
// process with a clear message when there is no display; unset or empty means desktop when a
// display is available, else headless.
//
// The display sees windows only as handles, the frames painted for them (FrameSource) and the
// placements the window system tells it; it knows nothing of the window system's records.
// What the user does on the desktop goes back through the InputSink that the window system
// offers. Backend calls may come from any thread and never block on the desktop; the sources
// and the sink are called from the display's own thread.
#pragma once

#include <cstdint>
#include <functional>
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

// A message box as the display shows it; texts in UTF-8, at least one button, the first the
// default. escapeAnswer is what Escape answers (0: Escape does nothing); owner is the
// top-level window the box is modal for, or null.
struct MessageBoxRequest {
    std::string text;
    std::string caption;
    std::vector<MessageBoxButton> buttons;
    int escapeAnswer{0};
    HWND owner{nullptr};
};

// How the display reads frames: the window system, which paints them, offers this source.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    // A copy of the last frame painted for a top-level window; empty for an unknown one.
    virtual Surface CopyFrame(HWND topLevel) = 0;
};

// How the desktop's input reaches the window system, which offers this sink. Points are in
// screen coordinates; keys are virtual-key codes. Called on the display's thread; the sink
// only queues work for the windows' threads and returns.
class InputSink {
public:
    virtual ~InputSink() = default;
    virtual void MouseMoved(POINT screen) = 0;
    // The pointer left every native window of the process.
    virtual void MouseLeft() = 0;
    // The left button went down or up.
    virtual void MouseButton(POINT screen, bool down) = 0;
    virtual void Key(UINT virtualKey, bool down) = 0;
    // The user minimised, restored or closed a top-level window from the desktop.
    virtual void Minimised(HWND topLevel) = 0;
    virtual void Restored(HWND topLevel) = 0;
    virtual void CloseAsked(HWND topLevel) = 0;
};

// Set once by the window system at load; null until then.
QEL_API void SetFrameSource(FrameSource* source);
QEL_API FrameSource* CurrentFrameSource();
QEL_API void SetInputSink(InputSink* sink);
QEL_API InputSink* CurrentInputSink();

enum class Visibility { Hidden, Shown, Minimised };

// Where a top-level window is and what of it shows.
struct TopLevelPlacement {
    std::string title;  // UTF-8
    RECT bounds{};      // screen coordinates
    Visibility visibility{Visibility::Hidden};
    // The window's region as one byte per pixel of bounds (row-major, nonzero inside); empty
    // when the window has no region and shows whole.
    std::vector<uint8_t> shape;
};

class Backend {
public:
    virtual ~Backend() = default;
    virtual const char* Name() const = 0;
    virtual SIZE ScreenSize() const = 0;
    // Whether the backend shows frames: when not, the window system keeps no copies for it.
    virtual bool ShowsFrames() const = 0;
    // A top-level window was shown, hidden, minimised, restored, moved, sized or shaped.
    virtual void TopLevelChanged(HWND topLevel, const TopLevelPlacement& placement) = 0;
    // The window system made a top-level window the active one.
    virtual void TopLevelActivated(HWND topLevel) = 0;
    virtual void TopLevelDestroyed(HWND topLevel) = 0;
    // The tree of the top-level window topLevel has finished painting a frame (nothing in it
    // waits for painting any more), which the frame source now gives.
    virtual void FramePainted(HWND topLevel) = 0;
    // Shows a message box and returns at once with a ticket for it; answered gets the answer
    // of the button chosen, once, on any thread (it may run before this returns).
    virtual int OpenMessageBox(const MessageBoxRequest& box, std::function<void(int answer)> answered) = 0;
    // Takes a box away unanswered; its answered gets 0 unless it had an answer.
    virtual void CloseMessageBox(int ticket) = 0;
};

QEL_API Backend& Current();

}  // namespace qel::display

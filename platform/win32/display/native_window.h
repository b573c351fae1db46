// One top-level window of the window system as a native window of the desktop: an SDL shaped
// window without the desktop's frame, cut to the window's region, at the window's place,
// showing its last frame. It follows the placements the window system gives and remembers
// what the desktop did to it (minimised or not), so that neither side echoes the other.
// Display thread only; owns its SDL window.
#pragma once

#include <SDL2/SDL.h>

#include "display/display.h"

namespace qel::display {

class NativeWindow {
public:
    explicit NativeWindow(HWND handle) : m_handle{handle} {}
    ~NativeWindow();
    NativeWindow(const NativeWindow&) = delete;
    NativeWindow& operator=(const NativeWindow&) = delete;

    HWND Handle() const { return m_handle; }
    // The SDL window, or null before the window was first shown.
    SDL_Window* Sdl() const { return m_window; }
    Uint32 Id() const { return m_window ? SDL_GetWindowID(m_window) : 0; }
    const TopLevelPlacement& Placement() const { return m_placement; }
    // A point of the native window in screen coordinates.
    POINT ScreenPoint(int x, int y) const { return POINT{m_placement.bounds.left + x, m_placement.bounds.top + y}; }

    // Follows the window system's placement. Without a window manager to keep an icon, a
    // minimised window is taken off the screen until it is restored.
    void Apply(TopLevelPlacement placement, bool windowManagerRuns);
    // Shows a frame painted for the window (and maps the window if it waited for one).
    void Present(Surface frame);
    // Shows the last frame again, after the desktop lost it.
    void Refresh();
    void Raise();
    // What the desktop did; true when the window system should hear of it.
    bool DesktopMinimised();
    bool DesktopRestored();

private:
    bool EnsureWindow();
    void Reshape();
    void MapWhenReady();
    void FollowMinimised();

    HWND m_handle;
    SDL_Window* m_window{nullptr};
    TopLevelPlacement m_placement;
    Surface m_frame;
    bool m_painted{false};
    bool m_mapped{false};
    bool m_desktopMinimised{false};
    bool m_windowManagerRuns{true};
    bool m_unmappedAsIcon{false};
};

}  // namespace qel::display

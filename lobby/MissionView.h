// The host's view of the module's progress window, through window calls only: the window is
// the top-level window owned by the host's main window that carries the close button; each
// slot is its cancel button (visible while the slot is busy) and its progress bar (PBM_GETPOS).
// UI thread only. The window is looked up again on each use, so it may come and go.
#pragma once

#include <string>

#include "win32/windows.h"

namespace lobby {

class CMissionView {
public:
    static constexpr int kSlots = 2;

    explicit CMissionView(HWND hMainWnd) : m_hMainWnd(hMainWnd) {}

    // The progress window, or null before the module made it.
    HWND Window() const;
    bool Visible() const;
    // Whether the slot (0 or 1) holds a transfer: its cancel button is on show.
    bool SlotBusy(int slot) const;
    bool AnySlotBusy() const;
    // The slot's progress bar position, 0 to 100; -1 without a window.
    int SlotPercent(int slot) const;
    // Presses the close button, as a user does: both transfers are cancelled.
    void PressClose() const;
    // Saves the window's last frame as PNG (path in UTF-8); false without a window or file.
    bool SaveFrame(const std::string& path) const;

private:
    HWND m_hMainWnd;
};

}  // namespace lobby

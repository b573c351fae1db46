/*
 * Finds the module's progress window among this thread's windows and reads or drives it through
 * its controls. Every query starts with a fresh Window() lookup and keeps no handle, so a missing
 * window gives false, -1 or no action rather than a stale handle.
 */
#include "lobby/MissionView.h"

#include "shared/ControlIds.h"
#include "win32/window_frame.h"

namespace lobby {

namespace {
// Control ids of the progress window's template.
constexpr int kCloseButton = IDC_CLOSE;
constexpr int kCancelButtons[CMissionView::kSlots] = {IDC_CANCEL_1, IDC_CANCEL_2};
constexpr int kProgressBars[CMissionView::kSlots] = {IDC_PROGRESS_1, IDC_PROGRESS_2};

struct Search {
    HWND hOwner;
    HWND hFound;
};

// Runs once for each top-level window of the thread; returning FALSE at the first match ends the
// enumeration, and hFound stays null if nothing matches.
BOOL CALLBACK MatchMissionWindow(HWND hWnd, LPARAM lParam) {
    auto* search = reinterpret_cast<Search*>(lParam);
    if (GetWindow(hWnd, GW_OWNER) == search->hOwner && GetDlgItem(hWnd, kCloseButton)) {
        search->hFound = hWnd;
        return FALSE;
    }
    return TRUE;
}
}  // namespace

HWND CMissionView::Window() const {
    Search search{m_hMainWnd, nullptr};
    EnumThreadWindows(GetCurrentThreadId(), MatchMissionWindow, reinterpret_cast<LPARAM>(&search));
    return search.hFound;
}

bool CMissionView::Visible() const {
    HWND hWnd = Window();
    return hWnd && IsWindowVisible(hWnd);
}

bool CMissionView::SlotBusy(int slot) const {
    HWND hWnd = Window();
    HWND hCancel = hWnd ? GetDlgItem(hWnd, kCancelButtons[slot]) : nullptr;
    // The style bit is the button's own, so a slot still counts as busy while the progress window
    // itself is hidden; IsWindowVisible would also ask the parent. The slot indexes the id tables
    // unchecked and must be 0 or 1.
    return hCancel && (GetWindowLongA(hCancel, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool CMissionView::AnySlotBusy() const {
    for (int slot = 0; slot < kSlots; ++slot)
        if (SlotBusy(slot)) return true;
    return false;
}

int CMissionView::SlotPercent(int slot) const {
    HWND hWnd = Window();
    HWND hBar = hWnd ? GetDlgItem(hWnd, kProgressBars[slot]) : nullptr;
    return hBar ? static_cast<int>(SendMessageA(hBar, PBM_GETPOS, 0, 0)) : -1;
}

void CMissionView::PressClose() const {
    HWND hWnd = Window();
    HWND hClose = hWnd ? GetDlgItem(hWnd, kCloseButton) : nullptr;
    // SendMessage returns only after the click has been handled.
    if (hClose) SendMessageA(hClose, BM_CLICK, 0, 0);
}

bool CMissionView::SaveFrame(const std::string& path) const {
    HWND hWnd = Window();
    return hWnd && qel::SaveWindowFrame(hWnd, path.c_str());
}

}  // namespace lobby

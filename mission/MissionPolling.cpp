// Polling: every 300 ms each occupied slot reads its worker's snapshot, moves its bar, rebuilds
// its title and status text and repaints the window.
#include <cstring>

#include "mission/DownLoadMission.h"
#include "mission/MissionTexts.h"
#include "transfer/DownLoadThread.h"
#include "win32/windows.h"

namespace {
// The title without a "[...]" suffix, and without the "(即将开放)" mark: cut before the first
// "[" when it stands past the start, then before the first "(" when the mark stands past the
// start. The searches step over double-byte characters.
CString TrimTitle(const char* szTitle) {
    CString strTitle;
    strTitle.Format("%s", szTitle);
    if (strTitle.Find('[') > 0) strTitle = strTitle.Left(strTitle.Find('['));
    if (strTitle.Find(kMissionComingSoonMark) > 0) strTitle = strTitle.Left(strTitle.Find('('));
    return strTitle;
}
}  // namespace

void CDownLoadMission::OnTimer(UINT_PTR nIDEvent) {
    CSkinDialogEx::OnTimer(nIDEvent);
    if (nIDEvent == IDT_MISSION_1) {
        PollSlot(Slot1());
    } else if (nIDEvent == IDT_MISSION_2) {
        PollSlot(Slot2());
    }
}

void CDownLoadMission::PollSlot(SlotParts slot) {
    if (slot.wKindID == 0xFFFF || slot.pDownLoadThread == nullptr) return;
    tagDownLoadStatus DownLoadStatus;
    std::memset(&DownLoadStatus, 0, sizeof(DownLoadStatus));
    slot.pDownLoadThread->GetDownLoadStatus(DownLoadStatus);
    slot.ProgressCtrl.SendMessage(PBM_SETPOS, DownLoadStatus.wProgress, 0);
    slot.strTitle = TrimTitle(slot.DownLoadRequest.szTitle);
    slot.strStatus.Format("%s", DownLoadStatus.szStatusText);
    Repaint();
}

// Polling: every 300 ms each occupied slot reads its worker's snapshot, moves its bar, rebuilds
// its title and status text, repaints the window and hands the slot to ConcludeDownLoad.
#include "install/ConcludeDownLoad.h"
#include <cstring>

#include "mission/DownLoadMission.h"
#include "mission/MissionTitle.h"
#include "shared/RequestRules.h"
#include "transfer/DownLoadThread.h"
#include "win32/windows.h"

void CDownLoadMission::OnTimer(UINT_PTR nIDEvent) {
    CSkinDialogEx::OnTimer(nIDEvent);
    if (nIDEvent == IDT_MISSION_1) {
        PollSlot(Slot1());
    } else if (nIDEvent == IDT_MISSION_2) {
        PollSlot(Slot2());
    }
}

void CDownLoadMission::PollSlot(SlotParts slot) {
    if (slot.wKindID == qel::request::kFreeSlotKindID || slot.pDownLoadThread == nullptr) return;
    tagDownLoadStatus DownLoadStatus;
    std::memset(&DownLoadStatus, 0, sizeof(DownLoadStatus));
    slot.pDownLoadThread->GetDownLoadStatus(DownLoadStatus);
    slot.ProgressCtrl.SendMessage(PBM_SETPOS, DownLoadStatus.wProgress, 0);
    slot.strTitle = MakeMissionTitle(slot.DownLoadRequest.szTitle);
    slot.strStatus.Format("%s", DownLoadStatus.szStatusText);
    // Painted before the step: while it installs, the window shows this tick's bar.
    Repaint();
    ConcludeDownLoad(&slot.DownLoadRequest, &DownLoadStatus,
                     {slot.pDownLoadThread->m_szTargetFile, &slot.pDownLoadThread->m_TargetIdentity});
}

// The two transfer slots: admission, release by kind id, and the cancels. A slot is free
// exactly when its kind id is kFreeSlotKindID. The worker reads its slot's request copy in place, so
// the copy is written only while no worker of that slot runs.
#include <cstring>

#include "mission/DownLoadMission.h"
#include "mission/MissionTexts.h"
#include "shared/RequestRules.h"
#include "transfer/DownLoadThread.h"
#include "win32/windows.h"

namespace {
constexpr WORD kFreeSlot = qel::request::kFreeSlotKindID;
}  // namespace

bool CDownLoadMission::StartDownLoad(DWORD dwServiceData, DWORD dwUserData, const tagDownLoadRequest* pDownLoadRequest) {
    // That kind id would read as a free slot under a running worker.
    if (pDownLoadRequest == nullptr || pDownLoadRequest->wKindID == kFreeSlot) return true;
    bool bTaken = false;
    if (m_wKindID1 == kFreeSlot) {
        bTaken = TakeSlot(Slot1(), dwServiceData, dwUserData, pDownLoadRequest);
    } else if (m_wKindID2 == kFreeSlot) {
        bTaken = TakeSlot(Slot2(), dwServiceData, dwUserData, pDownLoadRequest);
    } else {
        m_strNotice = kMissionBusyNotice;
    }
    // The service showed the window for this request; a drop that leaves it empty hides it.
    if (!bTaken) HideWhenBothFree();
    return true;
}

// False, with the slot left free, when the request cannot be taken: a current directory that
// does not fit the save path (which would put the ".DTM" at the root), or no worker.
bool CDownLoadMission::TakeSlot(SlotParts slot, DWORD dwServiceData, DWORD dwUserData,
                                const tagDownLoadRequest* pDownLoadRequest) {
    std::memcpy(&slot.DownLoadRequest, pDownLoadRequest, sizeof(tagDownLoadRequest));
    if (slot.DownLoadRequest.szSavePath[0] == 0) {
        DWORD dwLength = GetCurrentDirectoryA(sizeof(slot.DownLoadRequest.szSavePath), slot.DownLoadRequest.szSavePath);
        if (dwLength == 0 || dwLength >= sizeof(slot.DownLoadRequest.szSavePath)) {
            std::memset(&slot.DownLoadRequest, 0, sizeof(tagDownLoadRequest));
            return false;
        }
    }

    // The slot's previous worker has been stopped; it goes now that a new one takes its place.
    delete slot.pDownLoadThread;
    slot.pDownLoadThread = nullptr;
    try {
        slot.pDownLoadThread = new CDownLoadThread();
    } catch (...) {
        std::memset(&slot.DownLoadRequest, 0, sizeof(tagDownLoadRequest));
        return false;
    }
    slot.dwServiceData = dwServiceData;
    slot.dwUserData = dwUserData;
    slot.wKindID = slot.DownLoadRequest.wKindID;
    slot.pDownLoadThread->m_pDownLoadRequest = &slot.DownLoadRequest;
    // A worker that cannot start reports a failure, which the slot's next tick concludes.
    slot.pDownLoadThread->StartTransfer();

    ShowSlotControls(slot, SW_SHOW);
    SetTimer(slot.nTimerID, 300, nullptr);
    return true;
}

void CDownLoadMission::FinishDownLoad(const tagDownLoadRequest* pDownLoadRequest) {
    WORD wKindID = pDownLoadRequest->wKindID;
    for (SlotParts slot : {Slot1(), Slot2()}) {
        if (slot.wKindID != wKindID) continue;
        m_strNotice = kMissionFinishedNotice;
        slot.wKindID = kFreeSlot;
        StopWorker(slot.pDownLoadThread);
        KillTimer(slot.nTimerID);
        ShowSlotControls(slot, SW_HIDE);
        slot.strStatus.Empty();
        slot.strTitle.Empty();
    }
    HideWhenBothFree();
    Repaint();
}

void CDownLoadMission::OnBnClickedCancel1() { CancelSlot(Slot1()); }

void CDownLoadMission::OnBnClickedCancel2() { CancelSlot(Slot2()); }

// The slot's own timer keeps firing while the other slot is busy; its ticks find the slot
// free and do nothing.
void CDownLoadMission::CancelSlot(SlotParts slot) {
    ShowSlotControls(slot, SW_HIDE);
    m_strNotice.Empty();
    slot.strTitle.Empty();
    slot.strStatus.Empty();
    ReleaseSlot(slot);
    HideWhenBothFree();
    Repaint();
}

void CDownLoadMission::OnCancel() {
    ShowSlotControls(Slot1(), SW_HIDE);
    ClearTexts();
    ReleaseSlot(Slot1());
    ShowSlotControls(Slot2(), SW_HIDE);
    ReleaseSlot(Slot2());
    Repaint();
    ShowWindow(SW_HIDE);
    KillTimer(IDT_MISSION_1);
    KillTimer(IDT_MISSION_2);
}

// Marks the slot free, stops its worker and then clears the request copy it was reading.
void CDownLoadMission::ReleaseSlot(SlotParts slot) {
    slot.wKindID = kFreeSlot;
    StopWorker(slot.pDownLoadThread);
    std::memset(&slot.DownLoadRequest, 0, sizeof(tagDownLoadRequest));
}

void CDownLoadMission::StopWorker(CDownLoadThread* pDownLoadThread) {
    if (pDownLoadThread == nullptr) return;
    pDownLoadThread->TerminateThread(INFINITE);
    pDownLoadThread->CloseDownLoad();
}

void CDownLoadMission::StopTransfers() {
    if (m_wKindID1 != kFreeSlot) StopWorker(m_pDownLoadThread1);
    if (m_wKindID2 != kFreeSlot) StopWorker(m_pDownLoadThread2);
}

void CDownLoadMission::HideWhenBothFree() {
    if (m_wKindID1 != kFreeSlot || m_wKindID2 != kFreeSlot) return;
    KillTimer(IDT_MISSION_1);
    KillTimer(IDT_MISSION_2);
    ShowSlotControls(Slot1(), SW_HIDE);
    ShowSlotControls(Slot2(), SW_HIDE);
    ClearTexts();
    ShowWindow(SW_HIDE);
}

void CDownLoadMission::ShowSlotControls(SlotParts slot, int nCmdShow) {
    slot.btCancel.ShowWindow(nCmdShow);
    slot.ProgressCtrl.ShowWindow(nCmdShow);
}

void CDownLoadMission::ClearTexts() {
    m_strNotice.Empty();
    m_strTitle1.Empty();
    m_strTitle2.Empty();
    m_strStatus1.Empty();
    m_strStatus2.Empty();
}

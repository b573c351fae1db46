#include "mission/DownLoadMission.h"

#include <cstring>

#include "mission/MissionRegistry.h"
#include "res/resource.h"
#include "shared/RequestRules.h"
#include "transfer/DownLoadThread.h"

BEGIN_MESSAGE_MAP(CDownLoadMission, CSkinDialogEx)
    ON_WM_TIMER()
    ON_WM_PAINT()
    ON_BN_CLICKED(IDC_CLOSE, &CDownLoadMission::OnBnClickedClose)
    ON_BN_CLICKED(IDC_CANCEL_1, &CDownLoadMission::OnBnClickedCancel1)
    ON_BN_CLICKED(IDC_CANCEL_2, &CDownLoadMission::OnBnClickedCancel2)
    ON_BN_CLICKED(IDC_MIN, &CDownLoadMission::OnBnClickedMin)
END_MESSAGE_MAP()

CDownLoadMission::CDownLoadMission(IDownLoadMissionSink* pDownLoadMissionSink)
    : CSkinDialogEx(IDD_DOWNLOAD_MISSION, nullptr),
      m_hWindowRgn(nullptr),
      m_dwServiceData1(0),
      m_dwUserData1(0),
      m_DownLoadRequest1{},
      m_wKindID1(qel::request::kFreeSlotKindID),
      m_pDownLoadMissionSink(pDownLoadMissionSink),
      m_dwServiceData2(0),
      m_dwUserData2(0),
      m_DownLoadRequest2{},
      m_wKindID2(qel::request::kFreeSlotKindID),
      m_pDownLoadThread1(nullptr),
      m_pDownLoadThread2(nullptr) {
    CMissionRegistry::Add(this);
}

// Each worker reads its slot's request copy inside this object, so running transfers are
// stopped before the storage goes; stopped workers are destroyed with the window.
CDownLoadMission::~CDownLoadMission() {
    // Taken off the registry first, so the window is no longer listed there while its workers are
    // being stopped and deleted.
    CMissionRegistry::Remove(this);
    StopTransfers();
    // A slot that never had a worker holds null, which delete ignores.
    delete m_pDownLoadThread1;
    delete m_pDownLoadThread2;
    m_pDownLoadThread1 = nullptr;
    m_pDownLoadThread2 = nullptr;
}

void CDownLoadMission::DoDataExchange(CDataExchange* pDX) {
    // Ties each member to its control in the dialog template; until this has run, the buttons and
    // progress bars have no window behind them.
    DDX_Control(pDX, IDC_CANCEL_1, m_btCancel1);
    DDX_Control(pDX, IDC_PROGRESS_1, m_ProgressCtrl1);
    DDX_Control(pDX, IDC_MIN, m_btMin);
    DDX_Control(pDX, IDC_CLOSE, m_btClose);
    DDX_Control(pDX, IDC_CANCEL_2, m_btCancel2);
    DDX_Control(pDX, IDC_PROGRESS_2, m_ProgressCtrl2);
}

// Escape never reaches the dialog.
BOOL CDownLoadMission::PreTranslateMessage(MSG* pMsg) {
    // TRUE marks the message as handled, so dialog processing does not turn the key into a cancel
    // command.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) return TRUE;
    return CDialog::PreTranslateMessage(pMsg);
}

// Enter and any other OK command do nothing.
void CDownLoadMission::OnOK() {}

void CDownLoadMission::OnBnClickedClose() { OnCancel(); }

void CDownLoadMission::OnBnClickedMin() { ShowWindow(SW_MINIMIZE); }

CDownLoadMission::SlotParts CDownLoadMission::Slot1() {
    // The values are matched to SlotParts by position, so their order here and in Slot2 must stay
    // the same.
    return SlotParts{m_dwServiceData1, m_dwUserData1,   m_DownLoadRequest1, m_wKindID1,   m_btCancel1,
                     m_ProgressCtrl1,  m_pDownLoadThread1, m_strTitle1,     m_strStatus1, IDT_MISSION_1};
}

CDownLoadMission::SlotParts CDownLoadMission::Slot2() {
    return SlotParts{m_dwServiceData2, m_dwUserData2,   m_DownLoadRequest2, m_wKindID2,   m_btCancel2,
                     m_ProgressCtrl2,  m_pDownLoadThread2, m_strTitle2,     m_strStatus2, IDT_MISSION_2};
}

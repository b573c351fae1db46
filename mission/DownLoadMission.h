// CDownLoadMission: the module's progress window, a skinned modeless dialog (template
// IDD_DOWNLOAD_MISSION) with two transfer slots. Each slot is a painted title, a progress bar
// and a cancel button; a close and a minimise button serve the whole window. Only the band
// from 50 pixels below the top edge to 8 pixels above the bottom is shown (the window region).
// The skin is read from "img/DefaultSkins.ini" and the images under "skins//" relative to the
// current directory.
//
// Everything runs on the thread that created the window (the lobby's UI thread); workers never
// touch it. The window holds the sink without owning it, and its workers through plain
// pointers: a stopped worker is destroyed at the next admission into its slot, or with the
// window. It is the window that the post-download step (install/) concludes a slot through.
#pragma once

#include "afx/file.h"
#include "afx/string.h"
#include "afx/wnd.h"
#include "install/InstallWindow.h"
#include "internal/DownLoadMissionSink.h"
#include "interface/DownLoadRequest.h"
#include "skin/skin.h"
#include "transfer/DownLoadStatus.h"
#include "win32/types.h"

class CDownLoadThread;
struct tagDownLoadedFile;

#define IDT_MISSION_1 10
#define IDT_MISSION_2 110

class CDownLoadMission : public CSkinDialogEx, public IInstallWindow {
public:
    explicit CDownLoadMission(IDownLoadMissionSink* pDownLoadMissionSink);
    virtual ~CDownLoadMission();

    // Reads the skin name again and reloads every skin image; shown at the next paint.
    void ReloadSkin();
    // Admits a request into the first free slot and starts its transfer; with both slots
    // busy the request is dropped. Always true.
    bool StartDownLoad(DWORD dwServiceData, DWORD dwUserData, const tagDownLoadRequest* pDownLoadRequest);
    // Releases every slot whose kind id is the request's.
    void FinishDownLoad(const tagDownLoadRequest* pDownLoadRequest);
    // Stops the transfers of occupied slots without touching the window, for the module's
    // detach.
    void StopTransfers();
    // The notice text shared by both slots. Nothing paints it; tests read it here.
    const CString& GetNotice() const { return m_strNotice; }
    // Forgets the sink, so that no report reaches a service that has gone.
    void DetachMissionSink() { m_pDownLoadMissionSink = nullptr; }

    // The post-download step (install/ConcludeDownLoad.h) for one of this window's slots.
    void ConcludeDownLoad(const tagDownLoadRequest* pDownLoadRequest, const tagDownLoadStatus* pDownLoadStatus,
                          const tagDownLoadedFile& DownLoadedFile);

protected:
    virtual void DoDataExchange(CDataExchange* pDX);
    virtual BOOL PreTranslateMessage(MSG* pMsg);
    virtual BOOL OnInitDialog();
    virtual void OnOK();
    virtual void OnCancel();

    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnPaint();
    afx_msg void OnBnClickedClose();
    afx_msg void OnBnClickedCancel1();
    afx_msg void OnBnClickedCancel2();
    afx_msg void OnBnClickedMin();

    DECLARE_MESSAGE_MAP()

private:
    // One slot's parts, gathered so that the slot operations are written once.
    struct SlotParts {
        DWORD& dwServiceData;
        DWORD& dwUserData;
        tagDownLoadRequest& DownLoadRequest;
        WORD& wKindID;
        CSkinButton& btCancel;
        CProgressCtrl& ProgressCtrl;
        CDownLoadThread*& pDownLoadThread;
        CString& strTitle;
        CString& strStatus;
        UINT_PTR nTimerID;
    };
    SlotParts Slot1();
    SlotParts Slot2();

    void LoadSkin(bool bDestroyFirst);
    bool ReadSkinName();
    void LoadSkinImages(bool bDestroyFirst);
    bool TakeSlot(SlotParts slot, DWORD dwServiceData, DWORD dwUserData, const tagDownLoadRequest* pDownLoadRequest);
    void ReleaseSlot(SlotParts slot);
    void CancelSlot(SlotParts slot);
    void ShowSlotControls(SlotParts slot, int nCmdShow);
    void StopWorker(CDownLoadThread* pDownLoadThread);
    void HideWhenBothFree();
    void ClearTexts();
    void Repaint();
    void PollSlot(SlotParts slot);

    // IInstallWindow: what the post-download step does to this window.
    void ReleaseDownLoad(const tagDownLoadRequest* pDownLoadRequest) override;
    void SetNotice(const char* pszNotice) override;
    void ReportMissionFinish(int32_t nResult) override;
    void KillMissionTimers() override;
    void ShowMessageBox(const char* pszText) override;

    HRGN m_hWindowRgn;
    // Kept as the admission values StartDownLoad is handed: stored per slot, read by nothing.
    DWORD m_dwServiceData1;
    DWORD m_dwUserData1;
    tagDownLoadRequest m_DownLoadRequest1;
    WORD m_wKindID1;
    IDownLoadMissionSink* m_pDownLoadMissionSink;
    DWORD m_dwServiceData2;
    DWORD m_dwUserData2;
    tagDownLoadRequest m_DownLoadRequest2;
    WORD m_wKindID2;
    CSkinButton m_btClose;
    CSkinButton m_btCancel1;
    CSkinButton m_btMin;
    CProgressCtrl m_ProgressCtrl1;
    CDownLoadThread* m_pDownLoadThread1;
    CSkinButton m_btCancel2;
    CProgressCtrl m_ProgressCtrl2;
    CDownLoadThread* m_pDownLoadThread2;
    CString m_strTitle1;
    CString m_strTitle2;
    // Kept as the window's texts: set and cleared with the slots, yet never painted.
    CString m_strStatus1;
    CString m_strStatus2;
    CString m_strNotice;
    CPngImage m_ImageBack;
    CStdioFile m_SkinListFile;
    CString m_strSkinName;
};

// The window's initialisation: the slot controls hidden until a slot is taken, the bars'
// colours, the window region that shows only the visible band, and the skin.
#include "mission/DownLoadMission.h"

#include "res/MissionLayout.h"
#include "win32/windows.h"

namespace {
constexpr COLORREF kBarBackColour = RGB(141, 208, 255);
constexpr COLORREF kBarColour = RGB(196, 255, 210);
}  // namespace

BOOL CDownLoadMission::OnInitDialog() {
    CSkinDialog::OnInitDialog();

    m_btCancel1.ShowWindow(SW_HIDE);
    m_ProgressCtrl1.ShowWindow(SW_HIDE);
    m_btCancel2.ShowWindow(SW_HIDE);
    m_ProgressCtrl2.ShowWindow(SW_HIDE);

    m_ProgressCtrl2.SendMessage(CCM_SETBKCOLOR, 0, kBarBackColour);
    m_ProgressCtrl2.SendMessage(PBM_SETBARCOLOR, 0, kBarColour);
    m_ProgressCtrl1.SendMessage(CCM_SETBKCOLOR, 0, kBarBackColour);
    m_ProgressCtrl1.SendMessage(PBM_SETBARCOLOR, 0, kBarColour);

    CRect rcClient;
    GetClientRect(&rcClient);
    m_hWindowRgn = CreateRoundRectRgn(rcClient.left, rcClient.top + kMissionBandTop, rcClient.right,
                                      rcClient.bottom - kMissionBandBottomMargin, 0, 0);
    SetWindowRgn(m_hWindowRgn, TRUE);

    LoadSkin(false);
    return TRUE;
}

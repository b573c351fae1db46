// The window's initialisation and its skin: the list file names the skin, and the images of
// the buttons and the background are found under "skins//" by that name.
#include "mission/DownLoadMission.h"

#include "win32/windows.h"

namespace {
constexpr const char* kSkinListFile = "img/DefaultSkins.ini";
constexpr COLORREF kBarBackColour = RGB(141, 208, 255);
constexpr COLORREF kBarColour = RGB(196, 255, 210);
// The window shows only the band from 50 pixels below its top to 8 pixels above its bottom.
constexpr int kVisibleBandTop = 50;
constexpr int kVisibleBandBottomMargin = 8;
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
    m_hWindowRgn = CreateRoundRectRgn(rcClient.left, rcClient.top + kVisibleBandTop, rcClient.right,
                                      rcClient.bottom - kVisibleBandBottomMargin, 0, 0);
    SetWindowRgn(m_hWindowRgn, TRUE);

    ReadSkinName();
    try {
        LoadSkinImages(false);
    } catch (...) {
    }
    m_SkinListFile.Abort();
    return TRUE;
}

void CDownLoadMission::ReloadSkin() {
    try {
        ReadSkinName();
        LoadSkinImages(true);
    } catch (...) {
    }
    m_SkinListFile.Abort();
}

// The first line of the skin list, without its line end, is the skin name; with no list the
// name is empty and the images are asked for under their prefixes and suffixes alone. A list
// that cannot be read is taken as no list: a failure here must not escape into the lobby.
bool CDownLoadMission::ReadSkinName() {
    m_strSkinName.Empty();
    if (!m_SkinListFile.Open(kSkinListFile, CFile::modeRead | CFile::typeText)) return false;
    try {
        m_SkinListFile.ReadString(m_strSkinName);
    } catch (CException* e) {
        e->Delete();
        m_strSkinName.Empty();
        return false;
    }
    return true;
}

void CDownLoadMission::LoadSkinImages(bool bDestroyFirst) {
    // "skins//cancle//" is the folder name that skins are shipped with: keep its spelling.
    CString strCancel = CString("skins//cancle//") + m_strSkinName + ".bmp";
    m_btCancel1.SetButtonImage(strCancel, false);
    m_btCancel2.SetButtonImage(strCancel, false);
    m_btClose.SetButtonImage(CString("skins//close//") + m_strSkinName + ".bmp", false);
    m_btMin.SetButtonImage(CString("skins//min//") + m_strSkinName + ".bmp", false);
    if (bDestroyFirst) m_ImageBack.DestroyImage();
    m_ImageBack.LoadImage(CString("skins//pifu//") + m_strSkinName + ".png");
}

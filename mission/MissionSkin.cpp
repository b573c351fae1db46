// The window's skin: the list file names the skin, and the images of the buttons and the
// background are found under "skins//" by that name.
#include "mission/DownLoadMission.h"

namespace {
constexpr const char* kSkinListFile = "img/DefaultSkins.ini";
}  // namespace

void CDownLoadMission::ReloadSkin() { LoadSkin(true); }

// A skin that cannot be loaded leaves the images as they are: a failure here must not escape
// into the lobby.
void CDownLoadMission::LoadSkin(bool bDestroyFirst) {
    try {
        ReadSkinName();
        LoadSkinImages(bDestroyFirst);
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

/*
 * Sets up what the installation step looks up before the window exists, so that no tick can run
 * without it: a fresh registry file, the install directory that Path names and the lobby's main
 * window. TearDown cancels the transfers while the mission window can still take the command, and
 * only then drops the lobby's window and leaves the rest to the base.
 */
#include "mission_install_fixture.h"

#include <cstring>
#include <filesystem>

namespace qeltest {
void MissionInstallTest::SetUp() {
    MissionTest::SetUp();
    // Values written by an earlier test must not be seen here; a missing file is no error.
    std::filesystem::remove(RegistryFile());
    m_installDir = (m_dir->path() / "lobby").string();
    std::filesystem::create_directories(m_installDir + "/Download");
    SetRegistryText(kGamePlaza, "Path", m_installDir);
    m_pLobby = std::make_unique<LobbyMainWindow>();
    MakeWindow();
}

void MissionInstallTest::TearDown() {
    if (m_pMission && m_pMission->GetSafeHwnd()) m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    m_pLobby.reset();
    MissionTest::TearDown();
}

tagDownLoadRequest MissionInstallTest::Request(const std::string& url, WORD wKindID, BYTE cbHoldOnFailure) const {
    tagDownLoadRequest request{};
    request.cbHoldOnFailure = cbHoldOnFailure;
    std::strcpy(request.szTitle, "Game");
    std::strcpy(request.szPackageFile, "game.zip");
    std::snprintf(request.szSavePath, sizeof(request.szSavePath), "%s", m_dir->path().c_str());
    std::snprintf(request.szDownLoadUrl, sizeof(request.szDownLoadUrl), "%s", url.c_str());
    request.wKindID = wKindID;
    return request;
}
}  // namespace qeltest

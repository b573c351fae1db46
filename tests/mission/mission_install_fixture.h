// A mission window whose ticks run the real installation step: the registry file of the
// install tests, the lobby's install directory that Path names, and the lobby's main window
// collecting WM_DOWNLOAD_FINISH.
#pragma once

#include <memory>
#include <string>

#include "../install/install_fixture.h"
#include "mission_fixture.h"

namespace qeltest {
class MissionInstallTest : public MissionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A request for the package file at url, saved below the test's directory.
    tagDownLoadRequest Request(const std::string& url, WORD wKindID, BYTE cbHoldOnFailure = 0) const;
    bool SlotBusy() const { return ControlVisible(10010); }

    std::string m_installDir;
    std::unique_ptr<LobbyMainWindow> m_pLobby;
};
}  // namespace qeltest

/*
 * Brings the host up in the order skin directory, main window, module, service, each step needing
 * the one before to succeed, and takes it down in reverse.
 */
#include "lobby/LobbyHost.h"

#include <unistd.h>

#include "lobby/ProgramDirs.h"

namespace lobby {

CLobbyHost::~CLobbyHost() {
    // Released before Unload, because the service's code lives in the module. The null test covers
    // a Start that failed early.
    if (m_pService) m_pService->Release();
    m_pService = nullptr;
    m_Module.Unload();
    m_App.DestroyMainWindow();
}

bool CLobbyHost::Start(std::string& error) {
    std::string skin = SkinDirectory();
    if (skin.empty() || chdir(skin.c_str()) != 0) {
        error = "the default skin (img/DefaultSkins.ini) is in no data directory of this program";
        return false;
    }
    if (!m_App.MakeMainWindow()) {
        error = "cannot make the main window";
        return false;
    }
    if (!m_Module.Load(error)) return false;
    m_pService = m_Module.CreateService();
    if (!m_pService) {
        error = "the module refused IID_IDownLoadService at its version";
        return false;
    }
    return true;
}

}  // namespace lobby

// The host as a lobby is one: its application object and hidden main window, the module
// loaded with dlopen, one download service. Start changes into the default skin's directory
// first, because the module's window reads its skin relative to the current directory, so
// every path from the command line must be absolute by then. UI thread; the destructor ends
// the service, unloads the module (which stops any transfer) and destroys the main window.
#pragma once

#include <string>

#include "lobby/LobbyApp.h"
#include "lobby/ModuleLoader.h"

namespace lobby {

class CLobbyHost {
public:
    CLobbyHost() = default;
    ~CLobbyHost();
    CLobbyHost(const CLobbyHost&) = delete;
    CLobbyHost& operator=(const CLobbyHost&) = delete;

    // False with a reason on stderr's behalf when the skin, the module or the service fails.
    bool Start(std::string& error);

    IDownLoadService& Service() { return *m_pService; }
    CLobbyMainWnd& MainWindow() { return m_App.MainWindow(); }

private:
    CLobbyApp m_App;
    CModuleLoader m_Module;
    IDownLoadService* m_pService{nullptr};
};

}  // namespace lobby

// The lobby's side of an update or installer request, as a program of its own, because those
// branches end the process: it serves FILE on a local HTTP server, admits one request for it
// into a mission window (SAVE_DIR, PACKAGE_NAME, cbUpdate UPDATE, wKindID KIND) and pumps
// messages. The module ends the process with exit code 0; when the step returns instead, the
// program prints what the sink was told and exits with 3 ("still running"); 2 when nothing
// happened within 20 seconds.
//   install_helper FILE SAVE_DIR PACKAGE_NAME UPDATE KIND
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "afx/winthread.h"
#include "mission/DownLoadMission.h"
#include "res/resource.h"
#include "service/ModuleEntry.h"
#include "support/temp_dir.h"
#include "support/http_server.h"
#include "win32/windows.h"

namespace {
struct PrintingSink : IDownLoadMissionSink {
    void OnMissionFinish(int32_t nResult, CDownLoadMission*) override {
        std::printf("sink %d\n", nResult);
        std::fflush(stdout);
        results.push_back(nResult);
    }
    std::vector<int32_t> results;
};

void PumpUntilTold(const PrintingSink& sink, int timeoutMs) {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (sink.results.empty() && std::chrono::steady_clock::now() < deadline) {
        MSG msg;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            Sleep(2);
            continue;
        }
        if (!AfxPreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
}
}  // namespace

int main(int argc, char** argv) {
    if (argc != 6 || !IsModuleRegistered()) return 64;
    CWinApp app("QelLobby");
    CWnd lobby;
    if (!lobby.CreateEx(0, "STATIC", "lobby", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr)) return 65;
    app.m_pMainWnd = &lobby;

    // Left to the end of the process: the module may end it from inside the pump.
    auto* server = new qeltest::HttpServer();
    server->Serve("/file", qeltest::HttpReply::Body(qeltest::ReadFileBytes(argv[1])));
    PrintingSink sink;
    auto* mission = new CDownLoadMission(&sink);
    mission->Create(IDD_DOWNLOAD_MISSION, &lobby);
    mission->ShowWindow(SW_SHOW);

    tagDownLoadRequest request{};
    std::strcpy(request.szTitle, "Lobby");
    std::snprintf(request.szSavePath, sizeof(request.szSavePath), "%s", argv[2]);
    std::snprintf(request.szPackageFile, sizeof(request.szPackageFile), "%s", argv[3]);
    std::snprintf(request.szDownLoadUrl, sizeof(request.szDownLoadUrl), "%s", server->Url("/file").c_str());
    request.cbUpdate = static_cast<BYTE>(std::atoi(argv[4]));
    request.wKindID = static_cast<WORD>(std::atoi(argv[5]));
    mission->StartDownLoad(0, 0, &request);

    PumpUntilTold(sink, 20000);
    if (sink.results.empty()) return 2;
    std::printf("still running, slot %s\n", IsWindowVisible(mission->GetSafeHwnd()) ? "busy" : "released");
    std::fflush(stdout);
    mission->DestroyWindow();
    delete mission;
    delete server;
    return 3;
}

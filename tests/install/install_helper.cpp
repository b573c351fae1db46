// The lobby's side of an update or installer request, as a program of its own, because those
// branches end the process: it puts FILE where the transfer would have left it
// (SAVE_DIR\PACKAGE_NAME, moved there from its ".DTM" as the worker does), then concludes a finished transfer of that request (cbUpdate
// UPDATE, wKindID KIND) through a window that prints each call. The module ends the process
// with exit code 0; when the step returns instead, the program prints "still running" and
// exits with 3.
//   install_helper FILE SAVE_DIR PACKAGE_NAME UPDATE KIND
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "install/ConcludeDownLoad.h"
#include "support/temp_dir.h"

namespace {
// As the worker records it, from the file it wrote.
tagFileIdentity IdentityOf(const std::string& path) {
    tagFileIdentity identity {};
    HANDLE file = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return identity;
    QueryFileIdentity(file, identity);
    CloseHandle(file);
    return identity;
}

struct PrintingWindow : IInstallWindow {
    void ReleaseDownLoad(const tagDownLoadRequest* pDownLoadRequest) override { Print("release", pDownLoadRequest->wKindID); }
    void SetNotice(const char*) override { Print("notice", 0); }
    void ReportMissionFinish(int32_t nResult) override { Print("report", nResult); }
    void KillMissionTimers() override { Print("timers", 0); }
    void ShowMessageBox(const char* pszText) override {
        std::printf("box %s\n", pszText);
        std::fflush(stdout);
    }
    static void Print(const char* call, int value) {
        std::printf("%s %d\n", call, value);
        std::fflush(stdout);
    }
};
}  // namespace

int main(int argc, char** argv) {
    if (argc != 6) return 64;
    tagDownLoadRequest request{};
    std::strcpy(request.szTitle, "Lobby");
    std::snprintf(request.szSavePath, sizeof(request.szSavePath), "%s", argv[2]);
    std::snprintf(request.szPackageFile, sizeof(request.szPackageFile), "%s", argv[3]);
    request.cbUpdate = static_cast<BYTE>(std::atoi(argv[4]));
    request.wKindID = static_cast<WORD>(std::atoi(argv[5]));
    std::string target = std::string(argv[2]) + "/" + argv[3];
    // The identity is the worker's: of the file it wrote, taken before the move.
    qeltest::WriteFileBytes(target + ".DTM", qeltest::ReadFileBytes(argv[1]));
    tagFileIdentity identity = IdentityOf(target + ".DTM");
    std::filesystem::rename(target + ".DTM", target);

    PrintingWindow window;
    tagDownLoadStatus status{};
    status.nStatus = DownLoadStatus_Finished;
    std::string targetFile = std::string(argv[2]) + "\\" + argv[3];
    ConcludeDownLoad(window, &request, &status, {targetFile.c_str(), &identity});
    std::printf("still running\n");
    std::fflush(stdout);
    return 3;
}

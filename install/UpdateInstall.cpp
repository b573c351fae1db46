// The lobby update branch: the update package named by szFileName in the lobby's "Download"
// directory is extracted into the install directory when it is the file this transfer
// downloaded (opened once, read through that handle), its update day recorded, and the user
// told to log in again as the process ends. An update that wrote nothing fails like a game
// package, and the process goes on; one that wrote only part of its entries is not recorded,
// so the restarted lobby offers it again.
#include <cstdlib>

#include "install/InstallBranches.h"
#include "install/InstallTexts.h"
#include "install/LobbyPaths.h"
#include "install/RegistryKey.h"
#include "install/SameFile.h"
#include "package/ExtractPackage.h"
#include "shared/RegistryKeyNames.h"
#include "win32/windows.h"

namespace {
bool ReadUpdatePaths(char (&szInstallDir)[MAX_PATH], char (&szPackagePath)[MAX_PATH], CRegistryKey& UpdataInfoKey) {
    char szFileName[MAX_PATH] = {};
    if (!ReadInstallDir(szInstallDir)) return false;
    UpdataInfoKey.Open(HKEY_CURRENT_USER, kUpdataInfoKey, KEY_READ);
    return UpdataInfoKey.QueryText("szFileName", szFileName) &&
           ComposeDownloadPath(szPackagePath, szInstallDir, szFileName);
}

// dwUpdataDay takes dwUpdataDayTemp's value when that holds exactly 4 bytes; otherwise
// nothing is written. When the key cannot be re-opened for writing, the read-only key stays
// held and the write fails.
void RecordUpdateDay(CRegistryKey& UpdataInfoKey) {
    UpdataInfoKey.Open(HKEY_CURRENT_USER, kUpdataInfoKey, KEY_READ | KEY_WRITE);
    DWORD dwUpdataDay = 0;
    if (UpdataInfoKey.QueryDword("dwUpdataDayTemp", dwUpdataDay)) UpdataInfoKey.SetDword("dwUpdataDay", dwUpdataDay);
}

// Stops both timers, tells the user to log in again and ends the process.
[[noreturn]] void FinishUpdate(IInstallWindow& InstallWindow) {
    InstallWindow.KillMissionTimers();
    InstallWindow.ShowMessageBox(kUpdateFinishedText);
    PostQuitMessage(-1);
    exit(0);
}
}  // namespace

void InstallLobbyUpdate(IInstallWindow& InstallWindow, const tagDownLoadRequest* pDownLoadRequest,
                        const tagDownLoadedFile& DownLoadedFile) {
    char szInstallDir[MAX_PATH] = {};
    char szPackagePath[MAX_PATH] = {};
    CRegistryKey UpdataInfoKey;
    if (!ReadUpdatePaths(szInstallDir, szPackagePath, UpdataInfoKey)) {
        FailInstallation(InstallWindow, pDownLoadRequest, nullptr,
                         "the update's install directory or file name cannot be read from the registry");
        return;
    }
    const char* pszCause = nullptr;
    HANDLE hPackage = OpenDownLoadedFile(szPackagePath, DownLoadedFile.pIdentity, &pszCause);
    if (hPackage == INVALID_HANDLE_VALUE) {
        FailInstallation(InstallWindow, pDownLoadRequest, pszCause, DownLoadedFileCause(szPackagePath, pszCause).c_str());
        return;
    }
    tagPackageOutcome outcome = ExtractPackageFile(hPackage, szInstallDir);
    if (!outcome.Whole() && outcome.NothingWritten()) {
        FailInstallation(InstallWindow, pDownLoadRequest, nullptr, outcome.strCause.c_str());
        return;
    }
    if (outcome.Whole()) RecordUpdateDay(UpdataInfoKey);
    UpdataInfoKey.Close();
    FinishUpdate(InstallWindow);
}


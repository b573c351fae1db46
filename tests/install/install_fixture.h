// What the installation step reads and writes, for its tests: a registry file of the test's
// own (QEL_REGISTRY, emptied for every test), the lobby's install directory that Path names, a
// framework thread object whose main window collects posted messages, zip packages, and a
// window that records what the step did to it.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "afx/winthread.h"
#include "afx/wnd.h"
#include "install/ConcludeDownLoad.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace qeltest {
// The identity that the worker records for the file at path (all zero when there is none), as
// it stands now: a test that stands in for the worker takes it from the file it put there.
tagFileIdentity IdentityOf(const std::string& path);

// Sets QEL_REGISTRY to a file of this process before any test starts a thread.
void UseOwnRegistryFile();
// The registry file that UseOwnRegistryFile chose.
std::string RegistryFile();

void SetRegistryText(const char* key, const char* name, const std::string& text, DWORD type = 1 /* REG_SZ */);
void SetRegistryBytes(const char* key, const char* name, DWORD type, const std::string& bytes);
// The value's bytes, or nothing when it is missing.
bool GetRegistryBytes(const char* key, const char* name, std::string& bytes);

extern const char* const kGamePlaza;  // Software\qelGame\GamePlaza
extern const char* const kUpdataInfo; // Software\qelGame\UpdataInfo

// The window as the step sees it: each call as a line ("release 7", "notice TEXT",
// "report 3", "timers", "box TEXT"), in order. The box stands where the process would end:
// it raises, so that an update concluded in the test process cannot end it.
struct FakeInstallWindow : IInstallWindow {
    struct ProcessWouldEnd : std::runtime_error {
        ProcessWouldEnd() : std::runtime_error("the update's box: the process would end here") {}
    };

    void ReleaseDownLoad(const tagDownLoadRequest* pDownLoadRequest) override;
    void SetNotice(const char* pszNotice) override;
    void ReportMissionFinish(int32_t nResult) override;
    void KillMissionTimers() override;
    void ShowMessageBox(const char* pszText) override;

    std::vector<std::string> calls;
    bool bReportRaises { false };  // the report raises after it is recorded, as a faulty sink could
};

// The lobby's main window on this thread's framework thread object, for as long as it lives.
class LobbyMainWindow {
public:
    LobbyMainWindow();
    ~LobbyMainWindow();
    // The WM_DOWNLOAD_FINISH messages waiting in its queue (their wParams).
    std::vector<WPARAM> TakeFinishMessages();
    HWND Handle() { return m_window.GetSafeHwnd(); }

private:
    CWinThread* m_pOwnThread { nullptr };
    CWnd* m_pPreviousMainWnd { nullptr };
    CWnd m_window;
};

class InstallTest : public ::testing::Test {
protected:
    void SetUp() override;

    // A request in the state the slot's copy has when the step is called.
    static tagDownLoadRequest Request(WORD wKindID);
    // The target's identity is the file at targetFile now, unless one is given.
    void Conclude(const tagDownLoadRequest& request, int32_t nStatus, const std::string& targetFile = "",
                  const tagFileIdentity* pIdentity = nullptr);
    // A package at path holding the entries.
    std::string Package(const std::string& name, const std::vector<ZipEntry>& entries);

    TempDir m_dir;
    std::string m_installDir;  // the lobby's install directory, named by Path
    FakeInstallWindow m_window;
    LobbyMainWindow m_lobby;
};
}  // namespace qeltest

// The mission window of the mission tests, plus what the installation step reads and writes:
// a registry file of the test's own (QEL_REGISTRY, emptied for every test), the lobby's
// install directory, a framework thread object whose main window collects posted messages,
// and zip packages.
#pragma once

#include <string>
#include <vector>

#include "../mission/mission_fixture.h"
#include "afx/winthread.h"
#include "support/zip_builder.h"

namespace qeltest {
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

class InstallTest : public MissionTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // A request held in the first slot, whose own ticks change nothing (its transfer fails at
    // once and it is held); the test then calls ConcludeDownLoad with a snapshot of its choice.
    tagDownLoadRequest AdmitHeld(WORD wKindID);
    void Conclude(const tagDownLoadRequest& request, int32_t nStatus, const std::string& targetFile = "");
    bool SlotBusy() const { return ControlVisible(10010); }
    // The WM_DOWNLOAD_FINISH messages waiting in the main window's queue (their wParams).
    std::vector<WPARAM> TakeFinishMessages();
    // A package at path holding the entries.
    std::string Package(const std::string& name, const std::vector<ZipEntry>& entries);

    std::string m_installDir;  // the lobby's install directory, named by Path
    CWinThread* m_pOwnThread{nullptr};
    CWnd* m_pPreviousMainWnd{nullptr};
    CWnd m_lobbyWindow;
};
}  // namespace qeltest

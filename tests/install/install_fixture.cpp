#include "install_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "interface/IDownLoadService.h"
#include "win32/registry.h"

namespace qeltest {
const char* const kGamePlaza = "Software\\qelGame\\GamePlaza";
const char* const kUpdataInfo = "Software\\qelGame\\UpdataInfo";

namespace {
std::string& RegistryPath() {
    static std::string path;
    return path;
}

// Before main: no test thread runs yet, so setenv is safe. The directory goes with the program.
struct RegistryEnvironment {
    RegistryEnvironment() { UseOwnRegistryFile(); }
    ~RegistryEnvironment() {
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(RegistryPath()).parent_path(), ec);
    }
} g_registryEnvironment;
}  // namespace

void UseOwnRegistryFile() {
    if (!RegistryPath().empty()) return;
    std::string dir = (std::filesystem::temp_directory_path() / "qel-registry-XXXXXX").string();
    if (mkdtemp(dir.data()) == nullptr) std::abort();
    RegistryPath() = dir + "/registry.reg";
    setenv("QEL_REGISTRY", RegistryPath().c_str(), 1);
}

std::string RegistryFile() { return RegistryPath(); }

void SetRegistryBytes(const char* key, const char* name, DWORD type, const std::string& bytes) {
    HKEY hKey = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(hKey, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
}

void SetRegistryText(const char* key, const char* name, const std::string& text, DWORD type) {
    SetRegistryBytes(key, name, type, std::string(text.c_str(), text.size() + 1));
}

bool GetRegistryBytes(const char* key, const char* name, std::string& bytes) {
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
    char data[1024];
    DWORD size = sizeof(data);
    DWORD type = 0;
    bool found = RegQueryValueExA(hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
    RegCloseKey(hKey);
    if (found) bytes.assign(data, size);
    return found;
}

void InstallTest::SetUp() {
    MissionTest::SetUp();
    std::filesystem::remove(RegistryFile());
    m_installDir = (m_dir->path() / "lobby").string();
    std::filesystem::create_directories(m_installDir + "/Download");
    SetRegistryText(kGamePlaza, "Path", m_installDir);

    if (AfxGetThread() == nullptr) m_pOwnThread = new CWinThread();
    m_pPreviousMainWnd = AfxGetThread()->m_pMainWnd;
    ASSERT_TRUE(m_lobbyWindow.CreateEx(0, "STATIC", "lobby", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    AfxGetThread()->m_pMainWnd = &m_lobbyWindow;
    MakeWindow();
}

void InstallTest::TearDown() {
    if (m_pMission && m_pMission->GetSafeHwnd()) m_pMission->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, 0), 0);
    AfxGetThread()->m_pMainWnd = m_pPreviousMainWnd;
    m_lobbyWindow.DestroyWindow();
    delete m_pOwnThread;
    m_pOwnThread = nullptr;
    MissionTest::TearDown();
}

tagDownLoadRequest InstallTest::AdmitHeld(WORD wKindID) {
    tagDownLoadRequest request{};
    request.cbHoldOnFailure = 1;
    std::strcpy(request.szTitle, "Game");
    std::strcpy(request.szPackageFile, "game.zip");
    std::strcpy(request.szSavePath, m_dir->path().c_str());
    std::strcpy(request.szDownLoadUrl, "http://127.0.0.1:1/game.zip");
    request.wKindID = wKindID;
    m_pMission->StartDownLoad(0, 0, &request);
    return request;
}

void InstallTest::Conclude(const tagDownLoadRequest& request, int32_t nStatus, const std::string& targetFile) {
    tagDownLoadStatus status{};
    status.nStatus = nStatus;
    m_pMission->ConcludeDownLoad(&request, &status, targetFile.c_str());
}

std::vector<WPARAM> InstallTest::TakeFinishMessages() {
    std::vector<WPARAM> wParams;
    MSG msg;
    while (PeekMessageA(&msg, m_lobbyWindow.GetSafeHwnd(), WM_DOWNLOAD_FINISH, WM_DOWNLOAD_FINISH, PM_REMOVE)) {
        EXPECT_EQ(msg.lParam, 0);
        wParams.push_back(msg.wParam);
    }
    return wParams;
}

std::string InstallTest::Package(const std::string& name, const std::vector<ZipEntry>& entries) {
    std::string path = *m_dir / name;
    EXPECT_TRUE(WriteZip(path, entries));
    return path;
}
}  // namespace qeltest

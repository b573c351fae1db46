#include "install_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "interface/IDownLoadService.h"
#include "win32/registry.h"
#include "win32/windows.h"

namespace qeltest {
const char* const kGamePlaza = "Software\\qelGame\\GamePlaza";
const char* const kUpdataInfo = "Software\\qelGame\\UpdataInfo";

namespace {
// Being created inside g_registryEnvironment's constructor, the string outlives that object, so
// its destructor can still read the path.
std::string& RegistryPath() {
    static std::string path;
    return path;
}

// Before main: no test thread runs yet, so setenv is safe. The directory goes with the program.
struct RegistryEnvironment {
    RegistryEnvironment() { UseOwnRegistryFile(); }
    ~RegistryEnvironment() {
        // With an error_code the removal reports failure without throwing, which a destructor must
        // not do.
        std::error_code ec;
        std::filesystem::remove_all(std::filesystem::path(RegistryPath()).parent_path(), ec);
    }
} g_registryEnvironment;
}  // namespace

void UseOwnRegistryFile() {
    // A second call keeps the first file, so values already written stay reachable.
    if (!RegistryPath().empty()) return;
    std::string dir = (std::filesystem::temp_directory_path() / "qel-registry-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, so dir holds the real directory name afterwards.
    if (mkdtemp(dir.data()) == nullptr) std::abort();
    RegistryPath() = dir + "/registry.reg";
    setenv("QEL_REGISTRY", RegistryPath().c_str(), 1);
}

std::string RegistryFile() { return RegistryPath(); }

void SetRegistryBytes(const char* key, const char* name, DWORD type, const std::string& bytes) {
    HKEY hKey = nullptr;
    // A failed ASSERT returns from this helper only; the calling test goes on.
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &hKey, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExA(hKey, name, 0, type, reinterpret_cast<const BYTE*>(bytes.data()),
                             static_cast<DWORD>(bytes.size())),
              ERROR_SUCCESS);
    RegCloseKey(hKey);
}

void SetRegistryText(const char* key, const char* name, const std::string& text, DWORD type) {
    // The terminating zero is stored too: "777" becomes 4 bytes, and an empty text 1 byte.
    SetRegistryBytes(key, name, type, std::string(text.c_str(), text.size() + 1));
}

bool GetRegistryBytes(const char* key, const char* name, std::string& bytes) {
    HKEY hKey = nullptr;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, key, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return false;
    char data[1024];
    // Goes in as the buffer's capacity and comes back as the stored length; a value over 1024
    // bytes fails the query and leaves bytes untouched.
    DWORD size = sizeof(data);
    DWORD type = 0;
    bool found = RegQueryValueExA(hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size) == ERROR_SUCCESS;
    RegCloseKey(hKey);
    if (found) bytes.assign(data, size);
    return found;
}

void FakeInstallWindow::ReleaseDownLoad(const tagDownLoadRequest* pDownLoadRequest) {
    calls.push_back("release " + std::to_string(pDownLoadRequest->wKindID));
}

void FakeInstallWindow::SetNotice(const char* pszNotice) { calls.push_back(std::string("notice ") + pszNotice); }

void FakeInstallWindow::ReportMissionFinish(int32_t nResult) {
    calls.push_back("report " + std::to_string(nResult));
    if (bReportRaises) throw std::runtime_error("the sink failed");
}

void FakeInstallWindow::KillMissionTimers() { calls.push_back("timers"); }

void FakeInstallWindow::ShowMessageBox(const char* pszText) {
    calls.push_back(std::string("box ") + pszText);
    throw ProcessWouldEnd();
}

LobbyMainWindow::LobbyMainWindow() {
    // Must come first, since the lines below dereference AfxGetThread().
    if (AfxGetThread() == nullptr) m_pOwnThread = new CWinThread();
    m_pPreviousMainWnd = AfxGetThread()->m_pMainWnd;
    EXPECT_TRUE(m_window.CreateEx(0, "STATIC", "lobby", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    AfxGetThread()->m_pMainWnd = &m_window;
}

LobbyMainWindow::~LobbyMainWindow() {
    // The old main window goes back while the thread object still exists; deleting m_pOwnThread
    // does nothing if the thread had one already.
    AfxGetThread()->m_pMainWnd = m_pPreviousMainWnd;
    m_window.DestroyWindow();
    delete m_pOwnThread;
}

std::vector<WPARAM> LobbyMainWindow::TakeFinishMessages() {
    std::vector<WPARAM> wParams;
    MSG msg;
    // Equal bounds leave other posted messages queued, and PM_REMOVE means a second call returns
    // only what arrived since.
    while (PeekMessageA(&msg, m_window.GetSafeHwnd(), WM_DOWNLOAD_FINISH, WM_DOWNLOAD_FINISH, PM_REMOVE)) {
        EXPECT_EQ(msg.lParam, 0);
        wParams.push_back(msg.wParam);
    }
    return wParams;
}

void InstallTest::SetUp() {
    std::filesystem::remove(RegistryFile());
    m_installDir = (m_dir.path() / "lobby").string();
    std::filesystem::create_directories(m_installDir + "/Download");
    SetRegistryText(kGamePlaza, "Path", m_installDir);
}

tagDownLoadRequest InstallTest::Request(WORD wKindID) {
    // Zeroed flags make this a plain game package request, neither an update nor held on failure.
    tagDownLoadRequest request{};
    std::strcpy(request.szTitle, "Game");
    std::strcpy(request.szPackageFile, "game.zip");
    std::strcpy(request.szDownLoadUrl, "http://127.0.0.1:1/game.zip");
    request.wKindID = wKindID;
    return request;
}

tagFileIdentity IdentityOf(const std::string& path) {
    tagFileIdentity identity {};
    HANDLE file = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) return identity;
    QueryFileIdentity(file, identity);
    CloseHandle(file);
    return identity;
}

void InstallTest::Conclude(const tagDownLoadRequest& request, int32_t nStatus, const std::string& targetFile,
                           const tagFileIdentity* pIdentity) {
    tagDownLoadStatus status{};
    status.nStatus = nStatus;
    tagFileIdentity identity = pIdentity != nullptr ? *pIdentity : IdentityOf(targetFile);
    ConcludeDownLoad(m_window, &request, &status, {targetFile.c_str(), &identity});
}

std::string InstallTest::Package(const std::string& name, const std::vector<ZipEntry>& entries) {
    // The name may lead into subdirectories that exist, as "lobby/Download/update.zip" does after
    // SetUp.
    std::string path = m_dir / name;
    EXPECT_TRUE(WriteZip(path, entries));
    return path;
}
}  // namespace qeltest

// The soak: many requests through one service and its one window, as a lobby makes them, both
// slots busy at once, in a mix of every way a request ends: installed, failed, cancelled,
// dropped (a third while two run), and held on failure then cancelled. Afterwards the
// process's threads and open files are back where they were after a warm-up and its resident
// memory within a margin of it; nothing is left in the save directory but the packages, and
// every installed file is whole.
// QEL_SOAK_REQUESTS sets the number of requests (200 in CI; scripts/soak.sh runs 1000).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "afx/winthread.h"
#include "faults/fault_fixture.h"
#include "faults/process_figures.h"
#include "interface/IDownLoadService.h"
#include "mission/DownLoadMission.h"
#include "mission/MissionRegistry.h"
#include "res/resource.h"
#include "service/ModuleEntry.h"
#include "support/http_server.h"
#include "support/message_pump.h"
#include "support/sanitizers.h"
#include "support/tasks.h"
#include "support/wait.h"
#include "support/zip_builder.h"
#include "win32/windows.h"

namespace {
using namespace qeltest;
namespace fs = std::filesystem;

const char* const kGamePlaza = "Software\\qelGame\\GamePlaza";
constexpr Milliseconds kRoundWatchdog { 20000 };
// Resident memory may grow by allocator caches and fragmentation, never by a lost object per
// request: 1000 requests that each kept a 912-byte record and a worker would show far more.
constexpr long kMemoryMarginKiB = 8 * 1024;

// Before main, while no thread runs: the registry file of this process.
struct OwnRegistry {
    OwnRegistry() {
        std::string dir = (fs::temp_directory_path() / "qel-soak-registry-XXXXXX").string();
        if (mkdtemp(dir.data()) == nullptr) std::abort();
        path = dir + "/registry.reg";
        setenv("QEL_REGISTRY", path.c_str(), 1);
    }
    ~OwnRegistry() {
        std::error_code ec;
        fs::remove_all(fs::path(path).parent_path(), ec);
    }
    std::string path;
} g_registry;

// The lobby's main window: records the kind of every WM_DOWNLOAD_FINISH it receives.
std::vector<WPARAM> g_finished;

LRESULT CALLBACK LobbyWindowProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DOWNLOAD_FINISH) g_finished.push_back(wParam);
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

struct Tally {
    int requests { 0 };
    int installed { 0 };
    int failed { 0 };
    int cancelled { 0 };
    int dropped { 0 };
    int held { 0 };
};

class Soak : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IsModuleRegistered());
        fs::copy(fs::path(QEL_TEST_SOURCE_DIR) / "res/skin/img", m_dir.path() / "img", fs::copy_options::recursive);
        fs::copy(fs::path(QEL_TEST_SOURCE_DIR) / "res/skin/skins", m_dir.path() / "skins", fs::copy_options::recursive);
        m_previous = fs::current_path();
        fs::current_path(m_dir.path());
        fs::create_directories(m_install);
        fs::create_directories(m_save);
        SetInstallPath();
        ServeReplies();
        MakeLobbyWindow();
        m_service = static_cast<IDownLoadService*>(CreateDownLoadServiceQel(IID_IDownLoadService, VER_IDownLoadService));
        ASSERT_NE(m_service, nullptr);
    }
    void TearDown() override {
        if (m_service != nullptr) m_service->Release();
        EndAllMissions();
        m_server.ReleaseStalls();
        if (AfxGetThread() != nullptr) AfxGetThread()->m_pMainWnd = nullptr;
        m_lobbyWnd.Detach();
        if (m_hLobby != nullptr) DestroyWindow(m_hLobby);
        delete m_pOwnThread;
        fs::current_path(m_previous);
    }

    void SetInstallPath() {
        HKEY hKey = nullptr;
        ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, kGamePlaza, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &hKey, nullptr),
                  ERROR_SUCCESS);
        ASSERT_EQ(RegSetValueExA(hKey, "Path", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_install.c_str()),
                                 static_cast<DWORD>(m_install.size() + 1)),
                  ERROR_SUCCESS);
        RegCloseKey(hKey);
    }
    std::string ZipBytes(const std::vector<ZipEntry>& entries) {
        std::string path = m_dir / "built.zip";
        EXPECT_TRUE(WriteZip(path, entries));
        std::string bytes = ReadFileBytes(path);
        fs::remove(path);
        return bytes;
    }
    // Two packages, a missing one, a slow one (cancelled while it waits) and one never asked.
    void ServeReplies() {
        m_gameA = { FileEntry("alpha/game.bin", PatternBytes(0, 120000)), FileEntry("alpha/rules.txt", "alpha rules") };
        m_gameB = { FileEntry("beta/game.bin", PatternBytes(3, 90000)), FileEntry("beta/rules.txt", "beta rules") };
        m_server.Serve("/alpha.zip", HttpReply::Body(ZipBytes(m_gameA)));
        m_server.Serve("/beta.zip", HttpReply::Body(ZipBytes(m_gameB)));
        HttpReply missing = HttpReply::Body("no such package here, none at all");
        missing.status = 404;
        m_server.Serve("/missing.zip", missing);
        HttpReply slow = HttpReply::Generated(4 << 20);
        slow.slowFirstBytes = 8192;
        slow.slowDelayMs = 1500;
        m_server.Serve("/slow.zip", slow);
        m_server.Serve("/dropped.zip", HttpReply::Generated(10000));
    }
    void MakeLobbyWindow() {
        if (AfxGetThread() == nullptr) m_pOwnThread = new CWinThread();
        WNDCLASSA lobbyClass {};
        lobbyClass.lpfnWndProc = LobbyWindowProc;
        lobbyClass.lpszClassName = "QelSoakLobby";
        RegisterClassA(&lobbyClass);
        m_hLobby = CreateWindowExA(0, "QelSoakLobby", "lobby", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(m_hLobby, nullptr);
        ASSERT_TRUE(m_lobbyWnd.Attach(m_hLobby));
        AfxGetThread()->m_pMainWnd = &m_lobbyWnd;
    }

    // Kind ids unique among the requests of a round: a release frees every slot of its kind.
    WORD NextKind() { return static_cast<WORD>(1 + (m_nNextKind++ % 60000)); }
    WORD Add(const std::string& path, const std::string& file, bool hold = false) {
        tagDownLoadRequest request {};
        request.cbHoldOnFailure = hold ? 1 : 0;
        std::strcpy(request.szTitle, "Soak");
        std::snprintf(request.szPackageFile, sizeof(request.szPackageFile), "%s", file.c_str());
        std::snprintf(request.szSavePath, sizeof(request.szSavePath), "%s", m_save.c_str());
        std::snprintf(request.szDownLoadUrl, sizeof(request.szDownLoadUrl), "%s", m_server.Url(path).c_str());
        request.wKindID = NextKind();
        m_service->AddDownLoadRequest(request.wKindID, &request);
        ++m_tally.requests;
        return request.wKindID;
    }

    HWND Mission() const {
        std::vector<CDownLoadMission*> missions = CMissionRegistry::All();
        return missions.empty() ? nullptr : missions.front()->GetSafeHwnd();
    }
    bool SlotBusy(int id) const { return IsWindowVisible(GetDlgItem(Mission(), id)) != FALSE; }
    bool BothFree() const { return !SlotBusy(IDC_CANCEL_1) && !SlotBusy(IDC_CANCEL_2); }
    void ClickCancel(int id) {
        SendMessageA(Mission(), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(Mission(), id)));
    }
    bool Finished(WORD kind) const {
        for (WPARAM finished : g_finished)
            if (finished == kind) return true;
        return false;
    }

    // Two packages installed, one after the other's download or both at once.
    void InstalledAndInstalled() {
        WORD a = Add("/alpha.zip", "alpha.zip"), b = Add("/beta.zip", "beta.zip");
        ASSERT_TRUE(PumpUntil([&] { return Finished(a) && Finished(b) && BothFree(); }, kRoundWatchdog));
        m_tally.installed += 2;
    }
    void InstalledAndFailed() {
        WORD a = Add("/alpha.zip", "alpha.zip");
        Add("/missing.zip", "missing.zip");
        ASSERT_TRUE(PumpUntil([&] { return Finished(a) && BothFree(); }, kRoundWatchdog));
        m_tally.installed += 1;
        m_tally.failed += 1;
    }
    // Both slots wait on the slow server; a third request finds them busy and is dropped.
    void CancelledCancelledAndDropped() {
        int asked = m_server.Requests("/slow.zip");
        Add("/slow.zip", "slow1.zip");
        Add("/slow.zip", "slow2.zip");
        ASSERT_TRUE(PumpUntil([&] { return m_server.Requests("/slow.zip") == asked + 2; }, kRoundWatchdog));
        Add("/dropped.zip", "dropped.zip");
        ClickCancel(IDC_CANCEL_1);
        ClickCancel(IDC_CANCEL_2);
        ASSERT_TRUE(PumpUntil([&] { return BothFree(); }, kRoundWatchdog));
        m_tally.cancelled += 2;
        m_tally.dropped += 1;
    }
    // The held failure stays on show past the tick that releases the other failure, and goes
    // only by its cancel button.
    void HeldThenCancelledAndFailed() {
        Add("/missing.zip", "held.zip", true);
        Add("/missing.zip", "missing.zip");
        ASSERT_TRUE(PumpUntil([&] { return !SlotBusy(IDC_CANCEL_2); }, kRoundWatchdog));
        PumpFor(Milliseconds(350));
        ASSERT_TRUE(SlotBusy(IDC_CANCEL_1)) << "the failure held on show was released";
        ClickCancel(IDC_CANCEL_1);
        ASSERT_TRUE(PumpUntil([&] { return BothFree(); }, kRoundWatchdog));
        m_tally.held += 1;
        m_tally.failed += 1;
    }
    void Round(int index) {
        switch (index % 4) {
        case 0: return InstalledAndFailed();
        case 1: return InstalledAndInstalled();
        case 2: return CancelledCancelledAndDropped();
        default: return HeldThenCancelledAndFailed();
        }
    }
    // Whole cycles of the four rounds, so that every run ends in the same state (the stopped
    // workers that the slots keep until the next admission hold the same files).
    void RunRequests(int count) {
        for (int round = 0; (m_tally.requests < count || round % 4 != 0) && !HasFatalFailure(); ++round) Round(round);
    }

    // The figures once the server has made every reply and the open files have stopped
    // changing. A cancelled slow reply sleeps out its delay, holding its socket, well after
    // the round ends; how much of that sleep is left when the figures are taken depends on
    // how fast the machine ran the rounds, so the figures wait for the reply to end.
    ProcessFigures SettledFigures() {
        EXPECT_TRUE(WaitUntil([&] { return m_server.RepliesInProgress() == 0; })) << "a reply never ended";
        EXPECT_TRUE(WaitUntilSteady([] { return static_cast<uint64_t>(OpenFileCount()); }, Milliseconds(500)));
        return MeasureProcess();
    }
    void ExpectInstalledWhole() {
        for (const auto& game : { m_gameA, m_gameB })
            for (const ZipEntry& entry : game)
                EXPECT_TRUE(ReadFileBytes(m_install + "/" + entry.name) == entry.data) << entry.name;
    }

    TempDir m_dir;
    fs::path m_previous;
    std::string m_install { m_dir / "games" };
    std::string m_save { m_dir / "downloads" };
    HttpServer m_server;
    std::vector<ZipEntry> m_gameA, m_gameB;
    CWinThread* m_pOwnThread { nullptr };
    HWND m_hLobby { nullptr };
    CWnd m_lobbyWnd;
    IDownLoadService* m_service { nullptr };
    int m_nNextKind { 0 };
    Tally m_tally;
};

int SoakRequests() {
    const char* text = std::getenv("QEL_SOAK_REQUESTS");
    int count = text != nullptr ? std::atoi(text) : 0;
    return count > 0 ? count : 200;
}

TEST_F(Soak, RequestsThroughOneServiceAndOneWindowGiveBackWhatTheyTook) {
    // The warm-up makes what lives as long as the window: the window, its skin, fonts, the
    // HTTP library's state, the server's threads.
    RunRequests(1);
    ASSERT_FALSE(HasFatalFailure());
    ProcessFigures before = SettledFigures();
    m_tally = {};
    g_finished.clear();

    int count = SoakRequests();
    RunRequests(count);
    ASSERT_FALSE(HasFatalFailure());
    ThreadCountSettledTo(before.threads);
    ProcessFigures after = SettledFigures();

    std::printf("soak: %d requests: %d installed, %d failed (%d of them held, then cancelled), %d cancelled, %d dropped\n",
                m_tally.requests, m_tally.installed, m_tally.failed, m_tally.held, m_tally.cancelled, m_tally.dropped);
    std::printf("soak: before: %s\nsoak: after:  %s\n", before.Describe().c_str(), after.Describe().c_str());
    RecordProperty("requests", m_tally.requests);
    RecordProperty("before", before.Describe());
    RecordProperty("after", after.Describe());

    EXPECT_EQ(static_cast<int>(g_finished.size()), m_tally.installed);
    EXPECT_EQ(m_server.Requests("/dropped.zip"), 0) << "a dropped request was fetched";
    EXPECT_EQ(CMissionRegistry::All().size(), 1u) << "one service made more than one window";
    EXPECT_EQ(after.threads, before.threads);
    EXPECT_EQ(after.openFiles, before.openFiles);
    // AddressSanitizer keeps freed memory in quarantine, so resident memory says nothing there;
    // its leak check at exit speaks instead.
    if (!kUnderSanitizer) {
        EXPECT_LE(after.residentKiB, before.residentKiB + kMemoryMarginKiB);
    }
    EXPECT_EQ(TemporaryFilesBelow(m_save), std::vector<std::string> {});
    EXPECT_EQ(TemporaryFilesBelow(m_install), std::vector<std::string> {});
    ExpectInstalledWhole();
}
}  // namespace

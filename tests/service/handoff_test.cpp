// The service hands requests to its window: one window per service, shown for each request,
// records that would break the window refused, and the module's detach stopping transfers.

#include <cstring>
#include <filesystem>

#include <gtest/gtest.h>

#include "mission/MissionRegistry.h"
#include "res/resource.h"
#include "interface/IDownLoadService.h"
#include "service/ModuleEntry.h"
#include "support/message_pump.h"
#include "support/tasks.h"
#include "support/temp_dir.h"
#include "support/http_server.h"
#include "win32/window_frame.h"
#include "win32/windows.h"

namespace {
using qeltest::HttpReply;
using qeltest::HttpServer;
using qeltest::PumpUntil;

// Lists the calling thread's top-level windows. A callback without captures is needed here, so the
// vector travels through the LPARAM. Tests compare the size with m_windowsBefore and take back()
// as the service's window.
std::vector<HWND> ThreadWindows() {
    std::vector<HWND> windows;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND hWnd, LPARAM windowsOut) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(windowsOut)->push_back(hWnd);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&windows));
    return windows;
}

// Each test runs with its own temporary directory as the current one, so relative paths and an
// empty save path lead there and not into the source or build tree.
class HandOffTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(IsModuleRegistered());
        m_previous = std::filesystem::current_path();
        std::filesystem::current_path(m_dir.path());
        m_service = static_cast<IDownLoadService*>(CreateDownLoadServiceQel(IID_IDownLoadService, VER_IDownLoadService));
        ASSERT_NE(m_service, nullptr);
        // The base for the window counts: however many windows the thread already has, the service
        // may add one.
        m_windowsBefore = ThreadWindows().size();
    }
    void TearDown() override {
        // The missions end while the server still holds its replies, and only then are the replies
        // let go.
        m_service->Release();
        EndAllMissions();
        m_server.ReleaseStalls();
        std::filesystem::current_path(m_previous);
    }

    // Builds a record from a server path: "/one" gives the package file "one.zip" and the server's
    // URL for "/one". The path needs its leading character, which substr(1) drops. The copies
    // check no length, so the arguments must fit the record's fields.
    tagDownLoadRequest Request(const std::string& path, WORD kind, const std::string& savePath = "") {
        tagDownLoadRequest request{};
        std::strcpy(request.szTitle, "Game");
        std::strcpy(request.szPackageFile, (path.substr(1) + ".zip").c_str());
        std::strcpy(request.szSavePath, savePath.c_str());
        std::strcpy(request.szDownLoadUrl, m_server.Url(path).c_str());
        request.wKindID = kind;
        return request;
    }
    // Serves a reply that stops part-way, which keeps a transfer running for as long as the test
    // needs it.
    void ServeStalled(const std::string& path) {
        HttpReply reply = HttpReply::Generated(1 << 20);
        reply.stallAfter = 8192;
        m_server.Serve(path, reply);
    }
    ::testing::AssertionResult WaitFor(const std::function<bool()>& condition) { return PumpUntil(condition); }

    // Declared before the server, so it is destroyed after it.
    qeltest::TempDir m_dir;
    std::filesystem::path m_previous;
    HttpServer m_server;
    IDownLoadService* m_service{nullptr};
    size_t m_windowsBefore{0};
};

TEST_F(HandOffTest, ANullRecordMakesNoWindow) {
    EXPECT_EQ(m_service->AddDownLoadRequest(0, nullptr), 0);
    EXPECT_EQ(ThreadWindows().size(), m_windowsBefore);
}

TEST_F(HandOffTest, RecordsThatWouldBreakTheWindowAreRefused) {
    tagDownLoadRequest unterminated = Request("/a", 1);
    // Fills the whole array, leaving no terminating zero.
    std::memset(unterminated.szTitle, 'x', sizeof(unterminated.szTitle));
    tagDownLoadRequest freeKind = Request("/a", 0xFFFF);
    // AddDownLoadRequest returns 0 for accepted requests as well, so the refusal shows in the
    // unchanged window count and in the server seeing no request.
    EXPECT_EQ(m_service->AddDownLoadRequest(0, &unterminated), 0);
    EXPECT_EQ(m_service->AddDownLoadRequest(0, &freeKind), 0);
    EXPECT_EQ(ThreadWindows().size(), m_windowsBefore);
    EXPECT_EQ(m_server.Requests("/a"), 0);
}

// A package file that is empty or climbs out of the save path is refused; one in an existing
// subfolder of the save path is taken.
TEST_F(HandOffTest, PackageFilesThatLeaveTheSavePathAreRefused) {
    ServeStalled("/a");
    // Both separators count. "Download/../../x.zip" goes down one folder and up two, so it ends
    // outside the save path, and "a\.." names the save path itself and no file in it.
    for (const char* name : {"", "..", "..\\x.zip", "Download/../../x.zip", "a\\..", "..\\"}) {
        tagDownLoadRequest request = Request("/a", 1, m_dir.path().string());
        std::strcpy(request.szPackageFile, name);
        EXPECT_EQ(m_service->AddDownLoadRequest(0, &request), 0);
        EXPECT_EQ(ThreadWindows().size(), m_windowsBefore) << name;
    }
    // Gives a transfer started by mistake the time to reach the server before its requests are
    // counted.
    qeltest::PumpFor(std::chrono::milliseconds(100));
    EXPECT_EQ(m_server.Requests("/a"), 0);

    // "...zip" is a plain name; a subfolder of the save path that exists is fine.
    std::filesystem::create_directory(m_dir.path() / "Download");
    // The name as the request carries it, and where the temporary file must appear: the backslash
    // becomes a directory separator, and ".DTM" is added to the full name.
    struct Allowed {
        const char* name;
        const char* temporary;
    } allowed[] = {{"Download\\x.zip", "Download/x.zip.DTM"}, {"...zip", "...zip.DTM"}};
    for (const Allowed& a : allowed) {
        std::string path = std::string("/") + a.temporary;
        ServeStalled(path);
        tagDownLoadRequest request = Request(path, 1, m_dir.path().string());
        // Replaces the package file that Request() derived from the server path.
        std::strcpy(request.szPackageFile, a.name);
        m_service->AddDownLoadRequest(0, &request);
        EXPECT_TRUE(WaitFor([&] { return std::filesystem::exists(m_dir.path() / a.temporary); })) << a.name;
        SendMessageA(ThreadWindows().back(), WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED), 0);
    }
}

TEST_F(HandOffTest, OneWindowShownForEveryRequestAndTheThirdDropped) {
    // All replies are held, so the first two transfers are still running when the third request
    // comes.
    for (const char* path : {"/one", "/two", "/three"}) ServeStalled(path);
    tagDownLoadRequest one = Request("/one", 1), two = Request("/two", 2), three = Request("/three", 3);
    EXPECT_EQ(m_service->AddDownLoadRequest(11, &one), 0);
    std::vector<HWND> windows = ThreadWindows();
    ASSERT_EQ(windows.size(), m_windowsBefore + 1);
    HWND window = windows.back();
    EXPECT_TRUE(IsWindowVisible(window));

    EXPECT_EQ(m_service->AddDownLoadRequest(12, &two), 0);
    // Both transfers have reached the server before the third request is made, so it meets a
    // window that is fully occupied.
    ASSERT_TRUE(WaitFor([&] { return m_server.Requests("/one") == 1 && m_server.Requests("/two") == 1; }));
    EXPECT_EQ(m_service->AddDownLoadRequest(13, &three), 0);
    qeltest::PumpFor(std::chrono::milliseconds(400));  // a worker started for it would have asked by now
    EXPECT_EQ(m_server.Requests("/three"), 0);
    EXPECT_EQ(ThreadWindows().size(), m_windowsBefore + 1);
    // The count stays 0 even with two transfers running.
    EXPECT_EQ(m_service->GetDownLoadMissionCount(), 0);

    // Hidden by its close button, the window shows again for the next request.
    SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_CLOSE, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(m_service->AddDownLoadRequest(14, &three), 0);
    EXPECT_TRUE(IsWindowVisible(window));
    // The hidden window was kept and shown again, not replaced by a new one.
    EXPECT_EQ(ThreadWindows().size(), m_windowsBefore + 1);
}

TEST_F(HandOffTest, AnEmptySavePathMeansTheCurrentDirectoryInTheCopyOnly) {
    ServeStalled("/here");
    tagDownLoadRequest request = Request("/here", 5);
    m_service->AddDownLoadRequest(0, &request);
    // The directory is filled in on the service's own copy, and the caller's record keeps its
    // empty path.
    EXPECT_EQ(request.szSavePath[0], 0);
    // SetUp made m_dir the current directory, so the file appears there.
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(m_dir.path() / "here.zip.DTM"); }));
}

// A current directory that does not fit the save path would put the ".DTM" at the root: the
// request is dropped, and the window that was shown for it hides again.
TEST_F(HandOffTest, ACurrentDirectoryTooLongForTheSavePathDropsTheRequest) {
    ServeStalled("/deep");
    // Three names of 100 characters add over 300 to the path, while each one stays within the
    // usual limit of 255 for a single name.
    std::filesystem::path deep = m_dir.path() / std::string(100, 'd') / std::string(100, 'e') / std::string(100, 'f');
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    tagDownLoadRequest request = Request("/deep", 4);
    EXPECT_EQ(m_service->AddDownLoadRequest(0, &request), 0);
    std::vector<HWND> windows = ThreadWindows();
    // The window was made and stays in existence; only its visibility is taken back.
    ASSERT_EQ(windows.size(), m_windowsBefore + 1);
    EXPECT_FALSE(IsWindowVisible(windows.back()));
    qeltest::PumpFor(std::chrono::milliseconds(400));
    EXPECT_EQ(m_server.Requests("/deep"), 0);
    EXPECT_FALSE(std::filesystem::exists("/deep.zip.DTM"));
    std::filesystem::current_path(m_dir.path());
}

// The service's ReloadSkin reaches the window it made: the next paint shows the new skin.
TEST_F(HandOffTest, ReloadSkinReachesTheExistingWindow) {
    ServeStalled("/skin");
    tagDownLoadRequest request = Request("/skin", 4, m_dir.path().string());
    m_service->AddDownLoadRequest(0, &request);
    HWND window = ThreadWindows().back();
    // Forces a paint and reads one pixel of the result. The frame copy starts at the window's
    // corner, not at the client area's, so the point goes to screen coordinates and back. With the
    // window at (300, 200) and a client area inset by (3, 25), the client point (100, 70) is (403,
    // 295) on the screen and (103, 95) in the copy.
    auto pixel = [&] {
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        qel::Surface frame = qel::CopyWindowFrame(window);
        POINT p{100, 70};  // clear of the bars and buttons
        ClientToScreen(window, &p);
        RECT rect;
        GetWindowRect(window, &rect);
        return qel::PixelColor(frame.At(p.x - rect.left, p.y - rect.top));
    };
    // Shows that the pixel is not red beforehand, without which the last check would prove
    // nothing.
    EXPECT_NE(pixel(), RGB(200, 0, 0));
    std::filesystem::create_directories(m_dir.path() / "img");
    std::filesystem::create_directories(m_dir.path() / "skins/pifu");
    qel::Surface red;
    red.Resize(497, 142);
    for (uint32_t& p : red.pixels) p = qel::SurfacePixel(RGB(200, 0, 0));
    ASSERT_TRUE(qel::SaveSurfacePng(red, "skins/pifu/Red.png"));
    // The line "Red" selects skins/pifu/Red.png. Both files are written relative to the current
    // directory, which is m_dir.
    qeltest::WriteFileBytes("img/DefaultSkins.ini", "Red\r\n");
    EXPECT_TRUE(m_service->ReloadSkin());
    EXPECT_EQ(pixel(), RGB(200, 0, 0));
}

// The module's detach stops every transfer, so no worker runs module code as the module goes.
TEST_F(HandOffTest, DetachStopsRunningTransfers) {
    // Taken before the request, so the worker is what raises the count later.
    int threadsBefore = qeltest::SteadyThreadCount();
    ServeStalled("/late");
    tagDownLoadRequest request = Request("/late", 9, m_dir.path().string());
    m_service->AddDownLoadRequest(0, &request);
    std::filesystem::path temporary = m_dir.path() / "late.zip.DTM";
    ASSERT_TRUE(WaitFor([&] { return std::filesystem::exists(temporary); }));
    EXPECT_GT(qeltest::ThreadCount(), threadsBefore);

    HMODULE self = nullptr;
    // Detaching loses the registration, so the handle is fetched first for the attach at the end.
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCSTR>(&IsModuleRegistered), &self);
    OnModuleProcessDetach();
    // Checked without waiting: the file must be gone by the time the detach returns. The server
    // still holds its reply, so the transfer did not end by completing.
    EXPECT_FALSE(std::filesystem::exists(temporary));
    EXPECT_EQ(qeltest::ThreadCountSettledTo(threadsBefore), threadsBefore);
    // Later tests need the module registered, as SetUp asserts.
    ASSERT_TRUE(OnModuleProcessAttach(self));
}
}  // namespace

// lobby on the desktop display under Xvfb, run as a child the way a person runs it: the
// mission window on the screen with its skin and a bar that moves, a click on its close button,
// the update notice as a window of its own that OK (or a signal) ends, the demo, and the CPU
// time of a shown window with nothing transferring (printed, not asserted).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "desktop_session.h"
#include "lobby/lobby_fixture.h"
#include "res/MissionLayout.h"
#include "support/zip_builder.h"

namespace qeltest {
namespace {

namespace fs = std::filesystem;

constexpr COLORREF kBarColour = RGB(196, 255, 210);
constexpr COLORREF kBoxCaptionBar = RGB(38, 104, 178);
constexpr const char kUpdataInfo[] = "HKCU\\Software\\qelGame\\UpdataInfo";

// Dialog units of the template in pixels (9-point base units: 6 x 12), rounded.
int PixelsX(int units) { return (units * 6 + 2) / 4; }
int PixelsY(int units) { return (units * 12 + 4) / 8; }

POINT Centre(const MissionControlPlace& place) {
    return POINT{PixelsX(place.x) + PixelsX(place.cx) / 2, PixelsY(place.y) + PixelsY(place.cy) / 2};
}

POINT At(const RECT& window, POINT inside) { return POINT{window.left + inside.x, window.top + inside.y}; }

COLORREF PixelAt(const qel::Surface& surface, POINT p) {
    if (p.x < 0 || p.y < 0 || p.x >= surface.width || p.y >= surface.height) return 0xFFFFFFFF;
    return qel::PixelColor(surface.At(p.x, p.y)) & 0xFFFFFF;
}

// How many pixels of the first bar's middle row the screen shows in the fill colour.
int BarFill(const qel::Surface& screen, const RECT& window) {
    const MissionControlPlace& bar = kMissionProgress1;
    int y = Centre(bar).y, fill = 0;
    for (int x = PixelsX(bar.x); x < PixelsX(bar.x + bar.cx); ++x)
        fill += PixelAt(screen, At(window, {x, y})) == kBarColour;
    return fill;
}

// For the README: the screen under the window where it differs from the screen before, once
// the bar is about half full.
void SaveBand(const qel::Surface& before, const RECT& window, const char* path) {
    qel::Surface screen;
    int halfFull = PixelsX(kMissionProgress1.cx) / 2;
    ASSERT_TRUE(WaitUntil([&] {
        screen = Screenshot();
        return BarFill(screen, window) >= halfFull;
    })) << "the bar did not reach half";
    RECT box{window.right, window.bottom, window.left, window.top};
    for (int y = window.top; y < window.bottom; ++y)
        for (int x = window.left; x < window.right; ++x) {
            if (PixelAt(screen, {x, y}) == PixelAt(before, {x, y})) continue;
            box = RECT{std::min(box.left, x), std::min(box.top, y), std::max(box.right, x + 1),
                       std::max(box.bottom, y + 1)};
        }
    ASSERT_LT(box.left, box.right) << "the window is not on the screen";
    qel::Surface band;
    band.Resize(box.right - box.left, box.bottom - box.top);
    for (int y = 0; y < band.height; ++y)
        for (int x = 0; x < band.width; ++x) band.At(x, y) = screen.At(box.left + x, box.top + y);
    EXPECT_TRUE(qel::SaveSurfacePng(band, path)) << path;
}

bool IsDark(COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 3 * 100; }

// utime + stime of a process, in seconds, from /proc/PID/stat.
double CpuSeconds(pid_t pid) {
    std::ifstream file("/proc/" + std::to_string(pid) + "/stat");
    std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t afterName = stat.rfind(')');
    if (afterName == std::string::npos) return -1;
    std::istringstream fields(stat.substr(afterName + 2));
    std::string field;
    // Fields 3 to 13 (state to cmajflt), then utime and stime.
    for (int i = 3; i <= 13; ++i) fields >> field;
    unsigned long long user = 0, system = 0;
    fields >> user >> system;
    return double(user + system) / double(sysconf(_SC_CLK_TCK));
}

class DesktopLobby : public LobbyTest {
protected:
    void SetUp() override {
        std::string why = WhyNoDesktop();
        if (!why.empty()) GTEST_SKIP() << why;
        LobbyTest::SetUp();
        m_display = "desktop";
    }

    // Waits until the child shows a native window of the mission window's size.
    ::testing::AssertionResult WaitForMissionWindow(const ChildProcess& child, RECT& bounds) {
        int width = PixelsX(kMissionDialogWidth), height = PixelsY(kMissionDialogHeight);
        return WaitUntil([&] {
            for (const NativeWindowInfo& window : VisibleNativeWindows(child.Pid())) {
                const RECT& r = window.bounds;
                if (r.right - r.left == width && r.bottom - r.top == height) {
                    bounds = r;
                    return true;
                }
            }
            return child.Ended();
        }) << "no mission window on the screen";
    }

    // The child's visible native window whose title is caption, if any.
    static bool FindTitled(const ChildProcess& child, const std::string& caption, NativeWindowInfo& out) {
        ToolResult search = RunTool({"xdotool", "search", "--onlyvisible", "--name", "^" + caption + "$"});
        std::istringstream titled(search.output);
        std::vector<std::string> ids;
        for (std::string id; std::getline(titled, id);) ids.push_back(id);
        for (const NativeWindowInfo& window : VisibleNativeWindows(child.Pid())) {
            if (std::find(ids.begin(), ids.end(), window.id) == ids.end()) continue;
            out = window;
            return true;
        }
        return false;
    }

    std::string Get(const char* key, const char* name) const { return RunLobby({"reg", "get", key, name}).out; }
    void Set(const char* key, const char* name, const std::string& data, bool dword = false) const {
        std::vector<std::string> args{"reg", "set", key, name, data};
        if (dword) args.push_back("--dword");
        ASSERT_EQ(RunLobby(args).exitCode, 0);
    }
};

TEST_F(DesktopLobby, TheScreenShowsTheBandAndAMovingBarAndTheCloseButtonEndsIt) {
    qel::Surface before = Screenshot();
    ASSERT_GT(before.width, 0) << "no screenshot";
    HttpReply slow = HttpReply::Generated(4u << 20);
    slow.bytesPerSecond = 256u << 10;  // some sixteen seconds for the whole body
    m_server.Serve("/slow.zip", slow);
    std::string frame = m_dir / "frame.png";
    // "麻将"
    ChildProcess child(Command({"download", m_server.Url("/slow.zip"), "--package", "slow.zip", "--save", m_save,
                                "--title", "\xE9\xBA\xBB\xE5\xB0\x86", "--screenshot", frame}),
                       Environment(), m_dir.path().string());
    ASSERT_TRUE(child.Started());
    RECT window{};
    ASSERT_TRUE(WaitForMissionWindow(child, window)) << child.ErrSoFar();

    // Two shots of the screen: the bar's fill grows between them.
    qel::Surface first, second;
    int firstFill = 0, secondFill = 0;
    ASSERT_TRUE(WaitUntil([&] {
        first = Screenshot();
        firstFill = BarFill(first, window);
        return firstFill > 0;
    })) << "the screen never showed the bar's fill\n" << child.ErrSoFar();
    ASSERT_TRUE(WaitUntil([&] {
        second = Screenshot();
        secondFill = BarFill(second, window);
        return secondFill > firstFill;
    })) << "the bar stayed at " << firstFill << " pixels\n" << child.ErrSoFar();
    EXPECT_LT(secondFill, PixelsX(kMissionProgress1.cx)) << "the transfer was not slow enough to catch mid-way";
    EXPECT_TRUE(fs::exists(m_save + "/slow.zip.DTM"));
    if (const char* out = std::getenv("QEL_SAVE_LOBBY_SCREENSHOT")) SaveBand(before, window, out);

    // The close button of the window on the screen cancels the transfer and ends the process.
    ASSERT_TRUE(ClickAt(At(window, Centre(kMissionClose))));
    ChildResult result = child.Wait(20000);
    ASSERT_FALSE(result.timedOut) << "lobby did not end after the click on close\n" << result.err;
    EXPECT_EQ(result.out, "failed download\n") << result.err;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Entries(m_save).empty()) << "the .DTM was left behind";

    // The band shows the window's own frame with its skin, up to its edges, and outside its
    // region the screen keeps what was there before.
    qel::Surface saved;
    ASSERT_TRUE(qel::LoadSurfacePng(frame.c_str(), saved)) << "lobby saved no frame\n" << result.err;
    int width = window.right - window.left, height = window.bottom - window.top;
    for (POINT p : {POINT{0, 100}, POINT{width - 1, 100}, POINT{width / 2, 60}, POINT{width - 30, 55},
                    POINT{width / 2, height - 9}, Centre(kMissionMinimise)}) {
        EXPECT_EQ(PixelAt(second, At(window, p)), PixelAt(saved, p)) << p.x << "," << p.y;
    }
    for (POINT p : {POINT{0, 0}, POINT{width / 2, 49}, POINT{width / 2, height - 1}}) {
        EXPECT_EQ(PixelAt(second, At(window, p)), PixelAt(before, At(window, p))) << p.x << "," << p.y;
    }
}

// The notice waits for its answer; OK ends the process, and so does a SIGTERM, which closes
// the notice (its modal loop once dropped the forwarded signal, and the process stayed up).
TEST_F(DesktopLobby, TheUpdateNoticeIsAWindowThatOkOrASignalEnds) {
    std::string lobbyDir = m_dir / "lobby";
    fs::create_directories(lobbyDir + "/Download");
    SetInstallPath(lobbyDir);
    Set(kUpdataInfo, "szFileName", "update.zip");
    Set(kUpdataInfo, "dwUpdataDayTemp", "20261222", true);
    std::string zip = m_dir / "update.zip";
    ASSERT_TRUE(WriteZip(zip, {FileEntry("lobby.bin", "new lobby")}));
    m_server.Serve("/update.zip", HttpReply::Body(ReadFileBytes(zip)));
    enum class Ending { ClickOk, Terminate };
    for (Ending ending : {Ending::ClickOk, Ending::Terminate}) {
        SCOPED_TRACE(ending == Ending::ClickOk ? "click on OK" : "SIGTERM");
        Set(kUpdataInfo, "dwUpdataDay", "20260101", true);
        fs::remove(lobbyDir + "/lobby.bin");
        ChildProcess child(Command({"download", m_server.Url("/update.zip"), "--package", "update.zip", "--save",
                                    lobbyDir + "/Download", "--update", "--kind", "5"}),
                           Environment(), m_dir.path().string());
        ASSERT_TRUE(child.Started());

        // The box has the application's name as its caption.
        NativeWindowInfo box;
        ASSERT_TRUE(WaitUntil([&] { return FindTitled(child, "lobby", box) || child.Ended(); }) && !child.Ended())
            << "no message box window\n" << child.ErrSoFar();
        EXPECT_EQ(ReadFileBytes(lobbyDir + "/lobby.bin"), "new lobby");
        const RECT& b = box.bounds;
        qel::Surface screen = Screenshot();
        EXPECT_EQ(PixelAt(screen, POINT{b.left + 4, b.top + 4}), kBoxCaptionBar);
        int darkText = 0;
        for (int y = b.top + 30; y < b.bottom - 40; ++y)
            for (int x = b.left + 10; x < b.right - 10; ++x) darkText += IsDark(PixelAt(screen, POINT{x, y}));
        EXPECT_GT(darkText, 40) << "no text in the box";
        EXPECT_FALSE(child.Ended()) << "the process ended before the box was answered";

        // OK is centred 12 pixels above the box's bottom edge.
        if (ending == Ending::ClickOk) ASSERT_TRUE(ClickAt(POINT{(b.left + b.right) / 2, b.bottom - 12 - 11}));
        else child.Signal(SIGTERM);
        ChildResult result = child.Wait(20000);
        ASSERT_FALSE(result.timedOut) << "lobby did not end with the box\n" << result.err;
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(result.out, "");
        EXPECT_EQ(Get(kUpdataInfo, "dwUpdataDay"), "20261222\n");
    }
}

TEST_F(DesktopLobby, TheDemoRunsOnTheDesktop) {
    fs::create_directories(m_dir / "tmp");
    std::vector<std::string> env = Environment();
    env.push_back("TMPDIR=" + (m_dir / "tmp"));
    ChildProcess child(Command({"demo"}), env, m_dir.path().string());
    ASSERT_TRUE(child.Started());
    RECT window{};
    EXPECT_TRUE(WaitForMissionWindow(child, window) && !child.Ended()) << child.ErrSoFar();
    ChildResult result = child.Wait(60000);
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_NE(result.err.find("kind 101: installed"), std::string::npos) << result.err;
    EXPECT_NE(result.err.find("kind 102: installed"), std::string::npos) << result.err;
    for (const char* file : {"Mahjong/Mahjong.exe", "Mahjong/data/tiles.dat", "Chess/Chess.exe", "Chess/data/pieces.png"})
        EXPECT_NE(result.out.find(file), std::string::npos) << file << " not listed:\n" << result.out;
    qel::Surface shot;
    ASSERT_TRUE(qel::LoadSurfacePng((m_dir / "lobby-demo.png").c_str(), shot)) << "no lobby-demo.png";
    EXPECT_EQ(shot.width, window.right - window.left);
    EXPECT_EQ(shot.height, window.bottom - window.top);
    EXPECT_TRUE(Entries(m_dir / "tmp").empty()) << "the sandbox was left behind";
}

// Reported, not asserted: the goal is under 1 % of one core. A failure held on show keeps the
// window up with no transfer running.
TEST_F(DesktopLobby, AShownWindowWithNothingTransferringCostsLittleCpu) {
    HttpReply missing = HttpReply::Body("no such package");
    missing.status = 404;
    m_server.Serve("/missing.zip", missing);
    ChildProcess child(Command({"download", m_server.Url("/missing.zip"), "--package", "missing.zip", "--save", m_save,
                                "--hold-on-failure", "--timeout", "60"}),
                       Environment(), m_dir.path().string());
    ASSERT_TRUE(child.Started());
    RECT window{};
    ASSERT_TRUE(WaitForMissionWindow(child, window)) << child.ErrSoFar();
    ASSERT_TRUE(WaitUntil([&] { return m_server.Requests("/missing.zip") == 1; }));
    // The first half second, in which the slot's timer finds the failure and shows it, is not
    // counted; the child must stay up all along.
    auto holdFor = [&](std::chrono::milliseconds interval) {
        auto begun = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() - begun < interval) {
            if (child.Ended()) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    };
    const char* ended = "lobby ended while the failure was held\n";
    ASSERT_TRUE(holdFor(std::chrono::milliseconds(500))) << ended << child.ErrSoFar();
    double start = CpuSeconds(child.Pid());
    auto begun = std::chrono::steady_clock::now();
    ASSERT_TRUE(holdFor(std::chrono::milliseconds(5000))) << ended << child.ErrSoFar();
    double used = CpuSeconds(child.Pid()) - start;
    double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    std::printf("[ figure ] lobby with a shown window, a failure held and nothing transferring: %.0f ms of CPU in "
                "%.1f s (%.2f %% of one core)\n",
                used * 1000, seconds, used / seconds * 100);
    RecordProperty("lobby_idle_cpu_percent", std::to_string(used / seconds * 100));

    ASSERT_TRUE(ClickAt(At(window, Centre(kMissionClose))));
    ChildResult result = child.Wait(20000);
    ASSERT_FALSE(result.timedOut) << result.err;
    EXPECT_EQ(result.out, "failed download\n") << result.err;
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(Entries(m_save).empty());
}

}  // namespace
}  // namespace qeltest

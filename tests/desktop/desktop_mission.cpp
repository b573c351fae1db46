/*
 * Runs the mission window from a throwaway current directory filled with copies of the skin files,
 * and relates its controls and last frame to points on the screen. The window is created only
 * after SetUp has changed directory, and TearDown destroys it before changing back. NativeShown
 * ties the window to the X server's by comparing rectangles, and ShowMission pumps messages until
 * that match appears.
 */
#include "desktop_mission.h"

#include <filesystem>

#include "res/resource.h"
#include "service/ModuleEntry.h"
#include "support/message_pump.h"
#include "win32/window_frame.h"

namespace qeltest {

BOOL ProbedMission::PreTranslateMessage(MSG* pMsg) {
    // Counted before the base class sees the message, so an Escape it consumes is counted too.
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE) ++escapes;
    return CDownLoadMission::PreTranslateMessage(pMsg);
}

void DesktopMissionTest::SetUp() {
    std::string why = WhyNoDesktop();
    if (!why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(IsModuleRegistered());
    m_dir = std::make_unique<TempDir>();
    namespace fs = std::filesystem;
    fs::path source = QEL_TEST_SOURCE_DIR;
    fs::copy(source / "res/skin/img", m_dir->path() / "img", fs::copy_options::recursive);
    fs::copy(source / "res/skin/skins", m_dir->path() / "skins", fs::copy_options::recursive);
    m_previousDirectory = fs::current_path().string();
    fs::current_path(m_dir->path());
}

void DesktopMissionTest::TearDown() {
    // TearDown also runs after a skipped SetUp, so the window, its handle and the saved directory
    // may each be unset.
    if (m_pMission && m_pMission->GetSafeHwnd()) m_pMission->DestroyWindow();
    m_pMission.reset();
    PumpFor(Milliseconds(20));
    // Step out of the temporary directory before its owner is reset.
    if (!m_previousDirectory.empty()) std::filesystem::current_path(m_previousDirectory);
    m_dir.reset();
}

void DesktopMissionTest::ShowMission() {
    m_pMission = std::make_unique<ProbedMission>(&m_sink);
    ASSERT_TRUE(m_pMission->Create(IDD_DOWNLOAD_MISSION, nullptr));
    m_pMission->ShowWindow(SW_SHOW);
    ASSERT_TRUE(PumpUntilOr([&] { return NativeShown(); }, "no native window at the mission window's place"));
}

RECT DesktopMissionTest::WindowBounds() const {
    RECT bounds{};
    GetWindowRect(Window(), &bounds);
    return bounds;
}

POINT DesktopMissionTest::ControlPoint(int id, int x, int y) const {
    POINT p{x, y};
    ClientToScreen(Control(id), &p);
    return p;
}

POINT DesktopMissionTest::ControlCentre(int id) const {
    RECT r;
    GetClientRect(Control(id), &r);
    return ControlPoint(id, r.right / 2, r.bottom / 2);
}

// The screen point is made relative to the window: with its left edge at 100, screen x 130 reads
// frame column 30. A point outside the frame gives 0xFFFFFFFF.
COLORREF DesktopMissionTest::FramePixelAt(POINT screen) const {
    qel::Surface frame = qel::CopyWindowFrame(Window());
    RECT bounds = WindowBounds();
    int x = screen.x - bounds.left, y = screen.y - bounds.top;
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return 0xFFFFFFFF;
    return qel::PixelColor(frame.At(x, y));
}

// Remembers the match in m_native, which keeps its earlier value when nothing matches.
bool DesktopMissionTest::NativeShown() const {
    NativeWindowInfo info;
    if (!FindNativeWindow(WindowBounds(), info)) return false;
    const_cast<DesktopMissionTest*>(this)->m_native = info;
    return true;
}

// The mask clears the top byte, so no real pixel can equal the off-screen result 0xFFFFFFFF.
COLORREF ScreenPixel(const qel::Surface& screen, POINT p) {
    if (p.x < 0 || p.y < 0 || p.x >= screen.width || p.y >= screen.height) return 0xFFFFFFFF;
    return qel::PixelColor(screen.At(p.x, p.y)) & 0xFFFFFF;
}

}  // namespace qeltest

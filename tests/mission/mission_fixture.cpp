/*
 * Gives each test a current directory of its own with a copy of the skin, a mission window made on
 * demand, and pixels read from the last drawn frame. SetUp has to come before MakeWindow, because
 * the tests and the skin work with paths relative to that directory. TearDown goes backwards:
 * window, queued messages, current directory, temporary directory. The pixel readers share one
 * route, from client to screen coordinates and from there to an offset in the frame of the whole
 * window.
 */
#include "mission_fixture.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "afx/winthread.h"
#include "res/resource.h"
#include "service/ModuleEntry.h"
#include "win32/window_frame.h"

namespace qeltest {
void MissionTest::SetUp() {
    ASSERT_TRUE(IsModuleRegistered());
    m_dir = std::make_unique<TempDir>();
    const char* source = QEL_TEST_SOURCE_DIR;
    namespace fs = std::filesystem;
    fs::copy(fs::path(source) / "res/skin/img", m_dir->path() / "img", fs::copy_options::recursive);
    fs::copy(fs::path(source) / "res/skin/skins", m_dir->path() / "skins", fs::copy_options::recursive);
    m_previousDirectory = fs::current_path().string();
    fs::current_path(m_dir->path());
}

void MissionTest::TearDown() {
    if (m_pMission && m_pMission->GetSafeHwnd()) m_pMission->DestroyWindow();
    m_pMission.reset();
    // Handles what the window left in the queue, so that no message reaches the next test.
    EXPECT_TRUE(PumpPastMark());
    // TearDown also runs when SetUp stopped at a failed assertion; the path is then still empty
    // and there is nothing to go back to.
    if (!m_previousDirectory.empty()) std::filesystem::current_path(m_previousDirectory);
    m_dir.reset();
}

void MissionTest::MakeWindow(bool show) {
    m_pMission = std::make_unique<CDownLoadMission>(&m_sink);
    ASSERT_TRUE(m_pMission->Create(IDD_DOWNLOAD_MISSION, nullptr));
    if (show) {
        m_pMission->ShowWindow(SW_SHOW);
        Repaint();
    }
}

void MissionTest::Repaint() {
    ::InvalidateRect(Window(), nullptr, FALSE);
    ::UpdateWindow(Window());
    EXPECT_TRUE(PumpPastMark());
}

POINT MissionTest::ScreenPoint(int clientX, int clientY) const {
    POINT p{clientX, clientY};
    ClientToScreen(Window(), &p);
    return p;
}

COLORREF MissionTest::ClientPixel(int x, int y) const {
    qel::Surface frame = qel::CopyWindowFrame(Window());
    RECT window;
    GetWindowRect(Window(), &window);
    POINT p = ScreenPoint(x, y);
    // The frame includes border and caption. With the window at (100, 100) and its client origin
    // at (103, 130), client point (250, 120) is frame pixel (253, 150).
    int fx = p.x - window.left, fy = p.y - window.top;
    EXPECT_TRUE(fx >= 0 && fy >= 0 && fx < frame.width && fy < frame.height) << x << "," << y;
    // No RGB() value has its top byte set, so this result equals no expected colour.
    if (fx < 0 || fy < 0 || fx >= frame.width || fy >= frame.height) return 0xFFFFFFFF;
    return qel::PixelColor(frame.At(fx, fy));
}

qel::Surface MissionTest::ClientFrame() const {
    qel::Surface frame = qel::CopyWindowFrame(Window());
    RECT window, client;
    GetWindowRect(Window(), &window);
    GetClientRect(Window(), &client);
    POINT origin = ScreenPoint(0, 0);
    int left = origin.x - window.left, top = origin.y - window.top;
    qel::Surface area;
    area.Resize(client.right, client.bottom);
    for (int y = 0; y < client.bottom && top + y < frame.height; ++y)
        for (int x = 0; x < client.right && left + x < frame.width; ++x) area.At(x, y) = frame.At(left + x, top + y);
    return area;
}

COLORREF MissionTest::ControlPixel(int id, int x, int y) const {
    POINT p{x, y};
    MapWindowPoints(Control(id), Window(), &p, 1);
    return ClientPixel(p.x, p.y);
}

POINT MissionTest::ControlCentre(int id) const {
    RECT r;
    GetWindowRect(Control(id), &r);
    return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}
}  // namespace qeltest

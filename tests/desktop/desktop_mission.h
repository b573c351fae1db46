// The mission window on the desktop display: made from the module's template in a temporary
// current directory with the default skin, shown, and found again as the X server's native
// window. ProbedMission counts the Escape keys that reach its PreTranslateMessage.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "desktop_session.h"
#include "mission/DownLoadMission.h"
#include "support/temp_dir.h"
#include "win32/windows.h"

namespace qeltest {

class ProbedMission : public CDownLoadMission {
public:
    explicit ProbedMission(IDownLoadMissionSink* sink) : CDownLoadMission(sink) {}
    int escapes{0};

protected:
    BOOL PreTranslateMessage(MSG* pMsg) override;
};

struct NullMissionSink : IDownLoadMissionSink {
    void OnMissionFinish(int32_t, CDownLoadMission*) override {}
};

class DesktopMissionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the window, shows it and waits until the X server shows its native window.
    void ShowMission();
    HWND Window() const { return m_pMission->GetSafeHwnd(); }
    HWND Control(int id) const { return ::GetDlgItem(Window(), id); }
    RECT WindowBounds() const;
    // A point of a control (its client coordinates) on the screen.
    POINT ControlPoint(int id, int x, int y) const;
    POINT ControlCentre(int id) const;
    // The last frame's pixel at a screen point (COLORREF).
    COLORREF FramePixelAt(POINT screen) const;
    // Whether the X server shows a native window at the window's rectangle.
    bool NativeShown() const;

    std::unique_ptr<TempDir> m_dir;
    std::string m_previousDirectory;
    NullMissionSink m_sink;
    std::unique_ptr<ProbedMission> m_pMission;
    NativeWindowInfo m_native;
};

COLORREF ScreenPixel(const qel::Surface& screen, POINT p);

}  // namespace qeltest

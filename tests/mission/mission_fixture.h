// A mission window made from the module's template, in a temporary current directory that
// holds a copy of the default skin; a message loop with a watchdog; pixel reading in client
// coordinates.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "mission/DownLoadMission.h"
#include "support/message_pump.h"
#include "support/temp_dir.h"
#include "win32/windows.h"

namespace qeltest {
// The mission's sink, counting reports.
struct CountingSink : IDownLoadMissionSink {
    void OnMissionFinish(int32_t nResult, CDownLoadMission*) override {
        results.push_back(nResult);
        if (raises) throw std::runtime_error("the sink failed");
    }
    std::vector<int32_t> results;
    bool raises { false };  // throws after recording, as a faulty sink could
};

class MissionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Makes the window from template IDD_DOWNLOAD_MISSION and shows it, as the service does.
    void MakeWindow(bool show = true);
    HWND Window() const { return m_pMission->GetSafeHwnd(); }
    HWND Control(int id) const { return ::GetDlgItem(Window(), id); }
    bool ControlVisible(int id) const { return IsWindowVisible(Control(id)) != FALSE; }
    // The last frame's colour at a client point of the window (COLORREF), or of a control.
    COLORREF ClientPixel(int x, int y) const;
    // The last frame's client area, its pixel (0, 0) at the client's top-left.
    qel::Surface ClientFrame() const;
    COLORREF ControlPixel(int id, int x, int y) const;
    POINT ScreenPoint(int clientX, int clientY) const;
    // The centre of a control in screen coordinates.
    POINT ControlCentre(int id) const;
    void Repaint();

    std::unique_ptr<TempDir> m_dir;
    std::string m_previousDirectory;
    CountingSink m_sink;
    std::unique_ptr<CDownLoadMission> m_pMission;
};
}  // namespace qeltest

// One repaint of the mission window itself, with the default skin and both slots showing their
// bars, cancel buttons and titles: the window paints the background image and both titles with
// a font made and deleted each time, and the controls paint themselves.
// Reported: microseconds per InvalidateRect(FALSE) + UpdateWindow.
#include <cstring>
#include <filesystem>

#include <benchmark/benchmark.h>

#include "mission/DownLoadMission.h"
#include "res/resource.h"
#include "service/ModuleEntry.h"
#include "win32/windows.h"

namespace {
struct NoSink : IDownLoadMissionSink {
    void OnMissionFinish(int32_t, CDownLoadMission*) override {}
};

void BM_MissionRepaint(benchmark::State& state) {
    namespace fs = std::filesystem;
    fs::path previous = fs::current_path();
    fs::current_path(fs::path(QEL_SOURCE_DIR) / "res/skin");
    if (!IsModuleRegistered()) state.SkipWithError("module not registered");
    NoSink sink;
    CDownLoadMission mission(&sink);
    mission.Create(IDD_DOWNLOAD_MISSION, nullptr);
    mission.ShowWindow(SW_SHOW);
    for (int id : {IDC_CANCEL_1, IDC_PROGRESS_1, IDC_CANCEL_2, IDC_PROGRESS_2}) ::ShowWindow(::GetDlgItem(mission, id), SW_SHOW);
    for (int id : {IDC_PROGRESS_1, IDC_PROGRESS_2}) SendMessageA(::GetDlgItem(mission, id), PBM_SETPOS, 40, 0);
    for (auto _ : state) {
        ::InvalidateRect(mission, nullptr, FALSE);
        ::UpdateWindow(mission);
    }
    mission.DestroyWindow();
    fs::current_path(previous);
}
BENCHMARK(BM_MissionRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
}  // namespace

BENCHMARK_MAIN();

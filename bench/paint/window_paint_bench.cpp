// One repaint of a 500 x 200 dialog made from a template as the mission window's (331 x 133
// dialog units in 9-point 宋体): the dialog paints a full background image and two CJK titles
// with a font made and deleted each time, and its two progress bars paint themselves.
// Reported: median microseconds per InvalidateRect(FALSE) + UpdateWindow.
#include <benchmark/benchmark.h>

#include "afx/afx.h"
#include "res/MissionLayout.h"

namespace {

// The mission template's two bars, at their places.
constexpr DLGITEMTEMPLATEEX Bar(const MissionControlPlace& place) {
    return {0, WS_EX_STATICEDGE, WS_CHILD | WS_VISIBLE | PBS_SMOOTH, place.x, place.y, place.cx, place.cy, place.id,
            PROGRESS_CLASSA, 0, ""};
}
const DLGITEMTEMPLATEEX kItems[] = {Bar(kMissionProgress2), Bar(kMissionProgress1)};

DLGTEMPLATEEX MissionLikeTemplate() {
    DLGTEMPLATEEX t{};
    t.style = kMissionDialogStyle;
    t.cx = kMissionDialogWidth;
    t.cy = kMissionDialogHeight;
    t.pointsize = kMissionDialogPointSize;
    t.weight = 400;
    t.charset = 134;
    t.typeface = qel::kSongFace;
    t.items = kItems;
    t.cDlgItems = 2;
    return t;
}

class CPaintedDialog : public CDialog {
public:
    CPaintedDialog() {
        m_background.Resize(500, 200);
        for (int y = 0; y < 200; ++y) {
            for (int x = 0; x < 500; ++x) m_background.At(x, y) = 0xFF000000u | (uint32_t(x & 0xFF) << 16) | (uint32_t(y) << 8);
        }
    }
    qel::Surface m_background;

protected:
    afx_msg void OnPaint() {
        CPaintDC dc(this);
        qel::BlendSurface(dc.m_hDC, 0, kMissionBandTop, m_background);
        CFont font;
        font.CreateFont(-12, 0, 0, 0, FW_NORMAL, 0, 0, 0, GB2312_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                        DRAFT_QUALITY, VARIABLE_PITCH, qel::kSongFace);
        CFont* old = dc.SelectObject(&font);
        dc.SetTextColor(RGB(0, 0, 0));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextAlign(TA_LEFT);
        CString title("\xD6\xD0\xB9\xFA\xCF\xF3\xC6\xE5 45%");  // 中国象棋 45%
        CRect first(kMissionTitle1);
        CRect second(kMissionTitle2);
        dc.DrawText(title, first, DT_SINGLELINE | DT_NOCLIP | DT_WORDBREAK | DT_EDITCONTROL);
        dc.DrawText(title, second, DT_SINGLELINE | DT_NOCLIP | DT_WORDBREAK | DT_EDITCONTROL);
        dc.SelectObject(old);
        font.DeleteObject();
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CPaintedDialog, CDialog)
    ON_WM_PAINT()
END_MESSAGE_MAP()

void BM_DialogRepaint(benchmark::State& state) {
    static const DLGTEMPLATEEX dlg = MissionLikeTemplate();
    CPaintedDialog dialog;
    if (!dialog.CreateIndirect(&dlg, nullptr)) {
        state.SkipWithError("dialog not created");
        return;
    }
    for (int id : {IDC_PROGRESS_1, IDC_PROGRESS_2}) {
        ::SendDlgItemMessageA(dialog.m_hWnd, id, CCM_SETBKCOLOR, 0, RGB(141, 208, 255));
        ::SendDlgItemMessageA(dialog.m_hWnd, id, PBM_SETBARCOLOR, 0, RGB(196, 255, 210));
        ::SendDlgItemMessageA(dialog.m_hWnd, id, PBM_SETPOS, 45, 0);
    }
    dialog.ShowWindow(SW_SHOW);
    dialog.UpdateWindow();
    for (auto _ : state) {
        dialog.InvalidateRect(nullptr, FALSE);
        dialog.UpdateWindow();
    }
    dialog.DestroyWindow();
}

}  // namespace

BENCHMARK(BM_DialogRepaint)->Unit(benchmark::kMicrosecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK_MAIN();

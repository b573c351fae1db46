// Painting: the background image at the top of the visible band and the two slot titles.
// The child controls paint themselves; nothing else is drawn and nothing is cached.
#include "mission/DownLoadMission.h"
#include "mission/MissionTexts.h"
#include "res/MissionDialog.h"
#include "res/MissionLayout.h"

namespace {
constexpr UINT kTitleFormat = DT_SINGLELINE | DT_NOCLIP | DT_WORDBREAK | DT_EDITCONTROL;

void DrawTitle(CDC& dc, const CString& strTitle, CRect rcTitle) {
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextAlign(TA_LEFT);
    dc.DrawText(strTitle, strTitle.GetLength(), &rcTitle, kTitleFormat);
}
}  // namespace

void CDownLoadMission::OnPaint() {
    CPaintDC dc(this);
    m_ImageBack.DrawImage(&dc, 0, kMissionBandTop);

    CFont font;
    font.CreateFont(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, GB2312_CHARSET, OUT_STROKE_PRECIS, CLIP_STROKE_PRECIS,
                    DRAFT_QUALITY, VARIABLE_PITCH, kMissionDialogFace);
    CFont* pOldFont = dc.SelectObject(&font);
    DrawTitle(dc, m_strTitle1, kMissionTitle1);
    DrawTitle(dc, m_strTitle2, kMissionTitle2);
    dc.SelectObject(pOldFont);
    font.DeleteObject();
}

// The whole window, without erasing, painted at once.
void CDownLoadMission::Repaint() {
    InvalidateRect(nullptr, FALSE);
    UpdateWindow();
}

// Dialog template IDD_DOWNLOAD_MISSION: the mission window, hidden when created, 331 x 133
// dialog units in 9-point "宋体". The template makes the second cancel button and both bars
// visible; the window hides them itself when it initialises.
#include "res/MissionDialog.h"

#include "res/resource.h"

namespace {
constexpr DWORD kPushButtonHidden = 0x40010000;  // WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON
constexpr DWORD kPushButton = 0x50010000;        // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON
constexpr DWORD kSmoothBar = 0x50000001;         // WS_CHILD | WS_VISIBLE | PBS_SMOOTH
constexpr DWORD kStaticEdge = 0x00020000;        // WS_EX_STATICEDGE
constexpr const char* kProgressClass = "msctls_progress32";

// In template (and tab) order.
constexpr DLGITEMTEMPLATEEX kMissionItems[] = {
    {.style = kPushButtonHidden, .x = 273, .y = 73, .cx = 33, .cy = 14, .id = IDC_CANCEL_1, .classAtom = DLG_CLASS_BUTTON},
    {.style = kPushButton, .x = 273, .y = 89, .cx = 32, .cy = 14, .id = IDC_CANCEL_2, .classAtom = DLG_CLASS_BUTTON},
    {.exStyle = kStaticEdge, .style = kSmoothBar, .x = 71, .y = 90, .cx = 191, .cy = 9, .id = IDC_PROGRESS_2,
     .windowClass = kProgressClass},
    {.style = kPushButton, .x = 273, .y = 110, .cx = 54, .cy = 14, .id = IDC_CLOSE, .classAtom = DLG_CLASS_BUTTON},
    {.exStyle = kStaticEdge, .style = kSmoothBar, .x = 71, .y = 75, .cx = 191, .cy = 10, .id = IDC_PROGRESS_1,
     .windowClass = kProgressClass},
    {.style = kPushButton, .x = 309, .y = 35, .cx = 14, .cy = 20, .id = IDC_MIN, .classAtom = DLG_CLASS_BUTTON},
};

DLGTEMPLATEEX MakeMissionTemplate() {
    DLGTEMPLATEEX dialog;
    // WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_SYSMENU | DS_CENTER | DS_SETFONT
    dialog.style = 0x86880840;
    dialog.exStyle = 0;
    dialog.x = 0;
    dialog.y = 0;
    dialog.cx = 331;
    dialog.cy = 133;
    dialog.title = "";
    dialog.pointsize = 9;
    dialog.weight = 400;
    dialog.italic = 0;
    dialog.charset = 134;  // GB2312_CHARSET
    dialog.typeface = kMissionDialogFace;
    dialog.items = kMissionItems;
    dialog.cDlgItems = static_cast<WORD>(sizeof(kMissionItems) / sizeof(kMissionItems[0]));
    return dialog;
}
}  // namespace

const DLGTEMPLATEEX kMissionDialogTemplate = MakeMissionTemplate();

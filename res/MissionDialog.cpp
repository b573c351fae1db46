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

DLGITEMTEMPLATEEX Button(DWORD id, DWORD style, short x, short y, short cx, short cy) {
    DLGITEMTEMPLATEEX item;
    item.style = style;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    item.classAtom = DLG_CLASS_BUTTON;
    return item;
}

DLGITEMTEMPLATEEX ProgressBar(DWORD id, short x, short y, short cx, short cy) {
    DLGITEMTEMPLATEEX item;
    item.exStyle = kStaticEdge;
    item.style = kSmoothBar;
    item.x = x;
    item.y = y;
    item.cx = cx;
    item.cy = cy;
    item.id = id;
    item.windowClass = kProgressClass;
    return item;
}

// In template (and tab) order.
const DLGITEMTEMPLATEEX kMissionItems[] = {
    Button(IDC_CANCEL_1, kPushButtonHidden, 273, 73, 33, 14),
    Button(IDC_CANCEL_2, kPushButton, 273, 89, 32, 14),
    ProgressBar(IDC_PROGRESS_2, 71, 90, 191, 9),
    Button(IDC_CLOSE, kPushButton, 273, 110, 54, 14),
    ProgressBar(IDC_PROGRESS_1, 71, 75, 191, 10),
    Button(IDC_MIN, kPushButton, 309, 35, 14, 20),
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

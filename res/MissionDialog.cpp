// Dialog template IDD_DOWNLOAD_MISSION: the mission window, hidden when created, 331 x 133
// dialog units in 9-point "宋体" (the numbers are in res/MissionLayout.h). The template makes the second cancel button and both bars
// visible; the window hides them itself when it initialises.
#include "res/MissionDialog.h"

#include <iterator>

#include "res/MissionLayout.h"

namespace {
constexpr DWORD kPushButtonHidden = 0x40010000;  // WS_CHILD | WS_TABSTOP | BS_PUSHBUTTON
constexpr DWORD kPushButton = 0x50010000;        // WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON
constexpr DWORD kSmoothBar = 0x50000001;         // WS_CHILD | WS_VISIBLE | PBS_SMOOTH
constexpr DWORD kStaticEdge = 0x00020000;        // WS_EX_STATICEDGE
constexpr const char* kProgressClass = "msctls_progress32";

// A control of the template at its place (res/MissionLayout.h).
constexpr DLGITEMTEMPLATEEX Placed(const MissionControlPlace& place, DLGITEMTEMPLATEEX item) {
    item.x = place.x;
    item.y = place.y;
    item.cx = place.cx;
    item.cy = place.cy;
    item.id = place.id;
    return item;
}

// In the order of kMissionControls: template (and tab) order.
constexpr DLGITEMTEMPLATEEX kMissionItems[] = {
    Placed(kMissionCancel1, {.style = kPushButtonHidden, .classAtom = DLG_CLASS_BUTTON}),
    Placed(kMissionCancel2, {.style = kPushButton, .classAtom = DLG_CLASS_BUTTON}),
    Placed(kMissionProgress2, {.exStyle = kStaticEdge, .style = kSmoothBar, .windowClass = kProgressClass}),
    Placed(kMissionClose, {.style = kPushButton, .classAtom = DLG_CLASS_BUTTON}),
    Placed(kMissionProgress1, {.exStyle = kStaticEdge, .style = kSmoothBar, .windowClass = kProgressClass}),
    Placed(kMissionMinimise, {.style = kPushButton, .classAtom = DLG_CLASS_BUTTON}),
};
static_assert(std::size(kMissionItems) == std::size(kMissionControls));

DLGTEMPLATEEX MakeMissionTemplate() {
    DLGTEMPLATEEX dialog;
    dialog.style = kMissionDialogStyle;
    dialog.exStyle = 0;
    dialog.x = 0;
    dialog.y = 0;
    dialog.cx = kMissionDialogWidth;
    dialog.cy = kMissionDialogHeight;
    dialog.title = "";
    dialog.pointsize = kMissionDialogPointSize;
    dialog.weight = 400;
    dialog.italic = 0;
    dialog.charset = 134;  // GB2312_CHARSET
    dialog.typeface = kMissionDialogFace;
    dialog.items = kMissionItems;
    dialog.cDlgItems = static_cast<WORD>(std::size(kMissionItems));
    return dialog;
}
}  // namespace

const DLGTEMPLATEEX kMissionDialogTemplate = MakeMissionTemplate();

// A small dialog template in 9-point "宋体" (code page 936 bytes), registered as dialog
// resource 4000 of the test program: a push button, a smooth progress bar with a static
// edge, and a second, hidden push button.
#pragma once

#include "win32/windows.h"

namespace qeltest {

constexpr int kTemplateId = 4000;
constexpr int kButtonId = 1001;
constexpr int kProgressId = 1002;
constexpr int kHiddenId = 1003;

inline const DLGITEMTEMPLATEEX kTestItems[] = {
    {0, 0, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 10, 10, 40, 14, kButtonId, nullptr, DLG_CLASS_BUTTON,
     "Go"},
    {0, WS_EX_STATICEDGE, WS_CHILD | WS_VISIBLE | PBS_SMOOTH, 10, 40, 100, 10, kProgressId, PROGRESS_CLASSA, 0, ""},
    {0, 0, WS_CHILD | WS_TABSTOP, 60, 10, 40, 14, kHiddenId, "button", 0, ""},
};

inline const DLGTEMPLATEEX kTestTemplate = [] {
    DLGTEMPLATEEX t{};
    t.style = WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | DS_CENTER | DS_SETFONT;
    t.cx = 200;
    t.cy = 100;
    t.pointsize = 9;
    t.weight = 400;
    t.charset = 134;
    t.typeface = qel::kSongFace;
    t.items = kTestItems;
    t.cDlgItems = 3;
    return t;
}();

inline void RegisterTestTemplate() {
    static const RESOURCE_ENTRY entries[] = {
        {RT_DIALOG, MAKEINTRESOURCE(kTemplateId), 2052, &kTestTemplate, sizeof kTestTemplate},
    };
    static bool done = [] {
        qel::RegisterModuleResources(GetModuleHandleA(nullptr), entries, 1);
        return true;
    }();
    (void)done;
}

}  // namespace qeltest

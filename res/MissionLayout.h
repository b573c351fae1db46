// The numbers of the mission window's template (IDD_DOWNLOAD_MISSION), in one place for the
// template itself, the window, the tests and the benchmarks: the dialog's style, size and font
// size, and each control's identifier and rectangle in dialog units, in template (and tab)
// order; and in pixels, the band of the window on show and the slots' title rectangles.
// 9-point "宋体" has base units of 6 x 12 pixels: x * 6 / 4 and y * 12 / 8 pixels.
#pragma once

#include "res/resource.h"
#include "win32/types.h"

// WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_BORDER | WS_SYSMENU | DS_CENTER | DS_SETFONT:
// hidden when created.
constexpr DWORD kMissionDialogStyle = 0x86880840;
constexpr short kMissionDialogWidth = 331;
constexpr short kMissionDialogHeight = 133;
constexpr WORD kMissionDialogPointSize = 9;

struct MissionControlPlace {
    WORD id;
    short x, y, cx, cy;
};

constexpr MissionControlPlace kMissionCancel1 { IDC_CANCEL_1, 273, 73, 33, 14 };
constexpr MissionControlPlace kMissionCancel2 { IDC_CANCEL_2, 273, 89, 32, 14 };
constexpr MissionControlPlace kMissionProgress2 { IDC_PROGRESS_2, 71, 90, 191, 9 };
constexpr MissionControlPlace kMissionClose { IDC_CLOSE, 273, 110, 54, 14 };
constexpr MissionControlPlace kMissionProgress1 { IDC_PROGRESS_1, 71, 75, 191, 10 };
constexpr MissionControlPlace kMissionMinimise { IDC_MIN, 309, 35, 14, 20 };

constexpr MissionControlPlace kMissionControls[] = { kMissionCancel1, kMissionCancel2, kMissionProgress2,
                                                     kMissionClose,   kMissionProgress1, kMissionMinimise };

// In client pixels: the window shows only the band from kMissionBandTop below its top to
// kMissionBandBottomMargin above its bottom (its region); the background image is drawn at
// the band's top.
constexpr int kMissionBandTop = 50;
constexpr int kMissionBandBottomMargin = 8;

// In client pixels: where each slot's title is drawn.
constexpr RECT kMissionTitle1 { 35, 111, 90, 150 };
constexpr RECT kMissionTitle2 { 35, 135, 90, 178 };

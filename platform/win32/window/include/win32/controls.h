// The predefined controls: push buttons ("button": a click, or Space while focused, sends
// WM_COMMAND with BN_CLICKED to the parent) and progress bars ("msctls_progress32": range,
// position, bar and background colours, PBS_SMOOTH for a continuous bar, WS_EX_STATICEDGE
// for a sunken one-pixel edge). Controls paint themselves in WM_PAINT with the font given by
// WM_SETFONT. Messages on the control's thread.
#pragma once

#include "win32/window_defs.h"

#define WC_BUTTONA "Button"
#define WC_STATICA "Static"
#define PROGRESS_CLASSA "msctls_progress32"

// Button styles, notifications, messages and states.
#define BS_PUSHBUTTON 0x00000000u
#define BS_DEFPUSHBUTTON 0x00000001u
#define BS_CHECKBOX 0x00000002u
#define BS_AUTOCHECKBOX 0x00000003u
#define BS_GROUPBOX 0x00000007u
#define BS_OWNERDRAW 0x0000000Bu
#define BS_TYPEMASK 0x0000000Fu
#define BS_BITMAP 0x00000080u
#define BS_FLAT 0x00008000u
#define BN_CLICKED 0
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7
#define BM_GETCHECK 0x00F0u
#define BM_SETCHECK 0x00F1u
#define BM_GETSTATE 0x00F2u
#define BM_SETSTATE 0x00F3u
#define BM_SETSTYLE 0x00F4u
#define BM_CLICK 0x00F5u
#define BST_UNCHECKED 0x0000u
#define BST_CHECKED 0x0001u
#define BST_PUSHED 0x0004u
#define BST_FOCUS 0x0008u
#define BST_HOT 0x0200u

// Static styles.
#define SS_LEFT 0x00000000u
#define SS_CENTER 0x00000001u

// Progress bar messages and styles. Colours CLR_DEFAULT mean the system's.
#define PBS_SMOOTH 0x01u
#define PBS_VERTICAL 0x04u
#define PBM_SETRANGE (WM_USER + 1)
#define PBM_SETPOS (WM_USER + 2)
#define PBM_DELTAPOS (WM_USER + 3)
#define PBM_SETSTEP (WM_USER + 4)
#define PBM_STEPIT (WM_USER + 5)
#define PBM_SETRANGE32 (WM_USER + 6)
#define PBM_GETRANGE (WM_USER + 7)
#define PBM_GETPOS (WM_USER + 8)
#define PBM_SETBARCOLOR (WM_USER + 9)
#define PBM_GETBARCOLOR (WM_USER + 15)
#define PBM_GETBKCOLOR (WM_USER + 14)
#define CCM_FIRST 0x2000u
#define CCM_SETBKCOLOR (CCM_FIRST + 1)
#define PBM_SETBKCOLOR CCM_SETBKCOLOR
#define CLR_NONE 0xFFFFFFFFu
#define CLR_DEFAULT 0xFF000000u

struct PBRANGE {
    int iLow;
    int iHigh;
};
typedef PBRANGE* PPBRANGE;

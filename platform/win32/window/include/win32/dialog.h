// Dialogs made from templates (win32/dialog_template.h): dialog units become pixels from the
// dialog font's base units (qel::DialogBaseUnits, GDI), the controls are created in template
// order, WM_SETFONT gives them the dialog font, and WM_INITDIALOG goes to the dialog; a TRUE
// answer puts the focus on the first visible, enabled tab stop. IsDialogMessage turns Enter
// into the default command (DM_GETDEFID: the id set by DM_SETDEFID or the BS_DEFPUSHBUTTON
// control, else IDOK) and Escape into IDCANCEL, sent as WM_COMMAND with BN_CLICKED to the
// dialog, Tab into the next tab stop; other messages of the dialog's windows it dispatches.
// EndDialog hides a modeless dialog and ends the loop of a modal one. Dialog thread only.
#pragma once

#include "win32/dialog_template.h"
#include "win32/window_defs.h"

#define DS_ABSALIGN 0x01u
#define DS_SYSMODAL 0x02u
#define DS_3DLOOK 0x04u
#define DS_FIXEDSYS 0x08u
#define DS_NOFAILCREATE 0x10u
#define DS_LOCALEDIT 0x20u
#define DS_SETFONT 0x40u
#define DS_MODALFRAME 0x80u
#define DS_NOIDLEMSG 0x100u
#define DS_SETFOREGROUND 0x200u
#define DS_CONTROL 0x400u
#define DS_CENTER 0x800u
#define DS_CENTERMOUSE 0x1000u
#define DS_SHELLFONT (DS_SETFONT | DS_FIXEDSYS)

#define IDOK 1
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9

#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
#define DC_HASDEFID 0x534B

#define DLGC_WANTARROWS 0x0001u
#define DLGC_WANTTAB 0x0002u
#define DLGC_WANTALLKEYS 0x0004u
#define DLGC_WANTMESSAGE 0x0004u
#define DLGC_DEFPUSHBUTTON 0x0010u
#define DLGC_UNDEFPUSHBUTTON 0x0020u
#define DLGC_BUTTON 0x2000u

// The dialog class "#32770".
#define WC_DIALOG MAKEINTRESOURCEA(0x8002)

WINBASEAPI HWND WINAPI CreateDialogIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA lpTemplate,
                                                  HWND hWndParent, DLGPROC lpDialogFunc,
                                                  LPARAM dwInitParam);
// The template named lpTemplateName among hInstance's RT_DIALOG resources.
WINBASEAPI HWND WINAPI CreateDialogParamA(HINSTANCE hInstance, LPCSTR lpTemplateName,
                                          HWND hWndParent, DLGPROC lpDialogFunc, LPARAM dwInitParam);
// A modal dialog: disables the owner, runs a message loop until EndDialog, destroys the
// dialog and returns EndDialog's result (-1 when the dialog could not be made).
WINBASEAPI INT_PTR WINAPI DialogBoxIndirectParamA(HINSTANCE hInstance, LPCDLGTEMPLATEA hDialogTemplate,
                                                  HWND hWndParent, DLGPROC lpDialogFunc,
                                                  LPARAM dwInitParam);
WINBASEAPI BOOL WINAPI EndDialog(HWND hDlg, INT_PTR nResult);
WINBASEAPI BOOL WINAPI IsDialogMessageA(HWND hDlg, LPMSG lpMsg);
WINBASEAPI LRESULT WINAPI DefDlgProcA(HWND hDlg, UINT Msg, WPARAM wParam, LPARAM lParam);
// Dialog units of hDlg to pixels.
WINBASEAPI BOOL WINAPI MapDialogRect(HWND hDlg, LPRECT lpRect);
WINBASEAPI LONG WINAPI GetDialogBaseUnits(void);
WINBASEAPI LRESULT WINAPI SendDlgItemMessageA(HWND hDlg, int nIDDlgItem, UINT Msg, WPARAM wParam,
                                              LPARAM lParam);
WINBASEAPI BOOL WINAPI SetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPCSTR lpString);
WINBASEAPI UINT WINAPI GetDlgItemTextA(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax);
WINBASEAPI HWND WINAPI GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious);

#define IsDialogMessage IsDialogMessageA
#define DefDlgProc DefDlgProcA
#define CreateDialogIndirectParam CreateDialogIndirectParamA
#define CreateDialogParam CreateDialogParamA
#define SendDlgItemMessage SendDlgItemMessageA
#define SetDlgItemText SetDlgItemTextA
#define GetDlgItemText GetDlgItemTextA

namespace qel {
// Called with each window this thread creates next, before it gets WM_NCCREATE, until it
// returns true; the framework attaches its window objects this way. One hook per thread;
// null removes it.
using CreationHook = bool (*)(HWND hWnd, void* context);
QEL_API void SetCreationHook(CreationHook hook, void* context);
}  // namespace qel

// Dialog templates held as data: the extended dialog template of a module's resources,
// described as C++ records that the module fills in and registers as an RT_DIALOG resource
// (win32/resources.h). Texts are code page 936. The records are read, never written, by the
// platform; they must live as long as the module's resources are registered.
#pragma once

#include "win32/types.h"

// Predefined control classes, as a template's class atom names them.
#define DLG_CLASS_BUTTON 0x0080u
#define DLG_CLASS_EDIT 0x0081u
#define DLG_CLASS_STATIC 0x0082u
#define DLG_CLASS_LISTBOX 0x0083u
#define DLG_CLASS_SCROLLBAR 0x0084u
#define DLG_CLASS_COMBOBOX 0x0085u

// One control: position and size in dialog units; the class is windowClass when it is not
// null, else the predefined class classAtom.
struct DLGITEMTEMPLATEEX {
    DWORD helpID{0};
    DWORD exStyle{0};
    DWORD style{0};
    short x{0};
    short y{0};
    short cx{0};
    short cy{0};
    DWORD id{0};
    LPCSTR windowClass{nullptr};
    WORD classAtom{0};
    LPCSTR title{""};
    LPCVOID creationData{nullptr};
    WORD creationDataSize{0};
};

// The dialog: style with DS_SETFONT carries the font fields; size in dialog units; menu and
// windowClass null for none and for the default dialog class.
struct DLGTEMPLATEEX {
    WORD dlgVer{1};
    WORD signature{0xFFFF};
    DWORD helpID{0};
    DWORD exStyle{0};
    DWORD style{0};
    short x{0};
    short y{0};
    short cx{0};
    short cy{0};
    LPCSTR menu{nullptr};
    LPCSTR windowClass{nullptr};
    LPCSTR title{""};
    WORD pointsize{0};
    WORD weight{0};
    BYTE italic{0};
    BYTE charset{0};
    LPCSTR typeface{nullptr};
    const DLGITEMTEMPLATEEX* items{nullptr};
    WORD cDlgItems{0};
};
typedef const DLGTEMPLATEEX* LPCDLGTEMPLATEA;

// A module's version block (resource RT_VERSION, id 1) held as data: the fixed numbers and the
// string table's usual entries, texts in code page 936. A host finds it with FindResourceA and
// reads it with LockResource.
#pragma once

#include "win32/types.h"

struct VS_FIXEDFILEINFO {
    DWORD dwSignature{0xFEEF04BD};
    DWORD dwStrucVersion{0x00010000};
    DWORD dwFileVersionMS{0};
    DWORD dwFileVersionLS{0};
    DWORD dwProductVersionMS{0};
    DWORD dwProductVersionLS{0};
    DWORD dwFileFlagsMask{0x3F};
    DWORD dwFileFlags{0};
    DWORD dwFileOS{0x00040004};  // VOS_NT_WINDOWS32
    DWORD dwFileType{0x00000002};  // VFT_DLL
    DWORD dwFileSubtype{0};
    DWORD dwFileDateMS{0};
    DWORD dwFileDateLS{0};
};

struct VERSION_BLOCK {
    VS_FIXEDFILEINFO fixed;
    WORD language{0};
    WORD codePage{0};
    LPCSTR companyName{""};
    LPCSTR fileDescription{""};
    LPCSTR fileVersion{""};
    LPCSTR internalName{""};
    LPCSTR legalCopyright{""};
    LPCSTR originalFilename{""};
    LPCSTR productName{""};
    LPCSTR productVersion{""};
};

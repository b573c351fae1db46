// Fonts: a LOGFONTA resolved through fontconfig (with the platform's own substitutions:
// "宋体"/"SimSun" and their kin become a Song/Ming CJK face) and drawn with FreeType. Face
// names are code page 936. Any thread; a font handle may be selected into DCs of any thread.
#pragma once

#include "win32/gdi_defs.h"

WINBASEAPI HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation,
                                    int cWeight, DWORD bItalic, DWORD bUnderline,
                                    DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision,
                                    DWORD iClipPrecision, DWORD iQuality, DWORD iPitchAndFamily,
                                    LPCSTR pszFaceName);
WINBASEAPI HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf);
#define CreateFont CreateFontA
#define CreateFontIndirect CreateFontIndirectA

namespace qel {
// The face of the Chinese edition's GUI font and dialogs, "宋体", in code page 936.
inline constexpr const char kSongFace[] = "\xCB\xCE\xCC\xE5";
}  // namespace qel

// Font objects, text metrics and the dialog base units.
#include <cstring>

#include "win32/errors.h"
#include "font_face.h"
#include "font_resolver.h"
#include "win32/gdi.h"
#include "gdi_dc.h"

using namespace qel::gdi;

// Makes font objects from LOGFONTA fields and measures text on the face FaceFor finds for such
// fields. CreateFontA packs its arguments and goes through CreateFontIndirectA, which registers a
// FontObject holding a copy; no font file is opened until something is measured or drawn.
// GetTextMetricsA and DialogBaseUnits take TextLock() before they ask for a face and keep it while
// they read from it.
HFONT WINAPI CreateFontIndirectA(const LOGFONTA* lplf) {
    if (!lplf) {
        qel::FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    auto font = std::make_shared<FontObject>();
    font->log = *lplf;
    // The caller's array may be filled to its last byte, so the copy is terminated here.
    font->log.lfFaceName[LF_FACESIZE - 1] = '\0';
    return static_cast<HFONT>(Register(std::move(font)));
}

HFONT WINAPI CreateFontA(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight,
                         DWORD bItalic, DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet,
                         DWORD iOutPrecision, DWORD iClipPrecision, DWORD iQuality,
                         DWORD iPitchAndFamily, LPCSTR pszFaceName) {
    LOGFONTA log{};
    log.lfHeight = cHeight;
    log.lfWidth = cWidth;
    log.lfEscapement = cEscapement;
    log.lfOrientation = cOrientation;
    log.lfWeight = cWeight;
    log.lfItalic = static_cast<BYTE>(bItalic ? 1 : 0);
    log.lfUnderline = static_cast<BYTE>(bUnderline ? 1 : 0);
    log.lfStrikeOut = static_cast<BYTE>(bStrikeOut ? 1 : 0);
    log.lfCharSet = static_cast<BYTE>(iCharSet);
    log.lfOutPrecision = static_cast<BYTE>(iOutPrecision);
    log.lfClipPrecision = static_cast<BYTE>(iClipPrecision);
    log.lfQuality = static_cast<BYTE>(iQuality);
    log.lfPitchAndFamily = static_cast<BYTE>(iPitchAndFamily);
    // log starts zeroed and the last byte is never copied into, so the name stays terminated. A
    // null name stays empty, and the character set then decides the family.
    if (pszFaceName) std::strncpy(log.lfFaceName, pszFaceName, LF_FACESIZE - 1);
    return CreateFontIndirectA(&log);
}

BOOL WINAPI GetTextMetricsA(HDC hdc, LPTEXTMETRICA lptm) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !lptm) return FALSE;
    const LOGFONTA& log = dc->font->log;
    // Held to the end of the function, since m below refers into the shared cached face.
    std::lock_guard guard{TextLock()};
    SizedFace* face = FaceFor(log);
    if (!face) return FALSE;
    const FaceMetrics& m = face->Metrics();
    TEXTMETRICA tm{};
    tm.tmHeight = m.height;
    tm.tmAscent = m.ascent;
    tm.tmDescent = m.descent;
    tm.tmInternalLeading = m.internalLeading;
    tm.tmExternalLeading = m.externalLeading;
    tm.tmAveCharWidth = m.aveCharWidth;
    tm.tmMaxCharWidth = m.maxCharWidth;
    // Weight 0 means "don't care" and is reported as normal.
    tm.tmWeight = log.lfWeight ? log.lfWeight : FW_NORMAL;
    tm.tmDigitizedAspectX = 96;
    tm.tmDigitizedAspectY = 96;
    tm.tmFirstChar = 0x20;
    tm.tmLastChar = 0xFF;
    tm.tmDefaultChar = '?';
    tm.tmBreakChar = ' ';
    tm.tmItalic = log.lfItalic;
    tm.tmUnderlined = log.lfUnderline;
    tm.tmStruckOut = log.lfStrikeOut;
    tm.tmPitchAndFamily = static_cast<BYTE>(0x06 | (log.lfPitchAndFamily & 0xF0));  // vector, TrueType
    tm.tmCharSet = log.lfCharSet;
    *lptm = tm;
    return TRUE;
}

SIZE qel::DialogBaseUnits(const LOGFONTA& font) {
    // A Song face's Latin letters are half an em wide and its cell is one em high; the
    // stand-in face is kept out of the computation so that layouts made for it keep their
    // places.
    if (IsSongFace(FaceNameUtf8(font))) {
        LONG em = font.lfHeight < 0 ? -font.lfHeight : (font.lfHeight > 0 ? font.lfHeight : 12);
        // Halves round up: an lfHeight of -13 gives 7 by 13. No face is touched on this path, so
        // it needs no lock.
        return SIZE{(em + 1) / 2, em};
    }
    std::lock_guard guard{TextLock()};
    SizedFace* face = FaceFor(font);
    // Fixed units keep dialogs usable in size when no font file loads.
    if (!face) return SIZE{8, 16};
    long sum = 0;
    for (char32_t c = U'A'; c <= U'Z'; ++c) sum += face->GlyphFor(c).advance + face->GlyphFor(c + 32).advance;
    // sum covers 52 letters, so sum / 26 is twice the average width, and adding 1 before halving
    // rounds it. A sum of 390 gives 15, then 8, for an average of 7.5.
    return SIZE{static_cast<LONG>((sum / 26 + 1) / 2), face->Metrics().height};
}

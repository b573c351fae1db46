// Placeholder bodies while the drawing code is written: every call fails plainly.
#include "win32/gdi.h"

// Gives the GDI entry points bodies that hold no state and look at no handle: creation calls
// return null, BOOL calls FALSE, colour calls CLR_INVALID, and calls that report a region's kind
// RGN_ERROR. Output parameters are left as they were and no last error is set, so a caller must
// test the return value before it reads a SIZE, RECT or TEXTMETRICA. Only Surface::Resize,
// DialogBaseUnits and GetDeviceCaps compute an answer; dialog creation relies on the second to
// turn template units into pixels.
void qel::Surface::Resize(int w, int h) {
    width = w > 0 ? w : 0;
    height = h > 0 ? h : 0;
    // The clamped members are used here, so a negative size gives an empty buffer. The cast comes
    // before the multiplication to keep it out of int: 50000 by 50000 is 2.5 billion, past
    // INT_MAX. assign overwrites every pixel with 0, so nothing of the old picture survives a
    // resize.
    pixels.assign(static_cast<size_t>(width) * height, 0u);
}
HDC qel::CreateSurfaceDC(Surface*, POINT, const RECT&) { return nullptr; }
bool qel::SaveSurfacePng(const Surface&, const char*, HRGN) { return false; }
bool qel::LoadSurfacePng(const char*, Surface&) { return false; }
bool qel::LoadSurfaceBmp(const char*, Surface&) { return false; }
bool qel::BlendSurface(HDC, int, int, const Surface&, const RECT*) { return false; }
bool qel::CopySurfaceKeyed(HDC, int, int, const Surface&, const RECT&, COLORREF) { return false; }
qel::Surface* qel::SurfaceOfDC(HDC, POINT*, RECT*) { return nullptr; }
SIZE qel::DialogBaseUnits(const LOGFONTA& font) {
    // A negative lfHeight is a character height and a positive one a cell height; both are taken
    // by magnitude, and 0 falls back to 12. The result is at least 1, and the width is half of it
    // rounded up: -11 gives h = 11 and SIZE{6, 11}.
    LONG h = font.lfHeight < 0 ? -font.lfHeight : (font.lfHeight ? font.lfHeight : 12);
    return SIZE{(h + 1) / 2, h};
}

HGDIOBJ WINAPI SelectObject(HDC, HGDIOBJ) { return nullptr; }
BOOL WINAPI DeleteObject(HGDIOBJ) { return FALSE; }
HGDIOBJ WINAPI GetStockObject(int) { return nullptr; }
int WINAPI GetObjectA(HANDLE, int, LPVOID) { return 0; }
DWORD WINAPI GetObjectType(HGDIOBJ) { return 0; }
HGDIOBJ WINAPI GetCurrentObject(HDC, UINT) { return nullptr; }
HBRUSH WINAPI CreateSolidBrush(COLORREF) { return nullptr; }
HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH*) { return nullptr; }
HPEN WINAPI CreatePen(int, int, COLORREF) { return nullptr; }
HFONT WINAPI CreateFontA(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD,
                         DWORD, LPCSTR) { return nullptr; }
HFONT WINAPI CreateFontIndirectA(const LOGFONTA*) { return nullptr; }
COLORREF WINAPI SetTextColor(HDC, COLORREF) { return CLR_INVALID; }
COLORREF WINAPI GetTextColor(HDC) { return CLR_INVALID; }
COLORREF WINAPI SetBkColor(HDC, COLORREF) { return CLR_INVALID; }
COLORREF WINAPI GetBkColor(HDC) { return CLR_INVALID; }
int WINAPI SetBkMode(HDC, int) { return 0; }
int WINAPI GetBkMode(HDC) { return 0; }
UINT WINAPI SetTextAlign(HDC, UINT) { return GDI_ERROR; }
UINT WINAPI GetTextAlign(HDC) { return GDI_ERROR; }
int WINAPI DrawTextA(HDC, LPCSTR, int, LPRECT, UINT) { return 0; }
BOOL WINAPI TextOutA(HDC, int, int, LPCSTR, int) { return FALSE; }
BOOL WINAPI GetTextExtentPoint32A(HDC, LPCSTR, int, LPSIZE) { return FALSE; }
BOOL WINAPI GetTextMetricsA(HDC, LPTEXTMETRICA) { return FALSE; }
HRGN WINAPI CreateRectRgn(int, int, int, int) { return nullptr; }
HRGN WINAPI CreateRectRgnIndirect(const RECT*) { return nullptr; }
HRGN WINAPI CreateRoundRectRgn(int, int, int, int, int, int) { return nullptr; }
HRGN WINAPI CreateEllipticRgn(int, int, int, int) { return nullptr; }
int WINAPI CombineRgn(HRGN, HRGN, HRGN, int) { return RGN_ERROR; }
BOOL WINAPI PtInRegion(HRGN, int, int) { return FALSE; }
BOOL WINAPI RectInRegion(HRGN, const RECT*) { return FALSE; }
int WINAPI GetRgnBox(HRGN, LPRECT) { return RGN_ERROR; }
int WINAPI OffsetRgn(HRGN, int, int) { return RGN_ERROR; }
BOOL WINAPI EqualRgn(HRGN, HRGN) { return FALSE; }
BOOL WINAPI SetRectRgn(HRGN, int, int, int, int) { return FALSE; }
BOOL WINAPI FillRgn(HDC, HRGN, HBRUSH) { return FALSE; }
HDC WINAPI CreateCompatibleDC(HDC) { return nullptr; }
BOOL WINAPI DeleteDC(HDC) { return FALSE; }
HBITMAP WINAPI CreateCompatibleBitmap(HDC, int, int) { return nullptr; }
HBITMAP WINAPI CreateBitmap(int, int, UINT, UINT, const void*) { return nullptr; }
// The void** is not written either, so a caller's bits pointer keeps whatever it held before the
// call.
HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD) { return nullptr; }
HANDLE WINAPI LoadImageA(HINSTANCE, LPCSTR, UINT, int, int, UINT) { return nullptr; }
BOOL WINAPI BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD) { return FALSE; }
BOOL WINAPI StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) { return FALSE; }
// The resolution is answered even without a device context, so point sizes can be converted; 96
// agrees with kLogPixels in window/dialog.cpp. Other indexes give 0, which a caller must not
// divide by.
int WINAPI GetDeviceCaps(HDC, int index) { return index == LOGPIXELSX || index == LOGPIXELSY ? 96 : 0; }
COLORREF WINAPI GetPixel(HDC, int, int) { return CLR_INVALID; }
COLORREF WINAPI SetPixel(HDC, int, int, COLORREF) { return CLR_INVALID; }
int WINAPI FillRect(HDC, const RECT*, HBRUSH) { return 0; }
int WINAPI FrameRect(HDC, const RECT*, HBRUSH) { return 0; }
BOOL WINAPI Rectangle(HDC, int, int, int, int) { return FALSE; }
BOOL WINAPI MoveToEx(HDC, int, int, LPPOINT) { return FALSE; }
BOOL WINAPI LineTo(HDC, int, int) { return FALSE; }
int WINAPI IntersectClipRect(HDC, int, int, int, int) { return RGN_ERROR; }
int WINAPI GetClipBox(HDC, LPRECT) { return RGN_ERROR; }

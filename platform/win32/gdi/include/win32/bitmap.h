// Bitmaps and memory device contexts: compatible bitmaps (32 bits per pixel), BMP files read
// by LoadImageA(LR_LOADFROMFILE) with a Win32 path, and block transfers between DCs. A
// bitmap selected into a memory DC is that DC's surface. Any thread; a DC by one thread at a
// time.
#pragma once

#include "win32/gdi_defs.h"

WINBASEAPI HDC WINAPI CreateCompatibleDC(HDC hdc);
WINBASEAPI BOOL WINAPI DeleteDC(HDC hdc);
WINBASEAPI HBITMAP WINAPI CreateCompatibleBitmap(HDC hdc, int cx, int cy);
WINBASEAPI HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT nPlanes, UINT nBitCount,
                                       const void* lpBits);
// 32-bit top-down DIB sections only (biHeight < 0, biBitCount 32, BI_RGB): *ppvBits points
// at 0xAARRGGBB pixels that the bitmap owns.
WINBASEAPI HBITMAP WINAPI CreateDIBSection(HDC hdc, const BITMAPINFO* pbmi, UINT usage,
                                           void** ppvBits, HANDLE hSection, DWORD offset);
// Only IMAGE_BITMAP with LR_LOADFROMFILE: name is a Win32 path of a BMP file. cx/cy other
// than 0 stretch the image to that size.
WINBASEAPI HANDLE WINAPI LoadImageA(HINSTANCE hInst, LPCSTR name, UINT type, int cx, int cy,
                                    UINT fuLoad);
WINBASEAPI BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1,
                              DWORD rop);
WINBASEAPI BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest,
                                  HDC hdcSrc, int xSrc, int ySrc, int wSrc, int hSrc, DWORD rop);
WINBASEAPI int WINAPI GetDeviceCaps(HDC hdc, int index);
WINBASEAPI COLORREF WINAPI GetPixel(HDC hdc, int x, int y);
WINBASEAPI COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color);

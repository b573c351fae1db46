// Filling and lines: rectangles with brushes, outlines with pens, the current position.
// Logical coordinates of the DC; output clipped to the DC's clip.
#pragma once

#include "win32/gdi_defs.h"

WINBASEAPI int WINAPI FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr);
WINBASEAPI int WINAPI FrameRect(HDC hdc, const RECT* lprc, HBRUSH hbr);
// Outlined with the selected pen, filled with the selected brush; right and bottom excluded.
WINBASEAPI BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt);
// Draws from the current position up to, not including, (x, y) with the selected pen.
WINBASEAPI BOOL WINAPI LineTo(HDC hdc, int x, int y);
// Narrows the DC's clip to the rectangle (logical coordinates); returns the region kind.
WINBASEAPI int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom);
WINBASEAPI int WINAPI GetClipBox(HDC hdc, LPRECT lprect);

// CPngImage: a PNG file loaded for drawing, with its alpha channel blended over whatever the
// DC already shows. Paths are Win32 paths (code page 936), relative to the current directory
// like any file name. A failed load leaves no image (drawing it then draws nothing, and the
// skinned dialog's plain background shows). Used on the thread that paints; the image owns
// its pixels.
#pragma once

#include "win32/windows.h"

class CDC;

class QEL_API CPngImage {
public:
    CPngImage();
    ~CPngImage();
    CPngImage(const CPngImage&) = delete;
    CPngImage& operator=(const CPngImage&) = delete;

    bool IsNull() const { return !m_bLoaded; }
    INT GetWidth() const { return m_Image.width; }
    INT GetHeight() const { return m_Image.height; }

    bool LoadImage(LPCSTR pszFileName);
    // Drops the image; true also when none was loaded.
    bool DestroyImage();
    // Draws the image with its top-left corner at (nXPos, nYPos) of the DC; false when no
    // image is loaded (nothing is drawn then).
    bool DrawImage(CDC* pDC, INT nXPos, INT nYPos);
    bool DrawImage(HDC hDC, INT nXPos, INT nYPos);

private:
    qel::Surface m_Image;
    bool m_bLoaded{false};
};

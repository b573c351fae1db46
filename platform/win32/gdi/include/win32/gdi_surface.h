// Surfaces: the 32-bit pixel stores that all drawing ends in, and the device contexts that
// draw into them. A top-level window's frame is a Surface; a child window draws into its
// top-level window's Surface through a DC whose origin and clip are the child's rectangle.
// Pixels are 0xAARRGGBB, row-major, top-down; alpha is 0xFF where something was drawn
// (COLORREF is 0x00BBGGRR: SurfacePixel converts). A Surface belongs to its creator; a DC
// made on it must not outlive it. A DC is used by one thread at a time.
#pragma once

#include <cstdint>
#include <vector>

#include "win32/gdi_defs.h"

namespace qel {
struct Surface {
    int width{0};
    int height{0};
    std::vector<uint32_t> pixels;

    // New size; every pixel becomes transparent (0).
    QEL_API void Resize(int w, int h);
    const uint32_t& At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    uint32_t& At(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
};

// An opaque surface pixel for a COLORREF, and back.
constexpr uint32_t SurfacePixel(COLORREF c) {
    return 0xFF000000u | ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF PixelColor(uint32_t p) {
    return ((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16);
}

// A device context drawing into surface: logical (0,0) is surface pixel origin; all output
// is clipped to clip (surface coordinates) and to the surface. Ended with DeleteDC.
QEL_API HDC CreateSurfaceDC(Surface* surface, POINT origin, const RECT& clip);

// Writes surface as an RGBA PNG (utf8Path is a POSIX path). Pixels outside mask (surface
// coordinates), when one is given, are written transparent. False when the file can't be
// written; no partial file is left behind.
QEL_API bool SaveSurfacePng(const Surface& surface, const char* utf8Path, HRGN mask = nullptr);

// Reads a PNG file (POSIX path) into a surface with straight (not premultiplied) alpha.
QEL_API bool LoadSurfacePng(const char* utf8Path, Surface& out);

// Reads a BMP file (POSIX path): 1, 4, 8, 16, 24 and 32 bits per pixel, uncompressed or bit
// fields, bottom-up or top-down. Every pixel is opaque.
QEL_API bool LoadSurfaceBmp(const char* utf8Path, Surface& out);

// Blends the part src of image (image pixels) at logical (x, y) of hdc with the image's
// straight alpha; a null src means the whole image.
QEL_API bool BlendSurface(HDC hdc, int x, int y, const Surface& image, const RECT* src = nullptr);

// Copies the part src of image at logical (x, y) of hdc, leaving out the pixels whose colour
// is key (a COLORREF), as a skin's transparent colour.
QEL_API bool CopySurfaceKeyed(HDC hdc, int x, int y, const Surface& image, const RECT& src,
                              COLORREF key);

// The surface a DC draws into, its origin and clip (surface coordinates); null for an
// unknown DC.
QEL_API Surface* SurfaceOfDC(HDC hdc, POINT* origin = nullptr, RECT* clip = nullptr);

// The dialog base units as Win32 computes them for a DS_SETFONT dialog (average width of the
// 52 Latin letters, rounded, and tmHeight) for font (lfHeight in pixels, as CreateFont takes
// it). A face that fontconfig only substitutes keeps its own metrics: 9-point "宋体" or
// "SimSun" at 96 DPI (lfHeight -12) gives 6 x 12.
QEL_API SIZE DialogBaseUnits(const LOGFONTA& font);
}  // namespace qel

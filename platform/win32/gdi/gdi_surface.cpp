// Surfaces, and drawing whole images into a DC: alpha blending and colour-keyed copies.
#include <algorithm>

#include "win32/gdi.h"
#include "gdi_dc.h"

using namespace qel::gdi;

void qel::Surface::Resize(int w, int h) {
    width = std::max(w, 0);
    height = std::max(h, 0);
    // Every pixel is reset to 0, even when the size stays the same, and pointers into the old
    // pixels must not be used afterwards. The cast makes the multiplication run in size_t.
    pixels.assign(static_cast<size_t>(width) * height, 0u);
}

namespace {
// The part of image src that lands inside the DC's clip when drawn at logical (x, y):
// returns the destination rectangle (surface) and moves srcLeft/srcTop along.
RECT Placement(const DeviceContext& dc, int x, int y, const qel::Surface& image, const RECT* src,
               int& srcLeft, int& srcTop) {
    RECT part = src ? *src : RECT{0, 0, image.width, image.height};
    // Cutting the source to the image keeps the callers' reads within its pixels.
    part = Intersect(part, RECT{0, 0, image.width, image.height});
    RECT logical{x, y, x + (part.right - part.left), y + (part.bottom - part.top)};
    RECT dst = dc.ToClippedSurface(logical);
    // What the clip removed on the left or top is skipped in the source too. Drawn at x = -3 with
    // origin 0 and a clip from 0, dst.left is 0 and srcLeft moves on by 3. For an empty dst these
    // values mean nothing, so callers return before using them.
    srcLeft = part.left + (dst.left - (x + dc.origin.x));
    srcTop = part.top + (dst.top - (y + dc.origin.y));
    return dst;
}

inline uint32_t Over(uint32_t s, uint32_t d) {
    uint32_t a = s >> 24;
    if (a == 0xFF) return s;
    if (a == 0) return d;
    uint32_t da = d >> 24;
    // Colours are not premultiplied. Adding 127 rounds to the nearest value: source 200 over 100
    // at alpha 128 gives 38427 / 255 = 150. An opaque destination stays opaque.
    auto mix = [a](uint32_t sc, uint32_t dc) { return (sc * a + dc * (255 - a) + 127) / 255; };
    uint32_t outA = a + (da * (255 - a) + 127) / 255;
    return (outA << 24) | (mix((s >> 16) & 0xFF, (d >> 16) & 0xFF) << 16) |
           (mix((s >> 8) & 0xFF, (d >> 8) & 0xFF) << 8) | mix(s & 0xFF, d & 0xFF);
}
}  // namespace

bool qel::BlendSurface(HDC hdc, int x, int y, const Surface& image, const RECT* src) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return false;
    int sx = 0, sy = 0;
    RECT dst = Placement(*dc, x, y, image, src, sx, sy);
    // An image wholly outside the clip is a success with nothing to draw; false is kept for a bad
    // DC.
    if (IsRectEmpty(&dst)) return true;
    for (int row = dst.top; row < dst.bottom; ++row) {
        const uint32_t* in = &image.At(sx, sy + row - dst.top);
        // out points at the start of the row and is indexed by surface column, while in starts at
        // the first visible source pixel and advances with col.
        uint32_t* out = &dc->surface->At(0, row);
        for (int col = dst.left; col < dst.right; ++col, ++in) out[col] = Over(*in, out[col]);
    }
    return true;
}

bool qel::CopySurfaceKeyed(HDC hdc, int x, int y, const Surface& image, const RECT& src, COLORREF key) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return false;
    int sx = 0, sy = 0;
    RECT dst = Placement(*dc, x, y, image, &src, sx, sy);
    if (IsRectEmpty(&dst)) return true;
    // The alpha byte is left out of the comparison, so a source pixel matches the key whatever its
    // alpha. The pixels that are copied are made opaque.
    uint32_t keyPixel = SurfacePixel(key) & 0x00FFFFFFu;
    for (int row = dst.top; row < dst.bottom; ++row) {
        const uint32_t* in = &image.At(sx, sy + row - dst.top);
        uint32_t* out = &dc->surface->At(0, row);
        for (int col = dst.left; col < dst.right; ++col, ++in)
            if ((*in & 0x00FFFFFFu) != keyPixel) out[col] = *in | 0xFF000000u;
    }
    return true;
}

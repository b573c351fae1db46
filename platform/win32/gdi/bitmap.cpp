// Bitmaps, BMP loading through LoadImageA, and block transfers between DCs.
#include <algorithm>
#include <unistd.h>

#include <cerrno>

#include "win32/errors.h"
#include "win32/gdi.h"
#include "gdi_dc.h"
#include "win32/paths.h"

using namespace qel::gdi;

namespace {
constexpr DWORD kErrorInvalidData = 13;  // ERROR_INVALID_DATA
// Two sides at this limit make 2^30 pixels, a count that still fits an int.
constexpr int kMaxSide = 32768;

// Moves the surface into a new object and registers it; the handle returned is how the rest of the
// code finds the bitmap again.
HBITMAP NewBitmap(qel::Surface surface, bool dibSection = false) {
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->surface = std::move(surface);
    bitmap->dibSection = dibSection;
    return static_cast<HBITMAP>(Register(std::move(bitmap)));
}

qel::Surface BlankSurface(int cx, int cy, uint32_t pixel) {
    qel::Surface surface;
    surface.Resize(cx, cy);
    std::fill(surface.pixels.begin(), surface.pixels.end(), pixel);
    return surface;
}

bool ValidSize(int cx, int cy) { return cx > 0 && cy > 0 && cx <= kMaxSide && cy <= kMaxSide; }

// Scales by picking the nearest source pixel at or before each position, without blending. From
// width 3 to 6, x = 5 reads column 5 * 3 / 6 = 2. As x stays below cx, the column stays below
// image.width; the 64-bit product keeps large sizes from overflowing. Both target sizes must be
// positive.
qel::Surface Stretched(const qel::Surface& image, int cx, int cy) {
    qel::Surface out;
    out.Resize(cx, cy);
    for (int y = 0; y < cy; ++y)
        for (int x = 0; x < cx; ++x)
            out.At(x, y) = image.At(static_cast<int>(static_cast<int64_t>(x) * image.width / cx),
                                    static_cast<int>(static_cast<int64_t>(y) * image.height / cy));
    return out;
}

// Works on whole 32-bit values, so the top byte of the result means nothing (NOTSRCCOPY inverts
// it, for one); Transfer replaces it.
uint32_t Rop(DWORD rop, uint32_t src, uint32_t dst, uint32_t pattern) {
    switch (rop) {
        case SRCCOPY: return src;
        case SRCPAINT: return src | dst;
        case SRCAND: return src & dst;
        case SRCINVERT: return src ^ dst;
        case NOTSRCCOPY: return ~src;
        case PATCOPY: return pattern;
        case BLACKNESS: return 0;
        case WHITENESS: return 0xFFFFFFu;
        default: return dst;
    }
}

// Lists the codes that Rop handles. A code added to one must be added to the other, or Transfer
// refuses it or leaves the target's colours as they were.
bool KnownRop(DWORD rop) {
    for (DWORD known : {SRCCOPY, SRCPAINT, SRCAND, SRCINVERT, NOTSRCCOPY, PATCOPY, BLACKNESS, WHITENESS})
        if (rop == known) return true;
    return false;
}

// Tells whether a source DC is needed at all: BitBlt and StretchBlt look one up, and Transfer
// samples it, only when this is true.
bool UsesSource(DWORD rop) { return rop != PATCOPY && rop != BLACKNESS && rop != WHITENESS; }

// Transfers a wDest x hDest block, sampling the source block wSrc x hSrc (nearest pixel).
// The source is copied first, so a DC may blit onto itself.
bool Transfer(DeviceContext& dst, int xDest, int yDest, int wDest, int hDest, DeviceContext* src, int xSrc,
              int ySrc, int wSrc, int hSrc, DWORD rop) {
    // Zero and negative sizes are refused, so there is no mirrored blit, and the divisions by
    // wDest and hDest below are sound.
    if (!KnownRop(rop) || wDest <= 0 || hDest <= 0) return false;
    uint32_t pattern = dst.brush->Hollow() ? 0 : qel::SurfacePixel(dst.brush->log.lbColor);
    // From here on target is in surface coordinates and already clipped. A block that is clipped
    // away entirely counts as success, before the source is even looked at.
    RECT target = dst.ToClippedSurface(RECT{xDest, yDest, xDest + wDest, yDest + hDest});
    if (IsRectEmpty(&target)) return true;
    std::vector<uint32_t> source;
    const int tw = target.right - target.left, th = target.bottom - target.top;
    if (UsesSource(rop)) {
        if (!src || wSrc <= 0 || hSrc <= 0) return false;
        // Sized to the clipped target, not to the source block. Positions that fall outside the
        // source surface keep this opaque black.
        source.resize(static_cast<size_t>(tw) * th, 0xFF000000u);
        const qel::Surface& s = *src->surface;
        for (int y = 0; y < th; ++y) {
            // Goes back from the clipped row to its offset in the full block before scaling, so
            // that clipping does not shift the picture. If the top two rows of an unscaled block
            // are clipped away, the first row drawn reads source row 2. With hSrc 2 and hDest 4,
            // offsets 0 to 3 read rows 0, 0, 1, 1.
            int sy = src->origin.y + ySrc + static_cast<int>(static_cast<int64_t>(target.top + y - dst.origin.y - yDest) * hSrc / hDest);
            for (int x = 0; x < tw; ++x) {
                int sx = src->origin.x + xSrc + static_cast<int>(static_cast<int64_t>(target.left + x - dst.origin.x - xDest) * wSrc / wDest);
                if (sx >= 0 && sy >= 0 && sx < s.width && sy < s.height) source[static_cast<size_t>(y) * tw + x] = s.At(sx, sy);
            }
        }
    }
    for (int y = 0; y < th; ++y) {
        uint32_t* row = &dst.surface->At(target.left, target.top + y);
        for (int x = 0; x < tw; ++x) {
            // source is empty when the operation needs none; the 0 is then ignored by Rop.
            uint32_t in = source.empty() ? 0 : source[static_cast<size_t>(y) * tw + x];
            // Only the colour bits come from the operation; the top byte is set to 0xFF, so each
            // pixel written is opaque.
            row[x] = 0xFF000000u | (Rop(rop, in, row[x], pattern) & 0x00FFFFFFu);
        }
    }
    return true;
}
}  // namespace

HBITMAP WINAPI CreateCompatibleBitmap(HDC, int cx, int cy) {
    if (!ValidSize(cx, cy)) {
        qel::FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    // A new bitmap starts as opaque black.
    return NewBitmap(BlankSurface(cx, cy, 0xFF000000u));
}

HBITMAP WINAPI CreateBitmap(int nWidth, int nHeight, UINT, UINT nBitCount, const void* lpBits) {
    if (!ValidSize(nWidth, nHeight)) {
        qel::FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    qel::Surface surface = BlankSurface(nWidth, nHeight, 0xFF000000u);
    // Initial bits are taken only in the surface's own layout: 32 bits per pixel, top-down.
    if (lpBits && nBitCount == 32) {
        const auto* bits = static_cast<const uint32_t*>(lpBits);
        // Reads nWidth * nHeight pixels from lpBits, which must hold that many, and makes each
        // opaque whatever its top byte was.
        for (size_t i = 0; i < surface.pixels.size(); ++i) surface.pixels[i] = bits[i] | 0xFF000000u;
    }
    return NewBitmap(std::move(surface));
}

HBITMAP WINAPI CreateDIBSection(HDC, const BITMAPINFO* pbmi, UINT usage, void** ppvBits, HANDLE hSection, DWORD) {
    if (!pbmi || usage != DIB_RGB_COLORS || hSection) return nullptr;
    const BITMAPINFOHEADER& h = pbmi->bmiHeader;
    // A negative biHeight means rows run top-down, as the surface stores them; bottom-up sections
    // are refused. The sign is tested before the height is negated for the size check.
    if (h.biBitCount != 32 || h.biCompression != BI_RGB || h.biHeight >= 0 || !ValidSize(h.biWidth, -h.biHeight)) {
        qel::FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    HBITMAP handle = NewBitmap(BlankSurface(h.biWidth, -h.biHeight, 0), true);
    // The caller draws straight into the surface's own pixels, so that vector must not be resized
    // or replaced while the pointer is in use.
    if (ppvBits) *ppvBits = FindAs<BitmapObject>(handle, ObjectKind::Bitmap)->surface.pixels.data();
    return handle;
}

HANDLE WINAPI LoadImageA(HINSTANCE, LPCSTR name, UINT type, int cx, int cy, UINT fuLoad) {
    // Only bitmaps from files are loaded. An integer id is turned away here, before name is read
    // as text.
    if (type != IMAGE_BITMAP || !(fuLoad & LR_LOADFROMFILE) || !name || IS_INTRESOURCE(name)) {
        qel::FailWith(ERROR_NOT_SUPPORTED);
        return nullptr;
    }
    std::string path;
    if (!qel::MapPath(name, path)) return nullptr;
    // Tried first so that a missing or unreadable file is reported by its errno; a later failure
    // to load is reported as invalid data.
    if (access(path.c_str(), R_OK) != 0) {
        qel::FailWithErrno(errno);
        return nullptr;
    }
    qel::Surface image;
    if (!qel::LoadSurfaceBmp(path.c_str(), image)) {
        qel::FailWith(kErrorInvalidData);
        return nullptr;
    }
    // A size that is not positive keeps the image's own: a 100 x 50 image loaded with cx 200 and
    // cy 0 becomes 200 x 50. LR_DEFAULTSIZE turns scaling off here.
    if ((cx > 0 || cy > 0) && !(fuLoad & LR_DEFAULTSIZE))
        image = Stretched(image, cx > 0 ? cx : image.width, cy > 0 ? cy : image.height);
    return NewBitmap(std::move(image));
}

BOOL WINAPI BitBlt(HDC hdc, int x, int y, int cx, int cy, HDC hdcSrc, int x1, int y1, DWORD rop) {
    DeviceContext* dst = FindDC(hdc);
    if (!dst) return FALSE;
    // For operations without a source hdcSrc is not looked up, so it may be null. When a source is
    // needed and not found, Transfer gets null and fails, unless nothing was left to draw.
    DeviceContext* src = UsesSource(rop) ? FindDC(hdcSrc) : nullptr;
    // Source and target sizes are the same, so the scaling in Transfer comes down to a one-to-one
    // copy.
    return Transfer(*dst, x, y, cx, cy, src, x1, y1, cx, cy, rop);
}

BOOL WINAPI StretchBlt(HDC hdcDest, int xDest, int yDest, int wDest, int hDest, HDC hdcSrc, int xSrc, int ySrc,
                       int wSrc, int hSrc, DWORD rop) {
    DeviceContext* dst = FindDC(hdcDest);
    if (!dst) return FALSE;
    DeviceContext* src = UsesSource(rop) ? FindDC(hdcSrc) : nullptr;
    return Transfer(*dst, xDest, yDest, wDest, hDest, src, xSrc, ySrc, wSrc, hSrc, rop);
}

// Filling, frames, lines and single pixels.
#include <cstdlib>

#include "win32/gdi.h"
#include "gdi_dc.h"

using namespace qel::gdi;

namespace {
// A hollow brush returns without touching the surface, so callers need no test of their own for
// NULL_BRUSH.
void FillWithBrush(DeviceContext& dc, const RECT& r, const BrushObject& brush) {
    if (!brush.Hollow()) dc.Fill(r, qel::SurfacePixel(brush.log.lbColor));
}

// A square pen dot of width w centred on (x, y).
void PenDot(DeviceContext& dc, int x, int y, const PenObject& pen) {
    // An odd width is centred exactly: w = 3 at x = 10 covers columns 9 to 11. An even width puts
    // its spare pixel right and below: w = 2 at x = 10 covers 10 and 11. MakePen keeps the width
    // at 1 or more, so the dot is never empty.
    int w = pen.log.lopnWidth.x;
    int x0 = x - (w - 1) / 2;
    int y0 = y - (w - 1) / 2;
    dc.Fill(RECT{x0, y0, x0 + w, y0 + w}, qel::SurfacePixel(pen.log.lopnColor));
}

// Bresenham from (x0, y0) towards (x1, y1), the end point left out.
void PenLine(DeviceContext& dc, int x0, int y0, int x1, int y1, const PenObject& pen) {
    if (pen.Hollow()) return;
    int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    // dy is kept negative, so err holds the balance between the two axes. From (0, 0) to (3, 1),
    // dx = 3, dy = -1 and err starts at 2; the dots fall on (0, 0), (1, 0) and (2, 1), and the
    // loop stops on reaching (3, 1). Equal start and end points draw nothing.
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        PenDot(dc, x0, y0, pen);
        // Taken once, before either test, because the first branch changes err. Both branches may
        // run in one pass, which gives a diagonal step.
        int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}
}  // namespace

int WINAPI FillRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
    DeviceContext* dc = FindDC(hdc);
    auto brush = FindAs<BrushObject>(hbr, ObjectKind::Brush);
    // FindAs gives null for a handle of another kind as well, so passing a pen here fails. The
    // shared reference in brush keeps the object alive through the fill even if its handle is
    // deleted meanwhile.
    if (!dc || !lprc || !brush) return 0;
    FillWithBrush(*dc, *lprc, *brush);
    return 1;
}

int WINAPI FrameRect(HDC hdc, const RECT* lprc, HBRUSH hbr) {
    DeviceContext* dc = FindDC(hdc);
    auto brush = FindAs<BrushObject>(hbr, ObjectKind::Brush);
    if (!dc || !lprc || !brush) return 0;
    const RECT& r = *lprc;
    // An empty or reversed rectangle counts as success. Without this return the one-pixel strips
    // below would still be painted, since each takes its thickness from a single edge.
    if (r.left >= r.right || r.top >= r.bottom) return 1;
    // Right and bottom are exclusive, so {0, 0, 10, 5} gets rows 0 and 4 and columns 0 and 9. The
    // strips overlap at the corners, which does no harm with an opaque fill.
    FillWithBrush(*dc, RECT{r.left, r.top, r.right, r.top + 1}, *brush);
    FillWithBrush(*dc, RECT{r.left, r.bottom - 1, r.right, r.bottom}, *brush);
    FillWithBrush(*dc, RECT{r.left, r.top, r.left + 1, r.bottom}, *brush);
    FillWithBrush(*dc, RECT{r.right - 1, r.top, r.right, r.bottom}, *brush);
    return 1;
}

BOOL WINAPI Rectangle(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return FALSE;
    if (left > right) std::swap(left, right);
    if (top > bottom) std::swap(top, bottom);
    if (right - left < 2 || bottom - top < 2) return TRUE;
    // The interior, inset by one pixel, is filled before the outline so that a wide pen, which
    // reaches inwards, stays on top of it.
    FillWithBrush(*dc, RECT{left + 1, top + 1, right - 1, bottom - 1}, *dc->brush);
    const PenObject& pen = *dc->pen;
    // PenLine omits its end point, and each side starts where the one before ended, so the four
    // sides close the outline. For {0, 0, 4, 3} they place 3, 2, 3 and 2 dots, the 10 border
    // pixels. Changing the direction of one side would leave a corner open.
    PenLine(*dc, left, top, right - 1, top, pen);
    PenLine(*dc, right - 1, top, right - 1, bottom - 1, pen);
    PenLine(*dc, right - 1, bottom - 1, left, bottom - 1, pen);
    PenLine(*dc, left, bottom - 1, left, top, pen);
    return TRUE;
}

BOOL WINAPI MoveToEx(HDC hdc, int x, int y, LPPOINT lppt) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return FALSE;
    // The old position must be handed out before the next line overwrites it.
    if (lppt) *lppt = dc->position;
    dc->position = POINT{x, y};
    return TRUE;
}

BOOL WINAPI LineTo(HDC hdc, int x, int y) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return FALSE;
    PenLine(*dc, dc->position.x, dc->position.y, x, y, *dc->pen);
    // The end pixel was left out of the line, and a following LineTo starts on it, so joined
    // segments do not draw the joint twice.
    dc->position = POINT{x, y};
    return TRUE;
}

COLORREF WINAPI GetPixel(HDC hdc, int x, int y) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    // A one-pixel rectangle takes the point through the DC's origin and clip. If it comes back
    // empty, the point lies outside the clip and there is no pixel to read.
    RECT r = dc->ToClippedSurface(RECT{x, y, x + 1, y + 1});
    if (IsRectEmpty(&r)) return CLR_INVALID;
    return qel::PixelColor(dc->surface->At(r.left, r.top));
}

COLORREF WINAPI SetPixel(HDC hdc, int x, int y, COLORREF color) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    dc->Fill(RECT{x, y, x + 1, y + 1}, qel::SurfacePixel(color));
    // The result is the colour passed in with its top byte cleared, not a pixel read back from the
    // surface.
    return color & 0x00FFFFFFu;
}

BOOL WINAPI FillRgn(HDC hdc, HRGN hrgn, HBRUSH hbr) {
    DeviceContext* dc = FindDC(hdc);
    auto region = FindRegion(hrgn);
    auto brush = FindAs<BrushObject>(hbr, ObjectKind::Brush);
    if (!dc || !region || !brush) return FALSE;
    // A band is a range of rows, and its spans are the column ranges within it. Each span becomes
    // one rectangle with its band's top and bottom.
    for (const auto& band : region->region.Bands())
        for (const auto& span : band.spans)
            FillWithBrush(*dc, RECT{span.left, band.top, span.right, band.bottom}, *brush);
    return TRUE;
}

// The Win32 region calls over band-list regions.
#include <cmath>

#include "win32/errors.h"
#include "win32/gdi.h"
#include "gdi_object.h"

using namespace qel::gdi;

namespace {
// Maps handle-based region calls to operations on Region values. The Create calls build a Region
// and register it in a new RegionObject, whose handle goes to the caller. The other calls find the
// object behind a handle and test it or change it in place; an unknown handle gives RGN_ERROR or
// FALSE and changes nothing.
HRGN NewRegion(Region region) {
    auto object = std::make_shared<RegionObject>();
    object->region = std::move(region);
    return static_cast<HRGN>(Register(std::move(object)));
}

// Accepts corners in either order: (10, 8, 2, 3) becomes left 2, top 3, right 10, bottom 8.
// Unsorted, such corners would give an empty region in FromRect.
RECT Ordered(int x1, int y1, int x2, int y2) {
    return RECT{std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2)};
}

// Half the width of an ellipse of radii rx, ry at a distance dy from its centre row.
double EllipseHalfWidth(double rx, double ry, double dy) {
    // The ellipse equation solved for x; t is zero or less once dy reaches ry, and the check keeps
    // sqrt from a negative value.
    double t = 1.0 - (dy * dy) / (ry * ry);
    return t > 0 ? rx * std::sqrt(t) : 0.0;
}

// Rows of the rectangle r with corners cut by an ellipse of w x h.
std::vector<Span> RoundedRows(const RECT& r, int w, int h) {
    double rx = std::min(w, static_cast<int>(r.right - r.left)) / 2.0;
    double ry = std::min(h, static_cast<int>(r.bottom - r.top)) / 2.0;
    std::vector<Span> rows;
    for (int y = r.top; y < r.bottom; ++y) {
        // Rows are sampled at their pixel centres. For a 10 x 10 rectangle at the origin with w =
        // h = 4, both radii are 2: row 0 has dy 1.5, half width 1.32 and inset 0.68, so cut is 1
        // and the span runs from 1 to 9. Row 1 has inset 0.06, which rounds to 0.
        double centre = y + 0.5;
        double dy = 0;
        if (centre < r.top + ry) dy = r.top + ry - centre;
        else if (centre > r.bottom - ry) dy = centre - (r.bottom - ry);
        double inset = dy > 0 ? rx - EllipseHalfWidth(rx, ry, dy) : 0.0;
        int cut = static_cast<int>(std::lround(inset));
        rows.push_back(Span{r.left + cut, r.right - cut});
    }
    return rows;
}
}  // namespace

HRGN WINAPI CreateRectRgn(int x1, int y1, int x2, int y2) {
    return NewRegion(Region::FromRect(Ordered(x1, y1, x2, y2)));
}

HRGN WINAPI CreateRectRgnIndirect(const RECT* lprect) {
    if (!lprect) return nullptr;
    return CreateRectRgn(lprect->left, lprect->top, lprect->right, lprect->bottom);
}

HRGN WINAPI CreateRoundRectRgn(int x1, int y1, int x2, int y2, int w, int h) {
    RECT r = Ordered(x1, y1, x2, y2);
    w = std::abs(w);
    h = std::abs(h);
    if (w < 2 || h < 2) return NewRegion(Region::FromRect(r));
    return NewRegion(Region::FromRows(r.top, RoundedRows(r, w, h)));
}

HRGN WINAPI CreateEllipticRgn(int x1, int y1, int x2, int y2) {
    RECT r = Ordered(x1, y1, x2, y2);
    // Corner ellipses as large as the rectangle meet in its middle and form the whole ellipse;
    // with a side under 2 the result is the plain rectangle.
    return CreateRoundRectRgn(r.left, r.top, r.right, r.bottom, r.right - r.left, r.bottom - r.top);
}

int WINAPI CombineRgn(HRGN hrgnDst, HRGN hrgnSrc1, HRGN hrgnSrc2, int iMode) {
    auto dst = FindRegion(hrgnDst);
    auto a = FindRegion(hrgnSrc1);
    if (!dst || !a || iMode < RGN_AND || iMode > RGN_COPY) return RGN_ERROR;
    if (iMode == RGN_COPY) {
        dst->region = a->region;
        return dst->region.Kind();
    }
    auto b = FindRegion(hrgnSrc2);
    if (!b) return RGN_ERROR;
    // Combine finishes a new region before the assignment, so hrgnDst may be the same handle as
    // either source.
    dst->region = Region::Combine(a->region, b->region, iMode);
    return dst->region.Kind();
}

BOOL WINAPI PtInRegion(HRGN hrgn, int x, int y) {
    auto region = FindRegion(hrgn);
    return region && region->region.Contains(x, y);
}

BOOL WINAPI RectInRegion(HRGN hrgn, const RECT* lprect) {
    auto region = FindRegion(hrgn);
    return region && lprect && region->region.Intersects(*lprect);
}

int WINAPI GetRgnBox(HRGN hrgn, LPRECT lprc) {
    auto region = FindRegion(hrgn);
    if (!region || !lprc) return RGN_ERROR;
    *lprc = region->region.Box();
    return region->region.Kind();
}

int WINAPI OffsetRgn(HRGN hrgn, int x, int y) {
    auto region = FindRegion(hrgn);
    if (!region) return RGN_ERROR;
    region->region.Offset(x, y);
    return region->region.Kind();
}

BOOL WINAPI EqualRgn(HRGN hrgn1, HRGN hrgn2) {
    auto a = FindRegion(hrgn1);
    auto b = FindRegion(hrgn2);
    return a && b && a->region == b->region;
}

BOOL WINAPI SetRectRgn(HRGN hrgn, int left, int top, int right, int bottom) {
    auto region = FindRegion(hrgn);
    if (!region) return FALSE;
    region->region = Region::FromRect(Ordered(left, top, right, bottom));
    return TRUE;
}

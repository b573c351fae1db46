// Internal: device contexts. A DC draws into a Surface (a window's frame, or the bitmap
// selected into a memory DC) with an origin and a clip in surface coordinates, and holds its
// selected objects by shared reference. The table is locked; a DC itself is used by one
// thread at a time.
#pragma once

#include <memory>

#include "gdi_object.h"

namespace qel::gdi {
struct DeviceContext {
    Surface* surface{nullptr};
    POINT origin{0, 0};
    RECT clip{0, 0, 0, 0};       // surface coordinates, within the surface
    bool memory{false};
    std::shared_ptr<BitmapObject> bitmap;  // memory DCs only
    std::shared_ptr<FontObject> font;
    std::shared_ptr<BrushObject> brush;
    std::shared_ptr<PenObject> pen;
    COLORREF textColor{RGB(0, 0, 0)};
    COLORREF bkColor{RGB(255, 255, 255)};
    int bkMode{OPAQUE};
    UINT textAlign{TA_LEFT | TA_TOP};
    POINT position{0, 0};

    // A logical rectangle in surface coordinates, clipped to the DC's clip.
    RECT ToClippedSurface(const RECT& logical) const;
    // Fills a logical rectangle with an opaque pixel.
    void Fill(const RECT& logical, uint32_t pixel);
};

// The DC behind handle, null (and ERROR_INVALID_HANDLE) when there is none.
DeviceContext* FindDC(HDC handle);

// The intersection of two rectangles; empty rectangles come back as {0,0,0,0}.
RECT Intersect(const RECT& a, const RECT& b);
}  // namespace qel::gdi

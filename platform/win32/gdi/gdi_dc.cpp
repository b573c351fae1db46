// Device contexts on surfaces and memory DCs: the DC table, selection of objects, text state,
// clipping and device capabilities.
#include "gdi_dc.h"

#include <algorithm>
#include <mutex>
#include <utility>
#include <unordered_map>

#include "win32/errors.h"
#include "win32/gdi.h"
#include "win32/handle_table.h"

namespace qel::gdi {
namespace {
using DcTable = HandleTable<HDC, std::unique_ptr<DeviceContext>>;

// Keeps the table of device contexts and implements the calls that create, query and change them.
// A DC draws on a Surface that is either borrowed from the caller of CreateSurfaceDC or part of
// the bitmap selected into a memory DC. Callers' coordinates are logical: origin shifts them onto
// the surface, and clip is held in surface coordinates. Each entry point that needs a DC looks it
// up through FindDC, and drawing goes through ToClippedSurface to stay inside both the clip and
// the surface.
DcTable& Dcs() { static DcTable& table = DcTable::Leaked(); return table; }

HDC RegisterDC(std::unique_ptr<DeviceContext> dc) {
    // A new DC starts with stock objects, so code that draws finds a font, brush and pen already
    // selected.
    dc->font = FindAs<FontObject>(GetStockObject(SYSTEM_FONT), ObjectKind::Font);
    dc->brush = FindAs<BrushObject>(GetStockObject(WHITE_BRUSH), ObjectKind::Brush);
    dc->pen = FindAs<PenObject>(GetStockObject(BLACK_PEN), ObjectKind::Pen);
    // The handle is the DC's own address. It must be taken before the move below, which leaves dc
    // empty.
    HDC handle = reinterpret_cast<HDC>(dc.get());
    Dcs().Set(handle, std::move(dc));
    return handle;
}

RECT SurfaceBounds(const Surface* surface) {
    return surface ? RECT{0, 0, surface->width, surface->height} : RECT{0, 0, 0, 0};
}

// The DC shares ownership of the bitmap, which keeps the raw surface pointer valid while it is
// selected. Origin and clip start over, since the old ones described another surface.
void AttachBitmap(DeviceContext& dc, std::shared_ptr<BitmapObject> bitmap) {
    dc.bitmap = std::move(bitmap);
    dc.surface = &dc.bitmap->surface;
    dc.origin = POINT{0, 0};
    dc.clip = SurfaceBounds(dc.surface);
}

std::shared_ptr<BitmapObject> OneByOneBitmap() {
    auto bitmap = std::make_shared<BitmapObject>();
    bitmap->surface.Resize(1, 1);
    bitmap->surface.pixels[0] = 0xFF000000u;
    return bitmap;
}

HGDIOBJ SelectBitmap(DeviceContext& dc, std::shared_ptr<BitmapObject> bitmap) {
    if (!dc.memory) return nullptr;  // only a memory DC takes a bitmap
    HGDIOBJ previous = dc.bitmap.get();
    AttachBitmap(dc, std::move(bitmap));
    return previous;
}

int SelectClipRegion(DeviceContext& dc, const Region& region) {
    // A clip region is honoured when it is a rectangle; other shapes are refused.
    if (region.Kind() == COMPLEXREGION) return RGN_ERROR;
    RECT box = region.Box();
    // The box is logical while dc.clip is in surface coordinates, so it is shifted before the two
    // are combined.
    OffsetRect(&box, dc.origin.x, dc.origin.y);
    dc.clip = Intersect(dc.clip, box);
    return IsRectEmpty(&dc.clip) ? NULLREGION : SIMPLEREGION;
}
}  // namespace

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{};
    IntersectRect(&r, &a, &b);
    return r;
}

RECT DeviceContext::ToClippedSurface(const RECT& logical) const {
    RECT r = logical;
    // With origin (10, 20), the logical rectangle 0, 0, 5, 5 becomes 10, 20, 15, 25.
    OffsetRect(&r, origin.x, origin.y);
    // The surface may have shrunk since the DC was made.
    return Intersect(Intersect(r, clip), SurfaceBounds(surface));
}

void DeviceContext::Fill(const RECT& logical, uint32_t pixel) {
    // Right and bottom are exclusive. An empty result, which a DC without a surface also gives,
    // skips the loop, so surface isn't touched then.
    RECT r = ToClippedSurface(logical);
    for (int y = r.top; y < r.bottom; ++y) {
        uint32_t* row = &surface->At(0, y);
        std::fill(row + r.left, row + r.right, pixel);
    }
}

// The pointer is used after the table lookup has finished, so the DC must not be deleted by
// another thread meanwhile.
DeviceContext* FindDC(HDC handle) {
    DeviceContext* dc = Dcs().Lookup(handle, [](const auto& entry) { return entry.get(); });
    if (!dc) SetLastError(ERROR_INVALID_HANDLE);
    return dc;
}
}  // namespace qel::gdi

using namespace qel::gdi;

// The surface is borrowed and must outlive the DC. clip is given in surface coordinates and cut to
// the surface; origin is where logical (0, 0) lands.
HDC qel::CreateSurfaceDC(Surface* surface, POINT origin, const RECT& clip) {
    if (!surface) return nullptr;
    auto dc = std::make_unique<DeviceContext>();
    dc->surface = surface;
    dc->origin = origin;
    dc->clip = Intersect(clip, SurfaceBounds(surface));
    return RegisterDC(std::move(dc));
}

qel::Surface* qel::SurfaceOfDC(HDC hdc, POINT* origin, RECT* clip) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return nullptr;
    if (origin) *origin = dc->origin;
    if (clip) *clip = dc->clip;
    return dc->surface;
}

HDC WINAPI CreateCompatibleDC(HDC) {
    auto dc = std::make_unique<DeviceContext>();
    dc->memory = true;
    // Starts with a black 1 by 1 bitmap, so drawing before a real bitmap is selected has a valid
    // target and is clipped to one pixel.
    AttachBitmap(*dc, OneByOneBitmap());
    return RegisterDC(std::move(dc));
}

// Erasing the entry destroys the DC and drops its shares in the selected objects; a borrowed
// surface is left alone.
BOOL WINAPI DeleteDC(HDC hdc) {
    if (!Dcs().Erase(hdc)) return qel::FailWith(ERROR_INVALID_HANDLE);
    return TRUE;
}

// The DC holds a shared reference to what is selected, so an object stays alive while in use even
// if its handle is deleted. The previous object is returned so that callers can put it back.
HGDIOBJ WINAPI SelectObject(HDC hdc, HGDIOBJ h) {
    DeviceContext* dc = FindDC(hdc);
    auto object = Find(h);
    if (!dc || !object) return nullptr;
    HGDIOBJ previous = nullptr;
    switch (object->kind) {
        case ObjectKind::Font:
            previous = dc->font.get();
            dc->font = std::static_pointer_cast<FontObject>(object);
            break;
        case ObjectKind::Brush:
            previous = dc->brush.get();
            dc->brush = std::static_pointer_cast<BrushObject>(object);
            break;
        case ObjectKind::Pen:
            previous = dc->pen.get();
            dc->pen = std::static_pointer_cast<PenObject>(object);
            break;
        case ObjectKind::Bitmap:
            previous = SelectBitmap(*dc, std::static_pointer_cast<BitmapObject>(object));
            break;
        case ObjectKind::Region: {
            int kind = SelectClipRegion(*dc, static_cast<RegionObject&>(*object).region);
            // Regions return the kind of the resulting clip instead of a previous object, so this
            // value must not be selected back.
            return reinterpret_cast<HGDIOBJ>(static_cast<intptr_t>(kind));
        }
    }
    return previous;
}

HGDIOBJ WINAPI GetCurrentObject(HDC hdc, UINT type) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return nullptr;
    switch (type) {
        case OBJ_FONT: return dc->font.get();
        case OBJ_BRUSH: return dc->brush.get();
        case OBJ_PEN: return dc->pen.get();
        // Null for a DC made on a surface, which has no bitmap object.
        case OBJ_BITMAP: return dc->bitmap.get();
        default: return nullptr;
    }
}

COLORREF WINAPI SetTextColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    // Only the three colour bytes are kept: 0x02112233 is stored as 0x00112233.
    return std::exchange(dc->textColor, color & 0x00FFFFFFu);
}

COLORREF WINAPI GetTextColor(HDC hdc) {
    DeviceContext* dc = FindDC(hdc);
    return dc ? dc->textColor : CLR_INVALID;
}

COLORREF WINAPI SetBkColor(HDC hdc, COLORREF color) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return CLR_INVALID;
    return std::exchange(dc->bkColor, color & 0x00FFFFFFu);
}

COLORREF WINAPI GetBkColor(HDC hdc) {
    DeviceContext* dc = FindDC(hdc);
    return dc ? dc->bkColor : CLR_INVALID;
}

int WINAPI SetBkMode(HDC hdc, int mode) {
    DeviceContext* dc = FindDC(hdc);
    // 0 can signal failure because neither valid mode is 0.
    if (!dc || (mode != TRANSPARENT && mode != OPAQUE)) return 0;
    return std::exchange(dc->bkMode, mode);
}

int WINAPI GetBkMode(HDC hdc) {
    DeviceContext* dc = FindDC(hdc);
    return dc ? dc->bkMode : 0;
}

UINT WINAPI SetTextAlign(HDC hdc, UINT align) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return GDI_ERROR;
    return std::exchange(dc->textAlign, align);
}

UINT WINAPI GetTextAlign(HDC hdc) {
    DeviceContext* dc = FindDC(hdc);
    return dc ? dc->textAlign : GDI_ERROR;
}

int WINAPI IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc) return RGN_ERROR;
    // ToClippedSurface already cuts to the current clip, so repeated calls can only narrow it.
    dc->clip = dc->ToClippedSurface(RECT{left, top, right, bottom});
    return IsRectEmpty(&dc->clip) ? NULLREGION : SIMPLEREGION;
}

int WINAPI GetClipBox(HDC hdc, LPRECT lprect) {
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !lprect) return RGN_ERROR;
    *lprect = dc->clip;
    // Back to logical coordinates: with origin (10, 20), a clip of 10, 20, 110, 70 is reported as
    // 0, 0, 100, 50.
    OffsetRect(lprect, -dc->origin.x, -dc->origin.y);
    return IsRectEmpty(&dc->clip) ? NULLREGION : SIMPLEREGION;
}

int WINAPI GetDeviceCaps(HDC hdc, int index) {
    // These answers don't depend on the DC, so they are given before the lookup and work with a
    // null handle too.
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        case BITSPIXEL: return 32;
        case PLANES: return 1;
        // -1 is the Win32 answer for devices with more than 8 bits per pixel.
        case NUMCOLORS: return -1;
        default: break;
    }
    DeviceContext* dc = FindDC(hdc);
    if (!dc || !dc->surface) return 0;
    // The resolution is that of the DC's surface, so a new memory DC reports 1 by 1.
    if (index == HORZRES) return dc->surface->width;
    if (index == VERTRES) return dc->surface->height;
    return 0;
}

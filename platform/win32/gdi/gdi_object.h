// Internal: the GDI object table. A handle is the address of its object; the table holds a
// shared reference, and a DC that selects an object holds another, so DeleteObject of a
// selected object drops the handle while the DC keeps drawing with it. Any thread (one
// lock around the table).
#pragma once

#include <memory>

#include "win32/gdi_defs.h"
#include "win32/gdi_surface.h"
#include "region_data.h"

namespace qel::gdi {
enum class ObjectKind { Pen = OBJ_PEN, Brush = OBJ_BRUSH, Font = OBJ_FONT, Bitmap = OBJ_BITMAP, Region = OBJ_REGION };

struct Object {
    explicit Object(ObjectKind k) : kind{k} {}
    virtual ~Object() = default;
    ObjectKind kind;
    bool stock{false};
};

struct BrushObject : Object {
    BrushObject() : Object{ObjectKind::Brush} {}
    LOGBRUSH log{};
    bool Hollow() const { return log.lbStyle == BS_NULL; }
};

struct PenObject : Object {
    PenObject() : Object{ObjectKind::Pen} {}
    LOGPEN log{};
    bool Hollow() const { return log.lopnStyle == PS_NULL; }
};

struct FontObject : Object {
    FontObject() : Object{ObjectKind::Font} {}
    LOGFONTA log{};
};

struct BitmapObject : Object {
    BitmapObject() : Object{ObjectKind::Bitmap} {}
    Surface surface;
    bool dibSection{false};
};

struct RegionObject : Object {
    RegionObject() : Object{ObjectKind::Region} {}
    Region region;
};

// Enters object into the table; returns its handle.
HGDIOBJ Register(std::shared_ptr<Object> object);
std::shared_ptr<Object> Find(HGDIOBJ handle);
// The object behind handle when it is of kind K; null otherwise.
template <class T>
std::shared_ptr<T> FindAs(HGDIOBJ handle, ObjectKind kind) {
    auto object = Find(handle);
    if (!object || object->kind != kind) return nullptr;
    return std::static_pointer_cast<T>(object);
}
inline std::shared_ptr<RegionObject> FindRegion(HRGN h) {
    return FindAs<RegionObject>(h, ObjectKind::Region);
}
// The handle under which object is registered (its address).
inline HGDIOBJ HandleOf(const std::shared_ptr<Object>& object) { return object.get(); }
}  // namespace qel::gdi

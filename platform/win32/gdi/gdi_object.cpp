// The GDI object table, stock objects, brushes and pens, and the calls that work on any
// object: DeleteObject, GetObjectA, GetObjectType, GetStockObject.
#include "gdi_object.h"

#include <array>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "win32/errors.h"
#include "win32/font.h"
#include "win32/gdi_objects.h"
#include "win32/handle_table.h"

namespace qel::gdi {
namespace {
using ObjectTable = HandleTable<HGDIOBJ, std::shared_ptr<Object>>;

// The static reference is bound on the first call, under the language's thread-safe
// initialisation; later calls return the same table.
ObjectTable& Table() { static ObjectTable& table = ObjectTable::Leaked(); return table; }

// The Make functions only build an object. It has no usable handle until Register has entered it
// in the table.
std::shared_ptr<Object> MakeBrush(UINT style, COLORREF color) {
    auto brush = std::make_shared<BrushObject>();
    brush->log = LOGBRUSH{style, color, 0};
    return brush;
}

std::shared_ptr<Object> MakePen(UINT style, int width, COLORREF color) {
    auto pen = std::make_shared<PenObject>();
    // A width of 0 or less becomes 1, so CreatePen with width 0 draws one-pixel lines. PenDot
    // relies on this, as a width of 0 would give it an empty square.
    pen->log = LOGPEN{style, POINT{width < 1 ? 1 : width, 0}, color};
    return pen;
}

std::shared_ptr<Object> MakeFont(LONG height, LONG weight, BYTE charset, const char* face) {
    auto font = std::make_shared<FontObject>();
    font->log.lfHeight = height;
    font->log.lfWeight = weight;
    font->log.lfCharSet = charset;
    // At most 31 bytes are copied. The record starts zeroed, so its last byte stays 0 and a longer
    // name is cut but still terminated.
    std::strncpy(font->log.lfFaceName, face, LF_FACESIZE - 1);
    return font;
}

// An index without a stock object, such as 9, 10 or 15, gives null, and GetStockObject leaves that
// slot empty.
std::shared_ptr<Object> MakeStock(int index) {
    switch (index) {
        case WHITE_BRUSH: return MakeBrush(BS_SOLID, RGB(255, 255, 255));
        case LTGRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(192, 192, 192));
        case GRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(128, 128, 128));
        case DKGRAY_BRUSH: return MakeBrush(BS_SOLID, RGB(64, 64, 64));
        case BLACK_BRUSH: return MakeBrush(BS_SOLID, RGB(0, 0, 0));
        case NULL_BRUSH: return MakeBrush(BS_NULL, 0);
        case WHITE_PEN: return MakePen(PS_SOLID, 1, RGB(255, 255, 255));
        case BLACK_PEN: return MakePen(PS_SOLID, 1, RGB(0, 0, 0));
        case NULL_PEN: return MakePen(PS_NULL, 1, 0);
        // The Chinese edition's GUI font is 9-point "宋体".
        case DEFAULT_GUI_FONT: return MakeFont(-12, FW_NORMAL, GB2312_CHARSET, qel::kSongFace);
        case ANSI_VAR_FONT: return MakeFont(-12, FW_NORMAL, ANSI_CHARSET, "MS Sans Serif");
        // The two names share a description, not an object: each index is built separately and
        // gets its own handle.
        case ANSI_FIXED_FONT:
        case SYSTEM_FIXED_FONT: return MakeFont(-12, FW_NORMAL, ANSI_CHARSET, "Courier New");
        case SYSTEM_FONT:
        case DEVICE_DEFAULT_FONT: return MakeFont(16, FW_BOLD, GB2312_CHARSET, "System");
        default: return nullptr;
    }
}
}  // namespace

HGDIOBJ Register(std::shared_ptr<Object> object) {
    if (!object) return nullptr;
    // The handle must be read before the move, which leaves object empty. A null object is turned
    // away above, so the table gets no entry for it.
    HGDIOBJ handle = HandleOf(object);
    Table().Set(handle, std::move(object));
    return handle;
}

std::shared_ptr<Object> Find(HGDIOBJ handle) {
    if (!handle) return nullptr;
    // The lambda returns a copy of the shared pointer, so the caller's reference keeps the object
    // alive after the lookup even if another thread deletes the handle.
    return Table().Lookup(handle, [](const auto& object) { return object; });
}
}  // namespace qel::gdi

using namespace qel::gdi;

HGDIOBJ WINAPI GetStockObject(int i) {
    static std::array<HGDIOBJ, DEFAULT_GUI_FONT + 1> stock{};
    static std::once_flag once;
    // The first call from any thread builds the whole set, and other threads wait for it. After
    // that the array is only read, so it needs no lock.
    std::call_once(once, [] {
        for (int index = 0; index < static_cast<int>(stock.size()); ++index) {
            auto object = MakeStock(index);
            if (!object) continue;
            // The flag is set before Register publishes the object, so DeleteObject cannot find a
            // stock object that is not yet marked.
            object->stock = true;
            stock[index] = Register(std::move(object));
        }
    });
    if (i < 0 || i >= static_cast<int>(stock.size())) return nullptr;
    return stock[i];
}

BOOL WINAPI DeleteObject(HGDIOBJ ho) {
    auto object = Find(ho);
    if (!object) return qel::FailWith(ERROR_INVALID_HANDLE);
    // Stock objects stay in the table and deletion reports success, so the handles cached by
    // GetStockObject remain valid.
    if (object->stock) return TRUE;
    // This drops only the table's reference. The local one keeps the object alive until the
    // function returns, so its destructor does not run inside Erase.
    Table().Erase(ho);
    return TRUE;
}

DWORD WINAPI GetObjectType(HGDIOBJ h) {
    auto object = Find(h);
    // The ObjectKind values are the OBJ_ constants themselves, so a cast is enough. 0 matches none
    // of them and marks an unknown handle.
    return object ? static_cast<DWORD>(object->kind) : 0;
}

namespace {
template <class T>
int CopyOut(const T& value, int c, LPVOID pv) {
    // A null buffer asks for the size needed. A buffer that is too small gets nothing and returns
    // 0; a larger one gets just the record. For the 16-byte LOGPEN, c = 15 returns 0 and c = 20
    // returns 16.
    if (!pv) return sizeof(T);
    if (c < static_cast<int>(sizeof(T))) return 0;
    std::memcpy(pv, &value, sizeof(T));
    return sizeof(T);
}

BITMAP BitmapRecord(BitmapObject& bitmap) {
    auto& s = bitmap.surface;
    // Pixels take 4 bytes, so a bitmap 10 wide reports 40 bytes per row. The pixel address is
    // given out for DIB sections only; it points into the bitmap's own storage and lasts no longer
    // than that.
    return BITMAP{0, s.width, s.height, s.width * 4, 1, 32,
                  bitmap.dibSection ? static_cast<LPVOID>(s.pixels.data()) : nullptr};
}
}  // namespace

int WINAPI GetObjectA(HANDLE h, int c, LPVOID pv) {
    auto object = Find(h);
    if (!object) return 0;
    switch (object->kind) {
        // The kind is fixed by each derived constructor, so it decides which cast is valid here.
        case ObjectKind::Brush: return CopyOut(static_cast<BrushObject&>(*object).log, c, pv);
        case ObjectKind::Pen: return CopyOut(static_cast<PenObject&>(*object).log, c, pv);
        case ObjectKind::Font: return CopyOut(static_cast<FontObject&>(*object).log, c, pv);
        case ObjectKind::Bitmap: return CopyOut(BitmapRecord(static_cast<BitmapObject&>(*object)), c, pv);
        case ObjectKind::Region: return 0;
    }
    return 0;
}

HBRUSH WINAPI CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(Register(MakeBrush(BS_SOLID, color & 0x00FFFFFFu)));
}

HBRUSH WINAPI CreateBrushIndirect(const LOGBRUSH* plbrush) {
    // Only solid and null brushes exist here; a hatched or patterned style is refused with
    // ERROR_INVALID_PARAMETER, not replaced by a solid one.
    if (!plbrush || (plbrush->lbStyle != BS_SOLID && plbrush->lbStyle != BS_NULL)) {
        qel::FailWith(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    return static_cast<HBRUSH>(Register(MakeBrush(plbrush->lbStyle, plbrush->lbColor & 0x00FFFFFFu)));
}

HPEN WINAPI CreatePen(int iStyle, int cWidth, COLORREF color) {
    // Dashes and dots are drawn solid; only the null pen draws nothing.
    UINT style = iStyle == PS_NULL ? PS_NULL : PS_SOLID;
    // Clearing the colour's top byte leaves plain 0x00BBGGRR, the form GetObjectA later reports.
    return static_cast<HPEN>(Register(MakePen(style, cWidth, color & 0x00FFFFFFu)));
}

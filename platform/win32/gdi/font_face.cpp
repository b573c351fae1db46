// FreeType faces and glyph caches.
#include "font_face.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H

#include <cmath>
#include <map>
#include <memory>
#include <tuple>

#include "font_resolver.h"

namespace qel::gdi {
namespace {
// Opens FreeType faces, sizes them the way Win32 measures fonts, and renders glyphs on demand.
// FaceFor resolves the file, reads its unscaled Design to turn lfHeight into an em size, and gets
// a FreeTypeFace for that size from FaceAt, with a second face behind it for missing characters.
// Designs, sized faces and their glyphs live in maps that have no lock of their own, so callers
// hold TextLock() around FaceFor and for as long as they use the face or its glyphs.
FT_Library Library() {
    static FT_Library library = [] {
        FT_Library lib = nullptr;
        if (FT_Init_FreeType(&lib) != 0) lib = nullptr;
        return lib;
    }();
    return library;
}

// Design units to pixels, rounded to nearest: 1000 units of 2048 at em 16 are 7.8, so 8.
int Scale(long units, int em, int unitsPerEm) {
    return static_cast<int>(std::lround(static_cast<double>(units) * em / unitsPerEm));
}

// The unscaled design of a face file: what turns a cell height into an em size.
struct Design {
    int unitsPerEm{1000};
    long winAscent{800};
    long winDescent{200};
    long avgCharWidth{0};
    long maxAdvance{0};
};

Design ReadDesign(FT_Face face) {
    Design d;
    // Scale and EmPixels need a usable em; a face that reports 0 gets 1000.
    d.unitsPerEm = face->units_per_EM ? face->units_per_EM : 1000;
    d.winAscent = face->ascender;
    // FreeType gives the descender as negative below the baseline, while winDescent counts
    // downwards as positive.
    d.winDescent = -face->descender;
    d.maxAdvance = face->max_advance_width;
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))) {
        // The Windows ascent and descent replace the generic ones unless both are zero.
        if (os2->usWinAscent + os2->usWinDescent > 0) {
            d.winAscent = os2->usWinAscent;
            d.winDescent = os2->usWinDescent;
        }
        d.avgCharWidth = os2->xAvgCharWidth;
    }
    return d;
}

FT_Face OpenFace(const FaceFile& file) {
    FT_Face face = nullptr;
    if (!Library() || file.path.empty()) return nullptr;
    if (FT_New_Face(Library(), file.path.c_str(), file.index, &face) != 0) return nullptr;
    return face;
}

class FreeTypeFace : public SizedFace {
public:
    // Takes over face and closes it in the destructor. fallback is only borrowed.
    FreeTypeFace(FT_Face face, const Design& design, int em, bool antialias, SizedFace* fallback)
        : m_face{face}, m_antialias{antialias}, m_fallback{fallback} {
        // Must come before any glyph is loaded, including the 'x' that may be measured at the end
        // of this constructor. Width 0 means the same as the height.
        FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em));
        m_metrics.em = em;
        m_metrics.ascent = Scale(design.winAscent, em, design.unitsPerEm);
        m_metrics.descent = Scale(design.winDescent, em, design.unitsPerEm);
        m_metrics.height = m_metrics.ascent + m_metrics.descent;
        // The part of the cell beyond the em: height 19 at em 16 gives 3. A cell smaller than the
        // em gives 0.
        m_metrics.internalLeading = std::max(0, m_metrics.height - em);
        m_metrics.maxCharWidth = Scale(design.maxAdvance, em, design.unitsPerEm);
        m_metrics.aveCharWidth = design.avgCharWidth > 0 ? Scale(design.avgCharWidth, em, design.unitsPerEm)
                                                         : GlyphFor(U'x').advance;
    }
    ~FreeTypeFace() override { FT_Done_Face(m_face); }

    const FaceMetrics& Metrics() const override { return m_metrics; }

    const Glyph& GlyphFor(char32_t codePoint) override {
        auto it = m_glyphs.find(codePoint);
        if (it != m_glyphs.end()) return it->second;
        FT_UInt index = FT_Get_Char_Index(m_face, codePoint);
        // A character the fallback supplies is cached there, not here. ASCII stays with this face
        // even when missing, and then shows its glyph 0.
        if (index == 0 && m_fallback && codePoint >= 0x80) return m_fallback->GlyphFor(codePoint);
        // The returned reference survives later insertions, because unordered_map doesn't move its
        // elements when it grows.
        return m_glyphs.emplace(codePoint, Render(index, codePoint)).first->second;
    }

private:
    // Failures give a blank glyph, which GlyphFor caches like any other, so a bad glyph isn't
    // tried again. If only the rendering fails, the advance is kept and the text still moves on.
    Glyph Render(FT_UInt index, char32_t codePoint) {
        Glyph glyph;
        if (codePoint < 0x20) return glyph;  // control characters take no room
        FT_Int32 flags = m_antialias ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO;
        if (FT_Load_Glyph(m_face, index, flags) != 0) return glyph;
        FT_GlyphSlot slot = m_face->glyph;
        // Advances are in 1/64 pixel, and adding 32 rounds: 600 becomes 632 >> 6, which is 9.
        glyph.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        if (slot->format != FT_GLYPH_FORMAT_BITMAP &&
            FT_Render_Glyph(slot, m_antialias ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
            return glyph;
        CopyBitmap(slot->bitmap, glyph);
        glyph.left = slot->bitmap_left;
        glyph.top = slot->bitmap_top;
        return glyph;
    }

    static void CopyBitmap(const FT_Bitmap& bitmap, Glyph& glyph) {
        glyph.width = static_cast<int>(bitmap.width);
        glyph.rows = static_cast<int>(bitmap.rows);
        glyph.coverage.assign(static_cast<size_t>(glyph.width) * glyph.rows, 0);
        for (int y = 0; y < glyph.rows; ++y) {
            // pitch is the distance between rows in bytes and may differ from the width.
            const unsigned char* row = bitmap.buffer + static_cast<long>(y) * bitmap.pitch;
            for (int x = 0; x < glyph.width; ++x) {
                // Mono bitmaps pack 8 pixels to a byte, leftmost in the highest bit: x = 10 is bit
                // 5 of byte 1.
                uint8_t value = bitmap.pixel_mode == FT_PIXEL_MODE_MONO
                                    ? ((row[x >> 3] >> (7 - (x & 7))) & 1 ? 255 : 0)
                                    : row[x];
                glyph.coverage[static_cast<size_t>(y) * glyph.width + x] = value;
            }
        }
    }

    FT_Face m_face{nullptr};
    bool m_antialias{true};
    // Not owned; it points into Faces(), from which nothing is removed.
    SizedFace* m_fallback{nullptr};
    FaceMetrics m_metrics;
    std::unordered_map<char32_t, Glyph> m_glyphs;
};

using FaceKey = std::tuple<std::string, int, int, bool>;  // path, index, em, antialias

std::map<FaceKey, std::unique_ptr<FreeTypeFace>>& Faces() {
    // Kept until the process ends; never destroyed, so no static destructor races a paint.
    static auto* faces = new std::map<FaceKey, std::unique_ptr<FreeTypeFace>>;
    return *faces;
}

// Keyed without a size, since design units are the same at every size.
std::map<std::pair<std::string, int>, Design>& Designs() {
    static auto* designs = new std::map<std::pair<std::string, int>, Design>;
    return *designs;
}

// Opens the file just long enough to read its design. A failure isn't remembered, so the next call
// tries the file again.
bool DesignOf(const FaceFile& file, Design& out) {
    auto key = std::make_pair(file.path, file.index);
    auto it = Designs().find(key);
    if (it == Designs().end()) {
        FT_Face face = OpenFace(file);
        if (!face) return false;
        it = Designs().emplace(key, ReadDesign(face)).first;
        FT_Done_Face(face);
    }
    out = it->second;
    return true;
}

// lfHeight < 0 is the em height, > 0 the cell height (ascent + descent).
int EmPixels(LONG lfHeight, const Design& design) {
    if (lfHeight < 0) return -lfHeight;
    if (lfHeight == 0) return 12;
    long cell = design.winAscent + design.winDescent;
    // A cell height is shrunk to the em that yields it: height 16 with 1000 units per em and a
    // 1200-unit cell gives 13.
    return std::max(1, static_cast<int>(std::lround(static_cast<double>(lfHeight) * design.unitsPerEm / cell)));
}

SizedFace* FaceAt(const FaceFile& file, int em, bool antialias, SizedFace* fallback) {
    // fallback is not part of the key; FaceFor picks it by the same em and antialias, so equal
    // keys ask for the same one.
    FaceKey key{file.path, file.index, em, antialias};
    auto& faces = Faces();
    auto it = faces.find(key);
    if (it != faces.end()) return it->second.get();
    Design design;
    if (!DesignOf(file, design)) return nullptr;
    FT_Face face = OpenFace(file);
    if (!face) return nullptr;
    auto sized = std::make_unique<FreeTypeFace>(face, design, em, antialias, fallback);
    return faces.emplace(key, std::move(sized)).first->second.get();
}
}  // namespace

std::mutex& TextLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

SizedFace* FaceFor(const LOGFONTA& font) {
    FaceFile file = ResolveFaceFile(font);
    FaceFile fallbackFile = FallbackFaceFile();
    Design design;
    // A file that can't be opened is replaced by the fallback file, and only if that fails too is
    // there no face.
    if (!DesignOf(file, design)) {
        file = fallbackFile;
        if (!DesignOf(file, design)) return nullptr;
    }
    int em = EmPixels(font.lfHeight, design);
    bool antialias = font.lfQuality != NONANTIALIASED_QUALITY;
    // The fallback gets the same em size, and no fallback of its own, so a lookup goes at most one
    // face further.
    SizedFace* fallback = file == fallbackFile ? nullptr : FaceAt(fallbackFile, em, antialias, nullptr);
    return FaceAt(file, em, antialias, fallback);
}
}  // namespace qel::gdi

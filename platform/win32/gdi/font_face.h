// Internal: FreeType faces at a pixel size, with their metrics (as Win32 reports them, from
// the OS/2 table) and a cache of rendered glyphs. Faces and glyphs are loaded once per file
// and size and kept for the life of the process, so a paint never reopens a font. All use
// happens under TextLock().
#pragma once

#include <cstdint>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "win32/gdi_defs.h"

namespace qel::gdi {
struct Glyph {
    int advance{0};  // pixels
    int left{0};     // bitmap offset from the pen position
    int top{0};      // bitmap top above the baseline
    int width{0};
    int rows{0};
    std::vector<uint8_t> coverage;  // width * rows, 0..255
};

struct FaceMetrics {
    int em{0};
    int ascent{0};
    int descent{0};
    int height{0};
    int internalLeading{0};
    int externalLeading{0};
    int aveCharWidth{0};
    int maxCharWidth{0};
};

class SizedFace {
public:
    virtual ~SizedFace() = default;
    virtual const FaceMetrics& Metrics() const = 0;
    // The glyph for a code point, from the fallback face when this face lacks it.
    virtual const Glyph& GlyphFor(char32_t codePoint) = 0;
};

std::mutex& TextLock();
// The face for font, or null when no font file can be loaded at all. Under TextLock().
SizedFace* FaceFor(const LOGFONTA& font);
}  // namespace qel::gdi

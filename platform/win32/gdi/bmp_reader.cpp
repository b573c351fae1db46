// BMP files read by the platform itself: the file header, a core or info header (any of its
// later versions), the palette, bit fields, and rows bottom-up or top-down. Every size is
// checked against the file before a byte is read.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

#include "win32/gdi.h"

namespace {
// Turns the bytes of a BMP file into a Surface of opaque 0xFFRRGGBB pixels. LoadSurfaceBmp reads
// the whole file into memory and Decode works on that buffer: ReadHeaders fills a Layout,
// Supported rejects what PixelAt can't handle, and then each pixel is fetched through PixelAt. The
// order matters, because Reader's accessors and PixelAt index the buffer without checks and rely
// on an earlier Has() over the same range.
constexpr int kMaxSide = 32768;

struct Reader {
    const std::vector<uint8_t>& data;
    // Subtracts instead of adding offset and count, so a huge count taken from the file can't wrap
    // around and pass.
    bool Has(size_t offset, size_t count) const { return offset <= data.size() && count <= data.size() - offset; }
    // Little-endian and unchecked; the caller must have covered both bytes with Has().
    uint32_t U16(size_t o) const { return data[o] | (data[o + 1] << 8); }
    uint32_t U32(size_t o) const { return U16(o) | (U16(o + 2) << 16); }
    int32_t S32(size_t o) const { return static_cast<int32_t>(U32(o)); }
};

struct Layout {
    int width{0};
    int height{0};
    bool topDown{false};
    int bits{0};
    uint32_t compression{BI_RGB};
    uint32_t masks[3]{0, 0, 0};
    std::vector<uint32_t> palette;  // surface pixels
    size_t pixelOffset{0};
};

// Scales a masked channel value to 0..255.
uint32_t Channel(uint32_t value, uint32_t mask) {
    // A zero mask has no set bit for the loop below to stop at.
    if (mask == 0) return 0;
    int shift = 0;
    while (!((mask >> shift) & 1)) ++shift;
    uint64_t max = mask >> shift;
    // Adding max / 2 rounds to nearest. With mask 0x7C00 and value 0x4000, shift is 10, the field
    // is 16 and max is 31, so (16 * 255 + 15) / 31 gives 132.
    return static_cast<uint32_t>(((static_cast<uint64_t>(value & mask) >> shift) * 255 + max / 2) / max);
}

// Entries are stored blue, green, red. An entrySize of 4 skips a fourth byte, which is not used as
// alpha; alpha is forced to 0xFF.
bool ReadPalette(const Reader& in, size_t offset, size_t entrySize, uint32_t count, Layout& layout) {
    if (count > 256 || !in.Has(offset, count * entrySize)) return false;
    for (uint32_t i = 0; i < count; ++i) {
        size_t o = offset + i * entrySize;
        layout.palette.push_back(0xFF000000u | (in.data[o + 2] << 16) | (in.data[o + 1] << 8) | in.data[o]);
    }
    return true;
}

bool ReadHeaders(const Reader& in, Layout& layout) {
    // 18 bytes cover the 14-byte file header and the size field that starts the next header.
    if (!in.Has(0, 18) || in.data[0] != 'B' || in.data[1] != 'M') return false;
    layout.pixelOffset = in.U32(10);
    uint32_t headerSize = in.U32(14);
    // Once this passes, the fixed offsets read below lie inside the header: up to byte 26 for a
    // size of 12, up to byte 54 for 40 or more.
    if (headerSize < 12 || !in.Has(14, headerSize)) return false;
    size_t paletteOffset = 14 + headerSize;
    if (headerSize == 12) {  // core header
        layout.width = static_cast<int>(in.U16(18));
        layout.height = static_cast<int>(static_cast<int16_t>(in.U16(20)));
        layout.bits = static_cast<int>(in.U16(24));
        return layout.bits > 8 || ReadPalette(in, paletteOffset, 3, 1u << layout.bits, layout);
    }
    if (headerSize < 40) return false;
    layout.width = in.S32(18);
    int32_t height = in.S32(22);
    layout.topDown = height < 0;
    layout.height = height < 0 ? -height : height;
    layout.bits = static_cast<int>(in.U16(28));
    layout.compression = in.U32(30);
    uint32_t colours = in.U32(46);
    if (layout.compression == BI_BITFIELDS) {
        // Headers of 52 bytes or more hold the masks themselves, at 14 + 40. Shorter ones are
        // followed by the masks, which pushes the palette back 12 bytes.
        size_t maskOffset = headerSize >= 52 ? 54 : paletteOffset;
        if (!in.Has(maskOffset, 12)) return false;
        for (int i = 0; i < 3; ++i) layout.masks[i] = in.U32(maskOffset + 4 * i);
        if (headerSize < 52) paletteOffset += 12;
    } else if (layout.bits == 16) {
        layout.masks[0] = 0x7C00, layout.masks[1] = 0x03E0, layout.masks[2] = 0x001F;
    } else if (layout.bits == 32) {
        layout.masks[0] = 0xFF0000, layout.masks[1] = 0xFF00, layout.masks[2] = 0xFF;
    }
    // A colour count of zero means the full palette for the depth, such as 16 entries at 4 bits.
    if (layout.bits <= 8) return ReadPalette(in, paletteOffset, 4, colours ? colours : 1u << layout.bits, layout);
    return true;
}

// Run-length compression is refused here, and so are bit fields at depths other than 16 and 32.
// The side limits also bound the size arithmetic in Decode.
bool Supported(const Layout& l) {
    bool bitsOk = l.bits == 1 || l.bits == 4 || l.bits == 8 || l.bits == 16 || l.bits == 24 || l.bits == 32;
    bool compressionOk = l.compression == BI_RGB || (l.compression == BI_BITFIELDS && (l.bits == 16 || l.bits == 32));
    return bitsOk && compressionOk && l.width > 0 && l.height > 0 && l.width <= kMaxSide && l.height <= kMaxSide;
}

uint32_t PixelAt(const Reader& in, const Layout& l, size_t row, int x) {
    switch (l.bits) {
        case 1:
        case 4:
        case 8: {
            size_t bitOffset = static_cast<size_t>(x) * l.bits;
            uint32_t byte = in.data[row + bitOffset / 8];
            // The leftmost pixel sits in the highest bits. At 4 bits, x = 2 has bitOffset 8 and
            // shift 4, the high half of byte 1; x = 3 has bitOffset 12 and shift 0, the low half.
            uint32_t index = (byte >> (8 - l.bits - bitOffset % 8)) & ((1u << l.bits) - 1);
            // An index past a short palette becomes opaque black.
            return index < l.palette.size() ? l.palette[index] : 0xFF000000u;
        }
        case 24: {
            size_t o = row + static_cast<size_t>(x) * 3;
            return 0xFF000000u | (in.data[o + 2] << 16) | (in.data[o + 1] << 8) | in.data[o];
        }
        default: {
            uint32_t v = l.bits == 16 ? in.U16(row + static_cast<size_t>(x) * 2) : in.U32(row + static_cast<size_t>(x) * 4);
            return 0xFF000000u | (Channel(v, l.masks[0]) << 16) | (Channel(v, l.masks[1]) << 8) | Channel(v, l.masks[2]);
        }
    }
}

bool Decode(const std::vector<uint8_t>& data, qel::Surface& out) {
    Reader in{data};
    Layout layout;
    if (!ReadHeaders(in, layout) || !Supported(layout)) return false;
    // Rows are padded to whole 4-byte units: 5 pixels at 24 bits are 120 bits, (120 + 31) / 32 is
    // 4, so 16 bytes.
    size_t stride = ((static_cast<size_t>(layout.width) * layout.bits + 31) / 32) * 4;
    // This one check covers the unchecked reads that PixelAt makes for the whole image.
    if (!in.Has(layout.pixelOffset, stride * layout.height)) return false;
    qel::Surface image;
    image.Resize(layout.width, layout.height);
    for (int y = 0; y < layout.height; ++y) {
        int fileRow = layout.topDown ? y : layout.height - 1 - y;
        size_t row = layout.pixelOffset + stride * fileRow;
        for (int x = 0; x < layout.width; ++x) image.At(x, y) = PixelAt(in, layout, row, x);
    }
    // The caller's surface is replaced only after a full decode, so a failure leaves it as it was.
    out = std::move(image);
    return true;
}
}  // namespace

bool qel::LoadSurfaceBmp(const char* utf8Path, Surface& out) {
    if (!utf8Path) return false;
    std::ifstream file{utf8Path, std::ios::binary};
    if (!file) return false;
    std::vector<uint8_t> data{std::istreambuf_iterator<char>{file}, std::istreambuf_iterator<char>{}};
    return Decode(data, out);
}

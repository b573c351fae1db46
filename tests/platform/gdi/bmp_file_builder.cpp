/*
 * Serialises a BmpSpec into the bytes of a BMP file held in a string: file header, info header,
 * colour masks if needed, palette, then rows. BuildBmp makes the variable parts first, because the
 * size and pixel offset fields in the header depend on their lengths. Row packs one scanline, and
 * Put16 and Put32 append little-endian values whatever the host's byte order.
 */
#include "bmp_file_builder.h"

namespace gditest {
namespace {
void Put16(std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xFF));
    s.push_back(static_cast<char>((v >> 8) & 0xFF));
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}

std::string Row(const BmpSpec& spec, int y) {
    std::string row;
    uint32_t acc = 0;
    int accBits = 0;
    for (int x = 0; x < spec.width; ++x) {
        uint32_t p = spec.pixels[static_cast<size_t>(y) * spec.width + x];
        uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        switch (spec.bits) {
            case 24: row += {static_cast<char>(b), static_cast<char>(g), static_cast<char>(r)}; break;
            case 32: Put32(row, p | 0x12000000u); break;  // the reserved byte must not matter
            case 16: Put16(row, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3)); break;
            default:
                // Indices fill a byte from its high bits down: at 4 bits, 1 then 2 gives 0x12. An
                // index is not masked, so it must fit the depth.
                acc = (acc << spec.bits) | p;
                accBits += spec.bits;
                if (accBits == 8) row.push_back(static_cast<char>(acc)), acc = 0, accBits = 0;
        }
    }
    // A row ending inside a byte is moved to the high bits: 1-bit pixels 1, 0, 1 give 0xA0.
    if (accBits) row.push_back(static_cast<char>(acc << (8 - accBits)));
    while (row.size() % 4) row.push_back('\0');
    return row;
}
}  // namespace

std::string BuildBmp(const BmpSpec& spec) {
    bool fields = spec.bits == 16;
    std::string palette;
    for (uint32_t c : spec.palette) Put32(palette, c & 0xFFFFFF);
    std::string masks;
    if (fields) Put32(masks, 0xF800), Put32(masks, 0x07E0), Put32(masks, 0x001F);
    std::string pixels;
    for (int i = 0; i < spec.height; ++i) pixels += Row(spec, spec.topDown ? i : spec.height - 1 - i);
    // With 16 bits the three masks count too: 54 + 12 = 66.
    uint32_t offset = static_cast<uint32_t>(14 + 40 + masks.size() + palette.size());
    std::string out = "BM";
    Put32(out, offset + static_cast<uint32_t>(pixels.size()));
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(spec.width));
    Put32(out, static_cast<uint32_t>(spec.topDown ? -spec.height : spec.height));
    Put16(out, 1);
    Put16(out, static_cast<uint32_t>(spec.bits));
    Put32(out, fields ? 3 : 0);
    Put32(out, static_cast<uint32_t>(pixels.size()));
    Put32(out, 2835);
    Put32(out, 2835);
    Put32(out, static_cast<uint32_t>(spec.palette.size()));
    Put32(out, 0);
    return out + masks + palette + pixels;
}
}  // namespace gditest

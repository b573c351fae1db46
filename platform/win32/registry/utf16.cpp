/*
 * Converts between UTF-8 and UTF-16LE bytes and finds where either is ill-formed. WellFormedLength
 * alone judges UTF-8 here, so decoding and validation agree on what is valid. Decoding puts U+FFFD
 * in place of what is ill-formed, while the checking functions report its byte offset, or the full
 * size when they find nothing.
 */
#include "utf16.h"

namespace qel {
namespace {
constexpr char32_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// Well-formed UTF-8 as the Unicode standard's table 3-7 gives it; 0 when ill-formed.
size_t WellFormedLength(std::string_view text, size_t pos, char32_t& codePoint) {
    auto at = [&](size_t i) { return static_cast<unsigned char>(text[pos + i]); };
    // Read before any size check, so pos must be below text.size().
    unsigned char lead = at(0);
    size_t left = text.size() - pos;
    if (lead < 0x80) {
        codePoint = lead;
        return 1;
    }
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // Refuses stray continuation bytes, the leads C0 and C1 (overlong) and those above F4. The
    // test of left keeps the loops below from reading past a sequence cut short.
    if (lead < 0xC2 || lead > 0xF4 || left < length) return 0;
    for (size_t i = 1; i < length; ++i)
        if (!IsContinuation(at(i))) return 0;
    unsigned char second = at(1);
    if (lead == 0xE0 && second < 0xA0) return 0;  // overlong
    if (lead == 0xED && second > 0x9F) return 0;  // surrogate
    if (lead == 0xF0 && second < 0x90) return 0;  // overlong
    if (lead == 0xF4 && second > 0x8F) return 0;  // above U+10FFFF
    // The mask keeps the lead's payload bits. E2 82 AC has length 3 and mask 0x0F, so c goes from
    // 2 to 0x82 to 0x20AC.
    char32_t c = lead & (0x7F >> length);
    for (size_t i = 1; i < length; ++i) c = (c << 6) | (at(i) & 0x3F);
    codePoint = c;
    return length;
}

void AppendUnit(char16_t unit, std::vector<BYTE>& out) {
    out.push_back(static_cast<BYTE>(unit & 0xFF));
    out.push_back(static_cast<BYTE>(unit >> 8));
}

char16_t UnitAt(const BYTE* data, size_t index) {
    return static_cast<char16_t>(data[2 * index] | (data[2 * index + 1] << 8));
}

bool IsHighSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }
bool IsLowSurrogate(char16_t unit) { return unit >= 0xDC00 && unit <= 0xDFFF; }
}  // namespace

char32_t DecodeUtf8At(std::string_view text, size_t pos, size_t& length) {
    char32_t c = 0;
    length = WellFormedLength(text, pos, c);
    if (length != 0) return c;
    // One byte, not zero, so a caller stepping by length always advances. A cut-off E2 82
    // therefore decodes as two replacements.
    length = 1;
    return kReplacement;
}

size_t FirstInvalidUtf8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        char32_t c = 0;
        size_t length = WellFormedLength(text, pos, c);
        if (length == 0) return pos;
        pos += length;
    }
    return text.size();
}

bool IsValidUtf8(std::string_view text) { return FirstInvalidUtf8(text) == text.size(); }

// Does not check c: a surrogate would come out as ill-formed UTF-8, so Utf16LeToUtf8 replaces
// unpaired ones before calling.
void AppendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void AppendUtf16Le(std::string_view utf8, std::vector<BYTE>& out) {
    ForEachUtf8Char(utf8, [&](char32_t c, std::string_view) {
        if (c < 0x10000) {
            AppendUnit(static_cast<char16_t>(c), out);
            return;
        }
        // Leaves 20 bits, ten for each half: U+1F600 becomes 0xF600, giving D83D and DE00.
        c -= 0x10000;
        AppendUnit(static_cast<char16_t>(0xD800 + (c >> 10)), out);
        AppendUnit(static_cast<char16_t>(0xDC00 + (c & 0x3FF)), out);
    });
}

std::string Utf16LeToUtf8(const BYTE* data, size_t size) {
    std::string out;
    // An odd last byte is ignored.
    size_t units = size / 2;
    out.reserve(units);
    for (size_t i = 0; i < units; ++i) {
        char16_t unit = UnitAt(data, i);
        if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(UnitAt(data, i + 1))) {
            // The increment consumes the low half too, so the loop does not meet it again as an
            // unpaired one.
            char16_t low = UnitAt(data, ++i);
            AppendUtf8(0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (low - 0xDC00), out);
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            AppendUtf8(kReplacement, out);
        } else {
            AppendUtf8(unit, out);
        }
    }
    return out;
}

size_t FirstUnpairedUtf16Le(const BYTE* data, size_t size) {
    size_t units = size / 2;
    for (size_t i = 0; i < units; ++i) {
        char16_t unit = UnitAt(data, i);
        if (IsHighSurrogate(unit) && i + 1 < units && IsLowSurrogate(UnitAt(data, i + 1))) {
            ++i;
        } else if (IsHighSurrogate(unit) || IsLowSurrogate(unit)) {
            // A byte offset, not a unit index: a lone surrogate in the fourth unit gives 6.
            return 2 * i;
        }
    }
    return size;
}

bool IsWellFormedUtf16Le(const BYTE* data, size_t size) {
    // The evenness test is needed because FirstUnpairedUtf16Le skips an odd last byte and still
    // returns size.
    return size % 2 == 0 && FirstUnpairedUtf16Le(data, size) == size;
}
}  // namespace qel

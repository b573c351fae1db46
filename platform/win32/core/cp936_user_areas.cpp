/*
 * Converts user-defined characters between their two-byte code page 936 form and UTF-8 by
 * arithmetic on a table of three byte ranges. Both directions walk the table in order and keep a
 * running first code point, so an area's place in the table decides its code points. The two
 * appending functions test the input and leave the output untouched when they return 0.
 */
#include "cp936_user_areas.h"

namespace qel {
namespace {
// All four bounds are inclusive.
struct UserArea {
    unsigned char firstLead, lastLead, firstTrail, lastTrail;
};

// In the order their characters follow each other from U+E000.
constexpr UserArea kUserAreas[] = {
    {0xAA, 0xAF, 0xA1, 0xFE},
    {0xF8, 0xFE, 0xA1, 0xFE},
    {0xA1, 0xA7, 0x40, 0xA0},
};
constexpr char32_t kFirstCodePoint = 0xE000;
constexpr unsigned char kNoTrailByte = 0x7F;

// True when the trail range spans 0x7F, as in the area that starts at 0x40; its rows are one
// shorter than the byte range.
bool SkipsNoTrailByte(const UserArea& area) { return area.firstTrail < kNoTrailByte && area.lastTrail > kNoTrailByte; }

// Position of a trail byte in its row.
unsigned TrailIndex(const UserArea& area, unsigned char trail) {
    unsigned index = trail - area.firstTrail;
    // Trail bytes above the gap move down by one: in a row from 0x40, 0x7E has index 62 and 0x80
    // has index 63.
    return SkipsNoTrailByte(area) && trail > kNoTrailByte ? index - 1 : index;
}

unsigned RowLength(const UserArea& area) { return TrailIndex(area, area.lastTrail) + 1; }

// The areas hold 6 * 94 = 564, 7 * 94 = 658 and 7 * 96 = 672 characters, so they start at U+E000,
// U+E234 and U+E4C6.
unsigned AreaSize(const UserArea& area) { return (area.lastLead - area.firstLead + 1u) * RowLength(area); }

bool Holds(const UserArea& area, unsigned char lead, unsigned char trail) {
    return lead >= area.firstLead && lead <= area.lastLead && trail >= area.firstTrail && trail <= area.lastTrail &&
           trail != kNoTrailByte;
}

bool UserAreaCodePoint(unsigned char lead, unsigned char trail, char32_t& codePoint) {
    char32_t first = kFirstCodePoint;
    for (const UserArea& area : kUserAreas) {
        if (Holds(area, lead, trail)) {
            codePoint = first + (lead - area.firstLead) * RowLength(area) + TrailIndex(area, trail);
            return true;
        }
        first += AreaSize(area);
    }
    return false;
}

bool UserAreaBytes(char32_t codePoint, unsigned char& lead, unsigned char& trail) {
    char32_t first = kFirstCodePoint;
    for (const UserArea& area : kUserAreas) {
        if (codePoint >= first && codePoint < first + AreaSize(area)) {
            unsigned offset = codePoint - first;
            lead = static_cast<unsigned char>(area.firstLead + offset / RowLength(area));
            trail = static_cast<unsigned char>(area.firstTrail + offset % RowLength(area));
            // Reopens the gap that TrailIndex closes: offset 63 in a row from 0x40 gives 0x7F,
            // which becomes 0x80.
            if (SkipsNoTrailByte(area) && trail >= kNoTrailByte) ++trail;
            return true;
        }
        first += AreaSize(area);
    }
    return false;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }
}  // namespace

size_t AppendUserAreaAsUtf8(const unsigned char* text, size_t length, std::string& out) {
    char32_t codePoint = 0;
    if (length < 2 || !UserAreaCodePoint(text[0], text[1], codePoint)) return 0;
    // Every code point of the areas takes three bytes in UTF-8.
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
    return 2;
}

size_t AppendUserAreaAsCp936(const unsigned char* text, size_t length, std::string& out) {
    // The length test comes first, so that no byte past the input is read.
    if (length < 3 || (text[0] & 0xF0) != 0xE0 || !IsContinuation(text[1]) || !IsContinuation(text[2])) return 0;
    char32_t codePoint = ((text[0] & 0x0Fu) << 12) | ((text[1] & 0x3Fu) << 6) | (text[2] & 0x3Fu);
    unsigned char lead = 0, trail = 0;
    if (!UserAreaBytes(codePoint, lead, trail)) return 0;
    out += static_cast<char>(lead);
    out += static_cast<char>(trail);
    return 3;
}
}  // namespace qel

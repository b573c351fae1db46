#include "package/NameEncoding.h"

#include <cstdint>

#include "package/Crc32.h"
#include "package/ExtraField.h"
#include "package/LittleEndian.h"
#include "win32/cp936.h"

namespace qel::package {
namespace {
constexpr unsigned kFlagUtf8Name = 0x0800;
constexpr unsigned kUnicodePathTag = 0x7075;
constexpr int kUnixHost = 3;

// The UTF-8 name of a Unicode Path block (version 1) written for exactly these stored bytes;
// false when there is none or the stored name has changed since it was written.
bool UnicodePath(const StoredName& stored, std::string_view& utf8) {
    std::string_view block;
    if (!FindExtraBlock(stored.centralExtra, kUnicodePathTag, block)) return false;
    if (block.size() < 5 || block[0] != 1) return false;
    if (Little32(block, 1) != Crc32(0, stored.bytes.data(), stored.bytes.size())) return false;
    utf8 = block.substr(5);
    return true;
}

// Bytes of the sequence that starts with lead, 0 when lead cannot start one.
size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

bool IsContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Overlong three- and four-byte forms, surrogates and code points above U+10FFFF.
bool SecondByteAllowed(unsigned char lead, unsigned char second) {
    if (lead == 0xE0) return second >= 0xA0;
    if (lead == 0xED) return second <= 0x9F;
    if (lead == 0xF0) return second >= 0x90;
    if (lead == 0xF4) return second <= 0x8F;
    return true;
}
}  // namespace

bool IsValidUtf8(std::string_view text) {
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        size_t length = SequenceLength(lead);
        if (length == 0 || i + length > text.size()) return false;
        for (size_t k = 1; k < length; ++k)
            if (!IsContinuation(static_cast<unsigned char>(text[i + k]))) return false;
        if (length > 2 && !SecondByteAllowed(lead, static_cast<unsigned char>(text[i + 1]))) return false;
        i += length;
    }
    return true;
}

bool DecodeStoredName(const StoredName& stored, std::string& name) {
    std::string_view utf8;
    bool declared = (stored.flags & kFlagUtf8Name) != 0;
    if (declared) {
        utf8 = stored.bytes;
    } else {
        declared = UnicodePath(stored, utf8);
    }
    if (declared) return qel::Utf8ToCp936(utf8, name);
    // Only a guess: code page 936 bytes may happen to read as UTF-8 too (d1 bd, "呀", is
    // U+047D). A reading that code page 936 cannot hold was no UTF-8 name.
    if (stored.hostSystem == kUnixHost && IsValidUtf8(stored.bytes) && qel::Utf8ToCp936(stored.bytes, name))
        return true;
    name.assign(stored.bytes);
    return true;
}
}  // namespace qel::package

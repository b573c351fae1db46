/*
 * Tagged blocks are searched in order, and ZIP64 values replace the fields marked as too large.
 * The number readers check no bounds, so their callers must first make sure that the bytes are
 * there.
 */
#include "package/ExtraField.h"

namespace qel::package {
namespace {
constexpr unsigned kZip64Tag = 0x0001;
constexpr uint64_t kInZip64 = 0xFFFFFFFFu;
}  // namespace

unsigned ExtraLittle16(std::string_view bytes, size_t at) {
    // Plain char may be signed, and without the cast a byte such as 0xFF would fill the upper
    // bits.
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

bool FindExtraBlock(std::string_view field, unsigned tag, std::string_view& data) {
    for (size_t at = 0; at + 4 <= field.size();) {
        size_t size = ExtraLittle16(field, at + 2);
        if (at + 4 + size > field.size()) return false;
        if (ExtraLittle16(field, at) == tag) {
            data = field.substr(at + 4, size);
            return true;
        }
        at += 4 + size;
    }
    return false;
}

uint32_t ExtraLittle32(std::string_view bytes, size_t at) {
    return ExtraLittle16(bytes, at) | (static_cast<uint32_t>(ExtraLittle16(bytes, at + 2)) << 16);
}

uint64_t ExtraLittle64(std::string_view bytes, size_t at) {
    return ExtraLittle32(bytes, at) | (static_cast<uint64_t>(ExtraLittle32(bytes, at + 4)) << 32);
}

void ApplyZip64Fields(std::string_view centralExtra, Zip64Fields& fields) {
    std::string_view block;
    if (!FindExtraBlock(centralExtra, kZip64Tag, block)) return;
    size_t at = 0;
    for (uint64_t* field : {&fields.nUncompressedSize, &fields.nCompressedSize, &fields.nHeaderOffset}) {
        // An unmarked field has no value in the block, so if only the header offset is marked, it
        // is read from position 0.
        if (*field != kInZip64) continue;
        // Fields not yet reached keep their marker value.
        if (at + 8 > block.size()) return;
        *field = ExtraLittle64(block, at);
        at += 8;
    }
}
}  // namespace qel::package

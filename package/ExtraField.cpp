/*
 * Walks an extra field's blocks, each a two-byte tag and a two-byte size before its data, and
 * fills Zip64 values from the block found.
 */
#include "package/ExtraField.h"

#include "package/LittleEndian.h"

namespace qel::package {
namespace {
constexpr unsigned kZip64Tag = 0x0001;
}  // namespace

bool FindExtraBlock(std::string_view field, unsigned tag, std::string_view& data, ECutBlock cut) {
    for (size_t at = 0; at + 4 <= field.size();) {
        size_t size = Little16(field, at + 2);
        bool found = Little16(field, at) == tag;
        if (at + 4 + size > field.size()) {
            // A block running past the field ends the search, unless it is the wanted one and may
            // be clipped.
            if (!found || cut != ECutBlock::Clip) return false;
            size = field.size() - at - 4;
        }
        if (found) {
            data = field.substr(at + 4, size);
            return true;
        }
        at += 4 + size;
    }
    return false;
}

void ApplyZip64Fields(std::string_view centralExtra, Zip64Fields& fields) {
    std::string_view block;
    if (!FindExtraBlock(centralExtra, kZip64Tag, block)) return;
    size_t at = 0;
    for (uint64_t* field : {&fields.nUncompressedSize, &fields.nCompressedSize, &fields.nHeaderOffset}) {
        // Only marked fields take up space in the block: if just the header offset is marked, its
        // value starts at byte 0.
        if (*field != kInZip64) continue;
        if (at + 8 > block.size()) return;
        *field = Little64(block, at);
        at += 8;
    }
}
}  // namespace qel::package

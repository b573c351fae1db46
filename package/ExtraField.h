// Blocks of an entry's extra field: a 2-byte tag, a 2-byte little-endian size and the data.
// The one walk over a field for the whole package layer. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qel::package {
// The most bytes an extra field holds: its length is a 16-bit number.
constexpr size_t kExtraFieldLimit = 0xFFFF;

// The value of a 32-bit field whose real value stands in the ZIP64 block.
constexpr uint64_t kInZip64 = 0xFFFFFFFFu;

// What a block that runs past the field's end counts for: nothing (the walk ends there), or,
// when it is the block asked for, the part of its data that lies in the field.
enum class ECutBlock { Refuse, Clip };

// The data of the first block with the tag; false when there is none before the field ends
// or a block runs past its end (unless it is that block and cut is Clip).
bool FindExtraBlock(std::string_view field, unsigned tag, std::string_view& data, ECutBlock cut = ECutBlock::Refuse);

// The fields that the central directory marks 0xFFFFFFFF, replaced from its ZIP64 block in
// the order the format gives them: uncompressed size, compressed size, local header offset.
// minizip leaves the sizes as they are on 64-bit hosts, so an entry past 4 GiB would otherwise
// read as 4 GiB - 1, and it never hands out the offset.
struct Zip64Fields {
    uint64_t nUncompressedSize { 0 };
    uint64_t nCompressedSize { 0 };
    uint64_t nHeaderOffset { 0 };
};
void ApplyZip64Fields(std::string_view centralExtra, Zip64Fields& fields);
}  // namespace qel::package

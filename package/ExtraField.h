// Blocks of an entry's extra field: a 2-byte tag, a 2-byte little-endian size and the data;
// and the little-endian numbers of the archive's records. Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace qel::package {
// The data of the first block with the tag; false when there is none before the field ends
// or a block runs past its end.
bool FindExtraBlock(std::string_view field, unsigned tag, std::string_view& data);

unsigned ExtraLittle16(std::string_view bytes, size_t at);
uint32_t ExtraLittle32(std::string_view bytes, size_t at);
uint64_t ExtraLittle64(std::string_view bytes, size_t at);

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

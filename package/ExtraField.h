// Blocks of an entry's extra field: a 2-byte tag, a 2-byte little-endian size and the data.
// Pure functions; any thread.
#pragma once

#include <cstdint>
#include <string_view>

namespace qel::package {
// The data of the first block with the tag; false when there is none before the field ends
// or a block runs past its end.
bool FindExtraBlock(std::string_view field, unsigned tag, std::string_view& data);

uint32_t ExtraLittle32(std::string_view bytes, size_t at);
uint64_t ExtraLittle64(std::string_view bytes, size_t at);

// Sizes that the central directory marks 0xFFFFFFFF, replaced from its ZIP64 block in the
// order the format gives them (uncompressed first). minizip leaves them as they are on 64-bit
// hosts, so an entry past 4 GiB would otherwise read as 4 GiB - 1.
void ApplyZip64Sizes(std::string_view centralExtra, uint64_t& uncompressedSize, uint64_t& compressedSize);
}  // namespace qel::package

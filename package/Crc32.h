// CRC-32 (the zip and gzip polynomial) of a run of bytes, continuing from an earlier value.
// Pure function; any thread.
#pragma once

#include <cstddef>
#include <cstdint>

namespace qel::package {
uint32_t Crc32(uint32_t crc, const void* data, size_t size);
}  // namespace qel::package

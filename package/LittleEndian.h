// The little-endian numbers of the archive's records and extra fields, read at an offset whose
// bytes the caller has checked lie within the view. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace qel::package {
inline unsigned Little16(std::string_view bytes, size_t at) {
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned>(static_cast<unsigned char>(bytes[at + 1])) << 8);
}

inline uint32_t Little32(std::string_view bytes, size_t at) {
    return Little16(bytes, at) | (static_cast<uint32_t>(Little16(bytes, at + 2)) << 16);
}

inline uint64_t Little64(std::string_view bytes, size_t at) {
    return Little32(bytes, at) | (static_cast<uint64_t>(Little32(bytes, at + 4)) << 32);
}
}  // namespace qel::package

// Sums of sizes that an archive claims: a hostile one may claim anything up to 2^64 - 1, so a
// sum stops at the largest value instead of wrapping round to a small one. Any thread.
#pragma once

#include <cstdint>
#include <limits>

namespace qel::package {
inline uint64_t SaturatingAdd(uint64_t a, uint64_t b) {
    return b > std::numeric_limits<uint64_t>::max() - a ? std::numeric_limits<uint64_t>::max() : a + b;
}
}  // namespace qel::package

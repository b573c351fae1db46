#include "transfer/FirstBlock.h"

#include <cstring>

namespace {
constexpr char kHtmlTag[] = "<html>";
constexpr char kHtmlDoctype[] = "<!DOCTYPE HTML PUBLIC";

// Only called with at least kMinFirstBlock bytes, more than either prefix holds.
template <size_t nSize>
bool StartsWith(const BYTE* pcbBlock, const char (&szPrefix)[nSize]) {
    static_assert(nSize - 1 <= kMinFirstBlock);
    return std::memcmp(pcbBlock, szPrefix, nSize - 1) == 0;
}
}  // namespace

bool IsAcceptableFirstBlock(const BYTE* pcbBlock, UINT uLength) {
    if (uLength < kMinFirstBlock) {
        return false;
    }
    return !StartsWith(pcbBlock, kHtmlTag) && !StartsWith(pcbBlock, kHtmlDoctype);
}

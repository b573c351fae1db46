// libFuzzer target: the download worker's first-block check on any block of up to 4096 bytes
// (libFuzzer's buffer is exactly the block's size, so a read past it is seen). The verdict
// must be the rule's: refused when shorter than 22 bytes or when it starts, byte for byte,
// with "<html>" or "<!DOCTYPE HTML PUBLIC"; accepted otherwise. Aborts on a difference.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "transfer/FirstBlock.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string_view block(reinterpret_cast<const char*>(data), size);
    bool expected = size >= 22 && !block.starts_with("<html>") && !block.starts_with("<!DOCTYPE HTML PUBLIC");
    if (IsAcceptableFirstBlock(data, static_cast<UINT>(size)) != expected) {
        std::fprintf(stderr, "first block of %zu bytes: %s, the rule says %s\n", size,
                     expected ? "refused" : "accepted", expected ? "accept" : "refuse");
        std::abort();
    }
    return 0;
}

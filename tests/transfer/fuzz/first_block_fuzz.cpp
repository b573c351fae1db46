// libFuzzer target: the download worker's first-block check on any block of up to 4096 bytes
// (libFuzzer's buffer is exactly the block's size, so a read past it is seen). The verdict
// must be the rule's: refused when shorter than 22 bytes or when, after an optional UTF-8
// byte-order mark and HTML whitespace, it starts with "<html" or "<!doctype", whitespace and
// "html", in any case; accepted otherwise. Aborts on a difference.
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "transfer/FirstBlock.h"

namespace {
bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

bool IsPage(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    size_t at = text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0;
    while (at < text.size() && IsSpace(text[at])) ++at;
    if (text.compare(at, 5, "<html") == 0) return true;
    if (text.compare(at, 9, "<!doctype") != 0) return false;
    size_t word = at + 9;
    while (word < text.size() && IsSpace(text[word])) ++word;
    return word > at + 9 && text.compare(word, 4, "html") == 0;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 4096) return 0;
    std::string block(reinterpret_cast<const char*>(data), size);
    bool expected = size >= 22 && !IsPage(block);
    if (IsAcceptableFirstBlock(data, static_cast<UINT>(size)) != expected) {
        std::fprintf(stderr, "first block of %zu bytes: %s, the rule says %s\n", size,
                     expected ? "refused" : "accepted", expected ? "accept" : "refuse");
        std::abort();
    }
    return 0;
}

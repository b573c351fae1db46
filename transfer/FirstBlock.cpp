#include "transfer/FirstBlock.h"

#include <string_view>

namespace {
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The whitespace HTML allows before a page's first tag.
bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r'; }

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Takes prefix (lower case) off the front of text, compared without case.
bool TakePrefixNoCase(std::string_view& text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (size_t i = 0; i < prefix.size(); ++i)
        if (LowerAscii(text[i]) != prefix[i]) return false;
    text.remove_prefix(prefix.size());
    return true;
}

size_t TakeSpaces(std::string_view& text) {
    size_t count = 0;
    while (count < text.size() && IsHtmlSpace(text[count])) ++count;
    text.remove_prefix(count);
    return count;
}

// "<html" or "<!doctype html" (any whitespace between the two words), after a byte-order mark
// and whitespace. No zip archive, executable or update package starts so.
bool IsHtmlPage(std::string_view text) {
    if (text.starts_with(kByteOrderMark)) text.remove_prefix(kByteOrderMark.size());
    TakeSpaces(text);
    if (TakePrefixNoCase(text, "<html")) return true;
    return TakePrefixNoCase(text, "<!doctype") && TakeSpaces(text) > 0 && TakePrefixNoCase(text, "html");
}
}  // namespace

bool IsAcceptableFirstBlock(const BYTE* pcbBlock, UINT uLength) {
    if (uLength < kMinFirstBlock) return false;
    return !IsHtmlPage(std::string_view(reinterpret_cast<const char*>(pcbBlock), uLength));
}

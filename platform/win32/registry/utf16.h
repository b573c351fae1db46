// UTF-8 and UTF-16LE, the two Unicode forms the registry meets: its file is UTF-8, its text
// values and the registry editor's 5.00 files are UTF-16LE. Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "win32/types.h"

namespace qel {
// True when text is well-formed UTF-8 (no overlong forms, no surrogates, nothing above
// U+10FFFF).
bool IsValidUtf8(std::string_view text);
// The offset of the first byte that is not part of well-formed UTF-8, or text.size().
size_t FirstInvalidUtf8(std::string_view text);

// UTF-8 to UTF-16LE bytes, appended to out; ill-formed bytes become U+FFFD.
void AppendUtf16Le(std::string_view utf8, std::vector<BYTE>& out);
// UTF-16LE bytes to UTF-8; an unpaired surrogate becomes U+FFFD, an odd last byte is dropped.
std::string Utf16LeToUtf8(const BYTE* data, size_t size);
// The byte offset of the first surrogate without its partner, or size.
size_t FirstUnpairedUtf16Le(const BYTE* data, size_t size);
// True when data is whole UTF-16LE code units with every surrogate paired.
bool IsWellFormedUtf16Le(const BYTE* data, size_t size);

// Splits UTF-8 into its characters' code points, ill-formed bytes as U+FFFD; calls
// onChar(codePoint, bytes) for each.
template <typename OnChar>
void ForEachUtf8Char(std::string_view text, OnChar onChar);
// Appends the UTF-8 form of a code point.
void AppendUtf8(char32_t codePoint, std::string& out);
// Decodes the character at text[pos]: its code point (U+FFFD when ill-formed) and its
// length in bytes (at least 1).
char32_t DecodeUtf8At(std::string_view text, size_t pos, size_t& length);

template <typename OnChar>
void ForEachUtf8Char(std::string_view text, OnChar onChar) {
    for (size_t pos = 0; pos < text.size();) {
        size_t length = 0;
        char32_t c = DecodeUtf8At(text, pos, length);
        onChar(c, text.substr(pos, length));
        pos += length;
    }
}
}  // namespace qel

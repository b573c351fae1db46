// The user-defined areas of code page 936, which iconv's GBK leaves undefined and the platform
// this layer stands in for maps to the Private Use Area: AAA1–AFFE from U+E000, then
// F8A1–FEFE, then A140–A7A0, row by row, each row's trail bytes in ascending order (0x7F is
// no trail byte). Without them two names that differ only there would become one file.
// Pure functions; any thread.
#pragma once

#include <cstddef>
#include <string>

namespace qel {
// Appends the UTF-8 form of the user-defined character at the start of text; returns the
// bytes taken (2), or 0 when the text does not start with one.
size_t AppendUserAreaAsUtf8(const unsigned char* text, size_t length, std::string& out);

// Appends the code page 936 form of the Private Use Area character at the start of UTF-8 text;
// returns the bytes taken (3), or 0 when the text does not start with one of the areas.
size_t AppendUserAreaAsCp936(const unsigned char* text, size_t length, std::string& out);
}  // namespace qel

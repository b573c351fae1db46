// Code page 936 (GB2312/GBK), the process's ANSI code page: the lead-byte test, the step over
// one character, searches that step over double-byte characters (a trail byte, which may be
// 0x5C '\', never matches), and conversion to and from UTF-8 at the platform's edges. Pure
// functions; any thread.
#pragma once

#include <string>
#include <string_view>

#include "win32/types.h"

#define CP_ACP 0u
#define CP_UTF8 65001u

WINBASEAPI BOOL WINAPI IsDBCSLeadByte(BYTE testChar);

// The CRT's multibyte searches: the first occurrence of a substring or character, and the
// last occurrence of a character, counting only whole characters.
QEL_EXTERN_C QEL_API unsigned char* _mbsstr(const unsigned char* str, const unsigned char* sub);
QEL_EXTERN_C QEL_API unsigned char* _mbschr(const unsigned char* str, unsigned int c);
QEL_EXTERN_C QEL_API unsigned char* _mbsrchr(const unsigned char* str, unsigned int c);

namespace qel {
// Bytes of the character that starts at text[at]: 2 for a lead byte with a byte after it in
// text, 1 otherwise. Every walk over code page 936 text steps by it, so that a trail byte
// (which may be '\' or '/') is never taken for a character of its own.
QEL_API size_t CharLengthAt(std::string_view text, size_t at);

// Narrow-string forms of the searches above; null when absent.
QEL_API const char* MbsStr(const char* str, const char* sub);
QEL_API const char* MbsChr(const char* str, char c);
QEL_API const char* MbsRChr(const char* str, char c);
// The last '\' or '/' of a path, stepping over double-byte characters; null when none.
QEL_API const char* MbsLastSeparator(const char* str);

// Code page 936 to UTF-8. The user-defined areas (leads AA–AF and F8–FE with trails A1–FE,
// leads A1–A7 with trails 40–A0) are the Private Use Area from U+E000, as the platform this
// layer stands in for maps them. A character that code page 936 does not define becomes one
// U+FFFD, so text from outside can always be shown: a lone byte, or a lead byte with the byte
// after it, as the searches above count characters.
QEL_API std::string Cp936ToUtf8(std::string_view text);
// UTF-8 to code page 936, the user-defined areas included. Fails (false, out untouched) when
// the text is not valid UTF-8 or holds a character that code page 936 cannot represent:
// nothing is replaced by '?'.
QEL_API bool Utf8ToCp936(std::string_view text, std::string& out);
// Whether Cp936ToUtf8 converts the text without a replacement: every character defined.
QEL_API bool IsCp936Text(std::string_view text);

// Text for a terminal: every byte below 0x20, and 0x7F, written as "\xNN", so a name cannot
// move the cursor or recolour the screen. Works on code page 936 and UTF-8 alike: such bytes
// are never part of a multibyte character in either.
QEL_API std::string EscapeControlBytes(std::string_view text);
}  // namespace qel

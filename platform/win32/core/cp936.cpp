#include "win32/cp936.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cp936_user_areas.h"

BOOL WINAPI IsDBCSLeadByte(BYTE testChar) { return testChar >= 0x81 && testChar <= 0xFE; }

namespace {
// Length in bytes of the character that starts at p: 2 for a lead byte followed by a trail
// byte, 1 otherwise (a lead byte before the terminator stands alone).
size_t CharLength(const unsigned char* p) {
    return (IsDBCSLeadByte(p[0]) && p[1] != 0) ? 2 : 1;
}

// One conversion descriptor per thread and direction; iconv descriptors are not shareable.
class Converter {
public:
    Converter(const char* to, const char* from) : m_cd(iconv_open(to, from)) {}
    ~Converter() {
        if (m_cd != reinterpret_cast<iconv_t>(-1)) iconv_close(m_cd);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;

    // Converts all of text; on an unconvertible sequence calls onError, which may append a
    // replacement and return how many input bytes to skip, or 0 to fail.
    template <typename OnError>
    bool Convert(std::string_view text, std::string& out, OnError onError) {
        if (m_cd == reinterpret_cast<iconv_t>(-1)) return false;
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(text.data());
        size_t inLeft = text.size();
        char buffer[1024];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof(buffer);
            size_t rc = iconv(m_cd, &in, &inLeft, &outPtr, &outLeft);
            out.append(buffer, outPtr - buffer);
            if (rc != static_cast<size_t>(-1)) continue;
            if (errno == E2BIG) continue;
            size_t skip = onError(reinterpret_cast<const unsigned char*>(in), inLeft, out);
            if (skip == 0) return false;
            in += skip;
            inLeft -= skip;
            iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        }
        return true;
    }

private:
    iconv_t m_cd;
};

// One descriptor per thread and direction, kept while the thread lives. Exit handlers may
// still convert after the thread's objects are gone; they get a descriptor of their own.
thread_local bool t_convertersGone = false;

struct ThreadConverters {
    Converter fromCp936{"UTF-8", "GBK"};
    Converter toCp936{"GBK", "UTF-8"};
    ~ThreadConverters() { t_convertersGone = true; }
};

template <typename Use>
auto WithConverter(bool toCp936, Use use) {
    if (!t_convertersGone) {
        thread_local ThreadConverters converters;
        return use(toCp936 ? converters.toCp936 : converters.fromCp936);
    }
    Converter own(toCp936 ? "GBK" : "UTF-8", toCp936 ? "UTF-8" : "GBK");
    return use(own);
}

bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}
}  // namespace

unsigned char* _mbsstr(const unsigned char* str, const unsigned char* sub) {
    size_t subLength = std::strlen(reinterpret_cast<const char*>(sub));
    if (subLength == 0) return const_cast<unsigned char*>(str);
    for (const unsigned char* p = str; *p != 0; p += CharLength(p))
        if (std::strncmp(reinterpret_cast<const char*>(p), reinterpret_cast<const char*>(sub), subLength) == 0)
            return const_cast<unsigned char*>(p);
    return nullptr;
}

unsigned char* _mbschr(const unsigned char* str, unsigned int c) {
    for (const unsigned char* p = str; *p != 0; p += CharLength(p))
        if (CharLength(p) == 1 ? *p == c : static_cast<unsigned int>((p[0] << 8) | p[1]) == c) return const_cast<unsigned char*>(p);
    return c == 0 ? const_cast<unsigned char*>(str + std::strlen(reinterpret_cast<const char*>(str))) : nullptr;
}

unsigned char* _mbsrchr(const unsigned char* str, unsigned int c) {
    const unsigned char* last = nullptr;
    for (const unsigned char* p = str; *p != 0; p += CharLength(p))
        if (CharLength(p) == 1 ? *p == c : static_cast<unsigned int>((p[0] << 8) | p[1]) == c) last = p;
    return const_cast<unsigned char*>(last);
}

namespace qel {
size_t CharLengthAt(std::string_view text, size_t at) {
    return (IsDBCSLeadByte(static_cast<BYTE>(text[at])) && at + 1 < text.size()) ? 2 : 1;
}

const char* MbsStr(const char* str, const char* sub) {
    return reinterpret_cast<const char*>(
        _mbsstr(reinterpret_cast<const unsigned char*>(str), reinterpret_cast<const unsigned char*>(sub)));
}

const char* MbsChr(const char* str, char c) {
    return reinterpret_cast<const char*>(
        _mbschr(reinterpret_cast<const unsigned char*>(str), static_cast<unsigned char>(c)));
}

const char* MbsRChr(const char* str, char c) {
    return reinterpret_cast<const char*>(
        _mbsrchr(reinterpret_cast<const unsigned char*>(str), static_cast<unsigned char>(c)));
}

const char* MbsLastSeparator(const char* str) {
    const char* last = nullptr;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(str); *p != 0; p += CharLength(p))
        if (*p == '\\' || *p == '/') last = reinterpret_cast<const char*>(p);
    return last;
}

std::string Cp936ToUtf8(std::string_view text) {
    // ASCII is the same in both; most paths and texts need no conversion.
    if (IsAscii(text)) return std::string(text);
    std::string out;
    out.reserve(text.size() * 3 / 2);
    WithConverter(false, [&](Converter& converter) {
        // An undefined character is replaced whole, counted as the searches count it: a lead
        // byte takes the byte after it, so a '\' or '/' there never turns into a separator.
        return converter.Convert(text, out, [](const unsigned char* at, size_t left, std::string& sink) -> size_t {
            if (size_t taken = AppendUserAreaAsUtf8(at, left, sink)) return taken;
            sink += "\xEF\xBF\xBD";
            return (left >= 2 && CharLength(at) == 2) ? 2 : 1;
        });
    });
    return out;
}

bool Utf8ToCp936(std::string_view text, std::string& out) {
    if (IsAscii(text)) {
        out = std::string(text);
        return true;
    }
    std::string converted;
    converted.reserve(text.size());
    bool ok = WithConverter(true, [&](Converter& converter) {
        return converter.Convert(text, converted, AppendUserAreaAsCp936);
    });
    if (!ok) return false;
    out = std::move(converted);
    return true;
}

bool IsCp936Text(std::string_view text) {
    if (IsAscii(text)) return true;
    std::string converted;
    return WithConverter(false, [&](Converter& converter) {
        return converter.Convert(text, converted, AppendUserAreaAsUtf8);
    });
}

std::string EscapeControlBytes(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte != 0x7F) {
            out += c;
            continue;
        }
        char escaped[5];
        std::snprintf(escaped, sizeof(escaped), "\\x%02x", byte);
        out += escaped;
    }
    return out;
}
}  // namespace qel

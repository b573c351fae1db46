/*
 * Windows string calls on top of the C library, which bound what they write by the caller's buffer
 * size.
 */
#include "win32/crt.h"

#include <cstdio>
#include <cstring>

int _vsnprintf_s(char* buffer, size_t sizeOfBuffer, size_t count, const char* format, va_list args) {
    if (buffer == nullptr || sizeOfBuffer == 0 || format == nullptr) return -1;
    size_t limit = sizeOfBuffer;
    // Adding 1 to _TRUNCATE would wrap to 0, so it is tested first.
    if (count != _TRUNCATE && count + 1 < limit) limit = count + 1;
    int needed = std::vsnprintf(buffer, limit, format, args);
    if (needed < 0) {
        buffer[0] = 0;
        return -1;
    }
    // With a buffer of 10 and a count of 5 the limit is 6: five characters return 5, six leave the
    // first five and return -1.
    return static_cast<size_t>(needed) < limit ? needed : -1;
}

int _snprintf_s(char* buffer, size_t sizeOfBuffer, size_t count, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int written = _vsnprintf_s(buffer, sizeOfBuffer, count, format, args);
    va_end(args);
    return written;
}

LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int maxLength) {
    if (dst == nullptr || maxLength <= 0) return dst;
    size_t n = 0;
    if (src != nullptr)
        while (n + 1 < static_cast<size_t>(maxLength) && src[n] != 0) {
            dst[n] = src[n];
            ++n;
        }
    // A null source arrives here with n at 0 and gives an empty string.
    dst[n] = 0;
    return dst;
}

int WINAPI lstrlenA(LPCSTR text) { return text == nullptr ? 0 : static_cast<int>(std::strlen(text)); }

// The run-time library's bounded text functions, as the module's code calls them. Each writes
// at most the buffer's size including the terminator and always terminates a non-empty buffer.
#pragma once

#include <cstdarg>

#include "win32/types.h"

#define _TRUNCATE ((size_t)-1)

// Formats into buffer (sizeOfBuffer bytes). With count _TRUNCATE, writes at most
// sizeOfBuffer - 1 characters and returns -1 when the text had to be cut; otherwise at most
// count characters. Returns the number of characters written when nothing was cut.
QEL_EXTERN_C QEL_API int _snprintf_s(char* buffer, size_t sizeOfBuffer, size_t count, const char* format, ...)
    __attribute__((format(printf, 4, 5)));
QEL_EXTERN_C QEL_API int _vsnprintf_s(char* buffer, size_t sizeOfBuffer, size_t count, const char* format,
                                      va_list args);

// Copies at most maxLength - 1 characters and terminates; returns dst.
WINBASEAPI LPSTR WINAPI lstrcpynA(LPSTR dst, LPCSTR src, int maxLength);
WINBASEAPI int WINAPI lstrlenA(LPCSTR text);

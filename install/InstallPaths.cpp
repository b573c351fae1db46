/*
 * Holds the registry key names and a printf-style path formatter that yields a whole path or an
 * empty buffer.
 */
#include "install/InstallPaths.h"

#include <cstdarg>
#include <cstring>

#include "win32/crt.h"

const char* const kGamePlazaKey = "Software\\qelGame\\GamePlaza";
const char* const kUpdataInfoKey = "Software\\qelGame\\UpdataInfo";

bool ComposePath(char (&szPath)[MAX_PATH], const char* pszFormat, ...) {
    std::memset(szPath, 0, sizeof(szPath));
    va_list args;
    va_start(args, pszFormat);
    int nLength = _vsnprintf_s(szPath, sizeof(szPath), _TRUNCATE, pszFormat, args);
    va_end(args);
    // With _TRUNCATE a cut result returns -1: 259 characters fit, 260 do not.
    if (nLength >= 0) return true;
    std::memset(szPath, 0, sizeof(szPath));
    return false;
}

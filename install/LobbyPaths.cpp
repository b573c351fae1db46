#include "install/LobbyPaths.h"

#include <cstdarg>
#include <cstring>

#include "install/RegistryKey.h"
#include "shared/RegistryKeyNames.h"
#include "win32/crt.h"

namespace {
bool ComposePath(char (&szPath)[MAX_PATH], const char* pszFormat, ...) __attribute__((format(printf, 2, 3)));

bool ComposePath(char (&szPath)[MAX_PATH], const char* pszFormat, ...) {
    std::memset(szPath, 0, sizeof(szPath));
    va_list args;
    va_start(args, pszFormat);
    int nLength = _vsnprintf_s(szPath, sizeof(szPath), _TRUNCATE, pszFormat, args);
    va_end(args);
    if (nLength >= 0) return true;
    std::memset(szPath, 0, sizeof(szPath));
    return false;
}
}  // namespace

bool ReadInstallDir(char (&szInstallDir)[MAX_PATH]) {
    char szPath[MAX_PATH] = {};
    CRegistryKey GamePlazaKey;
    GamePlazaKey.Open(HKEY_CURRENT_USER, kGamePlazaKey, KEY_READ);
    if (GamePlazaKey.QueryText(kInstallPathValue, szPath)) return ComposePath(szInstallDir, "%s", szPath);
    std::memset(szInstallDir, 0, sizeof(szInstallDir));
    return false;
}

bool ComposeDownloadPath(char (&szPath)[MAX_PATH], const char* pszInstallDir, const char* pszFileName) {
    return ComposePath(szPath, "%s\\Download\\%s", pszInstallDir, pszFileName);
}

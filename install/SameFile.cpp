#include "install/SameFile.h"

#include "install/InstallTexts.h"
#include "win32/errors.h"
#include "win32/files.h"
#include "win32/regular_file.h"

HANDLE OpenDownLoadedFile(const char* pszPath, const tagFileIdentity* pIdentity, const char** ppszCause) {
    *ppszCause = nullptr;
    if (pszPath == nullptr || pIdentity == nullptr) return INVALID_HANDLE_VALUE;
    HANDLE hFile = qel::OpenRegularFileA(pszPath, FILE_SHARE_READ);
    if (hFile == INVALID_HANDLE_VALUE) {
        // Something stands there, a link or no regular file: not what the transfer made.
        DWORD dwError = GetLastError();
        if (dwError != ERROR_FILE_NOT_FOUND && dwError != ERROR_PATH_NOT_FOUND) *ppszCause = kDownLoadedFileReplacedText;
        return INVALID_HANDLE_VALUE;
    }
    tagFileIdentity OpenedIdentity {};
    if (!QueryFileIdentity(hFile, OpenedIdentity) || !IsSameFileIdentity(OpenedIdentity, *pIdentity)) {
        CloseHandle(hFile);
        *ppszCause = kDownLoadedFileReplacedText;
        return INVALID_HANDLE_VALUE;
    }
    return hFile;
}

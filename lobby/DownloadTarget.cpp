/*
 * Restricts a package name to a bare file name, and works out the POSIX path that a request's file
 * is written to.
 */
#include "lobby/DownloadTarget.h"

#include "lobby/Usage.h"
#include "shared/RequestRules.h"
#include "win32/paths.h"

namespace lobby {

void CheckPackageName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        throw UsageError("--package \"" + name +
                         "\" must be a file name: not empty, without \"/\" or \"\\\", and not \".\" or \"..\"");
}

// Pass the temporary suffix to get the partial file's path. The result is empty when composing or
// mapping the path fails.
std::string DownloadTargetPath(const tagDownLoadRequest& request, const char* pszSuffix) {
    char szWin32Path[MAX_PATH];
    std::string posixPath;
    if (!qel::request::ComposeSavePath(szWin32Path, request.szSavePath, request.szPackageFile, pszSuffix)) {
        return {};
    }
    return qel::MapPath(szWin32Path, posixPath) ? posixPath : std::string();
}

}  // namespace lobby

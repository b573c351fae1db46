/*
 * Refuses package names that are not plain file names, and composes the path of the file a request
 * downloads into.
 */
#include "lobby/DownloadTarget.h"

#include "lobby/Usage.h"
#include "win32/paths.h"

namespace lobby {

// "." and ".." are refused only as whole names: "..a" passes.
void CheckPackageName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find_first_of("/\\") != std::string::npos)
        throw UsageError("--package \"" + name +
                         "\" must be a file name: not empty, without \"/\" or \"\\\", and not \".\" or \"..\"");
}

std::string DownloadTargetPath(const tagDownLoadRequest& request) {
    // As the worker composes it: save path, "\", package name.
    std::string win32Path = std::string(request.szSavePath) + "\\" + request.szPackageFile;
    std::string posixPath;
    // A failed mapping discards whatever posixPath holds.
    return qel::MapPath(win32Path.c_str(), posixPath) ? posixPath : std::string();
}

}  // namespace lobby

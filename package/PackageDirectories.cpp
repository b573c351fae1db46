#include "package/EntryName.h"
#include "package/PackageObject.h"
#include "win32/errors.h"
#include "win32/files.h"

namespace qel::package {
std::string LastErrorSentence() {
    char szText[128];
    FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, GetLastError(), 0, szText,
                   sizeof(szText), nullptr);
    return szText;
}

std::string BaseDirName(const CPackage& package) {
    const std::string& base = package.m_strBaseDir;
    return base.size() > 1 && EndsWithSeparator(base) ? base.substr(0, base.size() - 1) : base;
}

namespace {
// Names the first component of the path that is a link or no directory; else says that the
// directory could not be made, with the error that stopped it.
EPackageResult ExplainDirectories(const qel::BaseDirectory& base, const std::string& path, CPackageReason& reason) {
    std::string error = LastErrorSentence();
    for (size_t end = 0; end <= path.size(); ++end) {
        if (end < path.size() && path[end] != '\\' && path[end] != '/') continue;
        if (end == 0) continue;
        std::string prefix = path.substr(0, end);
        DWORD attributes = base.GetAttributes(prefix.c_str());
        if (attributes == INVALID_FILE_ATTRIBUTES)
            return reason.Refuse(EPackageResult::FileFailed, "cannot make the directory %s: %s", prefix.c_str(),
                                 error.c_str());
        if (attributes & FILE_ATTRIBUTE_REPARSE_POINT)
            return reason.Refuse(EPackageResult::FileFailed, "a link is in the way at %s", prefix.c_str());
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
            return reason.Refuse(EPackageResult::FileFailed, "a file is in the way at %s", prefix.c_str());
    }
    return reason.Refuse(EPackageResult::FileFailed, "cannot make the directories of %s: %s", path.c_str(),
                         error.c_str());
}
}  // namespace

bool OpenPackageBase(CPackage& package) {
    std::lock_guard<std::mutex> lock(package.m_BaseDirMutex);
    return package.m_BaseDir.IsOpen() || package.m_BaseDir.Open(package.m_strBaseDir.c_str());
}

// Every directory is reached from the base's descriptor, never through a link.
bool CreatePackageDirectories(CPackage& package, const std::string& path, CPackageReason& reason) {
    if (!OpenPackageBase(package)) {
        reason.Refuse(EPackageResult::FileFailed, "cannot open the install directory %s: %s",
                      BaseDirName(package).c_str(), LastErrorSentence().c_str());
        return false;
    }
    if (package.m_BaseDir.MakeDirectories(path.c_str())) return true;
    ExplainDirectories(package.m_BaseDir, path, reason);
    return false;
}
}  // namespace qel::package

#include <string>
#include <string_view>

#include "package/Package.h"
#include "package/PackageObject.h"
#include "package/TemporaryName.h"

namespace qel::package {
namespace {
std::string_view FileNameOf(std::string_view path) {
    size_t slash = path.rfind('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// With the lock held no other extraction writes below the base, so every temporary file there
// is one that an extraction killed before its end left behind.
void ClearLeftovers(const qel::BaseDirectory& base) {
    base.ForEachFile([&base](const std::string& path) {
        if (IsTemporaryName(FileNameOf(path))) base.Remove(path.c_str());
    });
}
}  // namespace
}  // namespace qel::package

EPackageResult LockPackageBaseDir(HPACKAGE hPackage) {
    if (hPackage == nullptr) return EPackageResult::BadArguments;
    CPackageReason& reason = hPackage->m_Reason;
    reason.Clear();
    if (!hPackage->m_bBaseDirUsable)
        return reason.Refuse(EPackageResult::FileFailed, "the install directory's path is longer than 259 characters");
    if (!qel::package::OpenPackageBase(*hPackage))
        return reason.Refuse(EPackageResult::FileFailed, "cannot open the install directory %s: %s",
                             qel::package::BaseDirName(*hPackage).c_str(), qel::package::LastErrorSentence().c_str());
    if (!hPackage->m_BaseDir.Lock())
        return reason.Refuse(EPackageResult::FileFailed, "cannot lock the install directory %s: %s",
                             qel::package::BaseDirName(*hPackage).c_str(), qel::package::LastErrorSentence().c_str());
    qel::package::ClearLeftovers(hPackage->m_BaseDir);
    return EPackageResult::Ok;
}

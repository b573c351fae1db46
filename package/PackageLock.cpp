#include <string_view>

#include "package/Package.h"
#include "package/PackageObject.h"
#include "package/TemporaryName.h"
#include "win32/user_lock_directory.h"

namespace qel::package {
namespace {
// An entry's name fits 259 characters with the base, and every directory on its way takes a
// character and a separator: no extraction writes a temporary file deeper than this.
constexpr size_t kDeepestLeftover = MAX_PATH / 2;

// With the lock held no other extraction writes below the base, so every temporary file there
// is one that an extraction killed before its end left behind.
void ClearLeftovers(const qel::BaseDirectory& base) {
    base.RemoveLeftoverFiles([](std::string_view name) { return IsTemporaryName(name); }, kDeepestLeftover);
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
    if (!hPackage->m_BaseDir.Lock(qel::UserLockDirectory()))
        return reason.Refuse(EPackageResult::FileFailed, "cannot lock the install directory %s: %s",
                             qel::package::BaseDirName(*hPackage).c_str(), qel::package::LastErrorSentence().c_str());
    qel::package::ClearLeftovers(hPackage->m_BaseDir);
    return EPackageResult::Ok;
}

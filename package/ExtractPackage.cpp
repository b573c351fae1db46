#include "package/ExtractPackage.h"

#include "package/InstallThreads.h"
#include "package/Package.h"

namespace {
// Closes the package however the loop is left (the extraction layer may raise on memory).
class CPackageHolder {
public:
    explicit CPackageHolder(HPACKAGE hPackage) : m_hPackage(hPackage) {}
    ~CPackageHolder() { ClosePackage(m_hPackage); }
    CPackageHolder(const CPackageHolder&) = delete;
    CPackageHolder& operator=(const CPackageHolder&) = delete;
    HPACKAGE Get() const { return m_hPackage; }

private:
    HPACKAGE m_hPackage;
};


// openReason: why the package did not open, when it did not.
tagPackageOutcome ExtractOpenPackage(HPACKAGE hPackage, const CPackageReason& openReason, const char* pszInstallDir,
                                     const tagPackageListener* pListener) {
    tagPackageOutcome outcome;
    CPackageHolder package(hPackage);
    if (package.Get() == nullptr) {
        outcome.strCause = openReason.Text();
        return outcome;
    }
    // The lock keeps a second installation into the directory waiting until this one ends; a
    // package that cannot fit fails before anything is written.
    if (SetPackageBaseDir(package.Get(), pszInstallDir) != EPackageResult::Ok ||
        LockPackageBaseDir(package.Get()) != EPackageResult::Ok) {
        outcome.eStage = EPackageStage::DirectoryUnusable;
        outcome.strCause = GetPackageReason(package.Get());
        return outcome;
    }
    // Each thread has one entry at a time written aside while the file it replaces still
    // stands: where the free space is short, fewer threads, so that what fits one fits all.
    int nThreads = 0;
    if (FitPackageSpace(package.Get(), qel::package::InstallThreads(), &nThreads) != EPackageResult::Ok) {
        outcome.eStage = EPackageStage::DoesNotFit;
        outcome.strCause = GetPackageReason(package.Get());
        return outcome;
    }
    tagPackageItem count {};
    GetPackageItem(package.Get(), -1, &count);  // an open package always answers its count
    outcome.eStage = EPackageStage::EntriesTried;
    outcome.nCount = count.nIndex;
    if (pListener != nullptr && pListener->OnCount) pListener->OnCount(outcome.nCount);
    ExtractPackageEntries(package.Get(), nThreads, [&](const tagPackageEntryResult& result) {
        if (result.nExtractCode == EPackageResult::Ok) {
            ++outcome.nExtracted;
        } else if (outcome.nFailed++ == 0) {
            // The first failure is the one to name; the others often follow from it.
            std::string name = *result.pszName != '\0' ? result.pszName : "entry " + std::to_string(result.nIndex);
            outcome.strCause = name + ": " + result.pszReason;
        }
        if (pListener != nullptr && pListener->OnEntry) pListener->OnEntry(result);
    });
    return outcome;
}
}  // namespace

tagPackageOutcome ExtractPackage(const char* pszPackagePath, const char* pszInstallDir,
                                 const tagPackageListener* pListener) {
    CPackageReason reason;
    HPACKAGE hPackage = OpenPackage(pszPackagePath, &reason);
    return ExtractOpenPackage(hPackage, reason, pszInstallDir, pListener);
}

tagPackageOutcome ExtractPackageFile(HANDLE hPackageFile, const char* pszInstallDir,
                                     const tagPackageListener* pListener) {
    CPackageReason reason;
    HPACKAGE hPackage = OpenPackageFile(hPackageFile, &reason);
    return ExtractOpenPackage(hPackage, reason, pszInstallDir, pListener);
}

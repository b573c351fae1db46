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


tagPackageOutcome ExtractOpenPackage(HPACKAGE hPackage, const char* pszInstallDir, const tagPackageListener* pListener) {
    tagPackageOutcome outcome;
    CPackageHolder package(hPackage);
    if (package.Get() == nullptr) return outcome;
    // The lock keeps a second installation into the directory waiting until this one ends; a
    // package that cannot fit fails before anything is written.
    if (SetPackageBaseDir(package.Get(), pszInstallDir) != EPackageResult::Ok ||
        LockPackageBaseDir(package.Get()) != EPackageResult::Ok) {
        outcome.eStage = EPackageStage::DirectoryUnusable;
        return outcome;
    }
    // Each thread has one entry at a time written aside while the file it replaces still
    // stands: where the free space is short, fewer threads, so that what fits one fits all.
    int nThreads = 0;
    if (FitPackageSpace(package.Get(), qel::package::InstallThreads(), &nThreads) != EPackageResult::Ok) {
        outcome.eStage = EPackageStage::DoesNotFit;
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
        } else {
            ++outcome.nFailed;
        }
        if (pListener != nullptr && pListener->OnEntry) pListener->OnEntry(result);
    });
    return outcome;
}
}  // namespace

tagPackageOutcome ExtractPackage(const char* pszPackagePath, const char* pszInstallDir,
                                 const tagPackageListener* pListener) {
    return ExtractOpenPackage(OpenPackage(pszPackagePath), pszInstallDir, pListener);
}

tagPackageOutcome ExtractPackageFile(HANDLE hPackageFile, const char* pszInstallDir,
                                     const tagPackageListener* pListener) {
    return ExtractOpenPackage(OpenPackageFile(hPackageFile), pszInstallDir, pListener);
}

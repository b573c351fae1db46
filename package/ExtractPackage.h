// The extraction loop: every entry of a package below the install directory, which it holds
// alone for the whole loop (a second installation into it waits); a package too large for the
// directory's free space fails at once, with nothing written. It runs on the threads that the
// setting QEL_INSTALL_THREADS gives (package/InstallThreads.h), with the results of the
// single-threaded loop in index order (package/PackageEntries.h). An entry's result is that
// of ExtractPackageItem; files already written stay, each whole. Returns once every thread of
// the extraction has ended. UI thread (any one thread at a time).
#pragma once

#include <functional>
#include <string>

#include "package/PackageEntries.h"

// How far the extraction got.
enum class EPackageStage {
    NotOpened,          // the package could not be opened as a zip archive
    DirectoryUnusable,  // the install directory could not be opened or locked
    DoesNotFit,         // the package does not fit the install directory's free space
    EntriesTried,       // every entry was tried: nExtracted and nFailed say how it went
};

struct tagPackageOutcome {
    EPackageStage eStage { EPackageStage::NotOpened };
    int nCount { -1 };     // entries in the package; -1 before EntriesTried
    int nExtracted { 0 };  // entries written (EPackageResult::Ok)
    int nFailed { 0 };     // entries that gave another result
    // Why it failed, in a sentence (package/PackageReason.h): the stage's cause, or the first
    // failed entry's "NAME: REASON"; empty when it installed whole.
    std::string strCause;

    // Installed whole: every entry tried, and none failed.
    bool Whole() const { return eStage == EPackageStage::EntriesTried && nFailed == 0; }
    // Nothing of the package reached the install directory.
    bool NothingWritten() const { return nExtracted == 0; }
};

// Told, on the calling thread, of the entry count once it is known and then of each entry's
// result in index order (the tool qel-extract prints them).
struct tagPackageListener {
    std::function<void(int nCount)> OnCount;
    PackageEntrySink OnEntry;
};

tagPackageOutcome ExtractPackage(const char* pszPackagePath, const char* pszInstallDir,
                                 const tagPackageListener* pListener = nullptr);
// The same for a package the caller has opened for reading and checked: the loop reads only
// through that handle, which it owns (and closes) from the call on.
tagPackageOutcome ExtractPackageFile(HANDLE hPackageFile, const char* pszInstallDir,
                                     const tagPackageListener* pListener = nullptr);

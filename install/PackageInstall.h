// The extraction loop: every entry of a package below the install directory, which it holds
// alone for the whole loop (a second installation into it waits); a package too large for the
// directory's free space fails at once, with nothing written. It runs on the threads that the
// setting QEL_INSTALL_THREADS gives (package/InstallThreads.h), with the results of the
// single-threaded loop in index order (package/PackageEntries.h). An entry's result is that
// of ExtractPackageItem; files already written stay, each whole. Returns once every thread of
// the extraction has ended. UI thread (any one thread at a time).
#pragma once

#include <functional>

#include "package/PackageEntries.h"

struct tagPackageOutcome {
    bool bOpened { false };  // the package could be opened as a zip archive
    bool bFits { true };     // false: the package does not fit the install directory's free space
    int nCount { -1 };       // entries in the package; -1 when the loop did not get that far
    int nExtracted { 0 };    // entries written (result 0)
    int nFailed { 0 };       // entries that gave another result, or an unusable install directory

    // Installed whole: opened, and no entry failed.
    bool Whole() const { return bOpened && nFailed == 0; }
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

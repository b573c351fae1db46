// The extraction loop: every entry of a package, in index order, below the install directory,
// which it holds alone for the whole loop (a second installation into it waits).
// An entry's result is that of ExtractPackageItem; files already written stay, each whole.
// UI thread (any one thread at a time).
#pragma once

struct tagPackageOutcome {
    bool bOpened { false };  // the package could be opened as a zip archive
    int nExtracted { 0 };    // entries written (result 0)
    int nFailed { 0 };       // entries that gave another result, or an unreadable count

    // Installed whole: opened, and no entry failed.
    bool Whole() const { return bOpened && nFailed == 0; }
    // Nothing of the package reached the install directory.
    bool NothingWritten() const { return nExtracted == 0; }
};

tagPackageOutcome ExtractPackage(const char* pszPackagePath, const char* pszInstallDir);

// The zip extraction layer: opens a package (a zip archive) by file name, takes a base
// directory, describes the entries by index and writes each one as a file or directory below
// the base directory, with its attributes and times.
// A handle is used by one thread at a time; the caller owns it from OpenPackage until
// ClosePackage. Paths and names are code page 936 text of at most 259 characters.
// Every operation but OpenPackage answers with an EPackageResult; OpenPackage
// answers null when the file cannot be opened, is not a zip archive, or is damaged so that
// the data of one entry overlaps another entry's local header or data.
// Each failure has a reason (package/PackageReason.h): the opening's and an entry's into the
// caller's CPackageReason when one is given, that of the other operations on the handle from
// GetPackageReason.
#pragma once

#include "package/PackageReason.h"
#include "package/PackageResult.h"
#include "win32/types.h"

struct tagPackageItem {
    int32_t nIndex;                // the entry's index; for index -1 the number of entries
    char szName[MAX_PATH];         // the cleaned name, empty when the name is refused
    DWORD dwAttributes;            // FILE_ATTRIBUTE_* flags
    FILETIME ftAccessTime;         // UTC
    FILETIME ftCreationTime;       // UTC
    FILETIME ftWriteTime;          // UTC
    int32_t lCompressedSize;
    int32_t lUncompressedSize;
};

struct CPackage;
typedef CPackage* HPACKAGE;

// When it answers null, *pReason (if given) says why.
HPACKAGE OpenPackage(const char* pszFileName, CPackageReason* pReason = nullptr);
// The same for a file the caller has opened for reading (and checked): the package reads only
// through that handle, which it owns from here on, also when it answers null.
HPACKAGE OpenPackageFile(HANDLE hFile, CPackageReason* pReason = nullptr);
EPackageResult SetPackageBaseDir(HPACKAGE hPackage, const char* pszDirectory);
// Takes the base directory for this package alone: opens it (creating it when it is missing),
// waits until no other extraction of any process holds it, and clears away the temporary
// files that an extraction ended before its time left below it. Held until ClosePackage or
// another SetPackageBaseDir. FileFailed when the directory cannot be opened or locked.
EPackageResult LockPackageBaseDir(HPACKAGE hPackage);
// Whether the package fits the free space of the base directory's file system, asked before
// the first entry is written: each file entry's size less that of the file it replaces, plus
// room for nFilesAside entries written aside at once while the files they replace still
// stand. Ok, WriteFailed when it cannot fit, FileFailed when the base cannot be opened.
EPackageResult CheckPackageSpace(HPACKAGE hPackage, int nFilesAside);
// The most entries, up to nMostFilesAside, that may be written aside at once with the package
// still fitting, in *pnFilesAside (an extraction runs on no more threads than that): Ok when
// at least one may (or nMostFilesAside is 0 and the package fits), else what
// CheckPackageSpace gives.
EPackageResult FitPackageSpace(HPACKAGE hPackage, int nMostFilesAside, int* pnFilesAside);
EPackageResult GetPackageItem(HPACKAGE hPackage, int nIndex, tagPackageItem* pItem);
EPackageResult ExtractPackageItem(HPACKAGE hPackage, int nIndex, const char* pszName, CPackageReason* pReason = nullptr);
// Why the handle's last SetPackageBaseDir, LockPackageBaseDir, CheckPackageSpace or
// FitPackageSpace failed; empty when none has.
const char* GetPackageReason(HPACKAGE hPackage);
EPackageResult ClosePackage(HPACKAGE hPackage);

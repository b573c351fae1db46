#include "package/Package.h"

#include <climits>
#include <cstring>

#include "package/ArchiveStart.h"
#include "package/EmptyArchive.h"
#include "package/LittleEndian.h"
#include "package/EntryOverlap.h"
#include "package/EntryName.h"
#include "package/PackageObject.h"
#include "package/PackageStream.h"
#include "win32/files.h"
#include "win32/paths.h"
#include "win32/regular_file.h"

namespace {
using qel::package::EndsWithSeparator;

// Takes the directory with a "\" appended unless it ends in a separator already; a directory
// that does not fit leaves the package without a usable base, so nothing is written at all.
bool TakeBaseDir(CPackage& package, const char* directory) {
    std::string base(directory);
    // The separator counts towards the limit: with MAX_PATH at 260, 258 characters plus "\" still
    // fit, while 259 without a separator become 260 and are refused.
    if (base.empty() || !EndsWithSeparator(base)) base += '\\';
    package.m_BaseDir.Close();
    package.m_bBaseDirUsable = base.size() < MAX_PATH;
    package.m_strBaseDir = package.m_bBaseDirUsable ? base : std::string();
    return package.m_bBaseDirUsable;
}

void TakeCurrentDirectory(CPackage& package) {
    char current[MAX_PATH] {};
    DWORD length = GetCurrentDirectoryA(sizeof(current), current);
    // GetCurrentDirectoryA gives 0 on failure and the size it needs when the buffer is too small,
    // so neither case leaves a path to use.
    if (length == 0 || length >= sizeof(current)) {
        package.m_bBaseDirUsable = false;
        return;
    }
    TakeBaseDir(package, current);
}

// The entries the walk found; a walk cut short adds one entry past them, which fails as
// damaged, so that a package whose directory lacks records never installs as whole.
int CountEntries(const qel::package::DirectoryWalk& walk) {
    uint64_t count = walk.nRecords + (walk.bCutShort ? 1 : 0);
    return count > static_cast<uint64_t>(INT_MAX) ? INT_MAX : static_cast<int>(count);
}

// Whether minizip's first record lies where the start shift puts it: the layer's own reads of
// headers then find what minizip finds.
bool ShiftAgrees(unzFile archive, qel::package::PackageStream& stream, uint64_t shift) {
    constexpr uint32_t kCentralSignature = 0x02014b50u;
    if (unzGoToFirstFile(archive) != UNZ_OK) return true;
    char signature[4];
    ZPOS64_T central = unzGetOffset64(archive);
    return central != 0 && stream.ReadAt(central + shift, signature, sizeof(signature)) == sizeof(signature) &&
           qel::package::Little32(std::string_view(signature, sizeof(signature)), 0) == kCentralSignature;
}

// Refuses, before anything is written, an archive whose start cannot be placed as minizip
// places it or whose entries share their bytes; otherwise counts its entries. Null when it
// passes, else why not.
const char* CheckStructure(CPackage& package, qel::package::PackageStream& stream) {
    qel::package::ArchiveStart start;
    if (!qel::package::ReadArchiveStart(stream, start) || !ShiftAgrees(package.m_archive, stream, start.nShift))
        return "its central directory does not say where the archive starts";
    package.m_nStartShift = start.nShift;
    qel::package::DirectoryWalk walk;
    if (qel::package::EntriesOverlap(package.m_archive, stream, start, walk))
        return "the data of one entry overlaps another";
    package.m_nEntryCount = CountEntries(walk);
    package.m_LocalFacts = std::move(walk.locals);
    return nullptr;
}

// Opens the package through the handle; pszName names it in a reason.
HPACKAGE OpenNamedPackage(HANDLE file, const char* pszName, CPackageReason& reason) {
    if (file == INVALID_HANDLE_VALUE || file == nullptr) {
        reason.Refuse(EPackageResult::BadArguments, "no package was opened");
        return nullptr;
    }
    // The handle is the package's from the call on: closed here until the stream holds it.
    std::unique_ptr<CPackage> package;
    qel::package::PackageStream* stream = nullptr;
    try {
        package = std::make_unique<CPackage>();
        stream = new qel::package::PackageStream(file);
    } catch (...) {
        CloseHandle(file);
        throw;
    }
    TakeCurrentDirectory(*package);
    // From here on minizip owns the stream: it closes it itself when the archive is not valid.
    zlib_filefunc64_def functions = qel::package::PackageStream::FunctionTable();
    package->m_pStream = stream;
    // Asked before minizip takes the stream: it closes the stream when it refuses the archive.
    bool empty = qel::package::IsEmptyArchive(*stream);
    package->m_archive = unzOpen2_64(stream, &functions);
    if (package->m_archive == nullptr) {
        package->m_pStream = nullptr;
        if (empty) return package.release();
        reason.Refuse(EPackageResult::Corrupt, "%s is no zip archive, or its central directory is damaged", pszName);
        return nullptr;
    }
    if (const char* pszFault = CheckStructure(*package, *stream)) {
        unzClose(package->m_archive);
        reason.Refuse(EPackageResult::Corrupt, "%s is damaged: %s", pszName, pszFault);
        return nullptr;
    }
    package->m_nCurrentIndex = unzGoToFirstFile(package->m_archive) == UNZ_OK ? 0 : -1;
    return package.release();
}

void ResetItem(tagPackageItem& item) {
    item.nIndex = 0;
    item.szName[0] = '\0';
    item.lUncompressedSize = 0;
}
}  // namespace

HPACKAGE OpenPackage(const char* pszFileName, CPackageReason* pReason) {
    CPackageReason unused;
    CPackageReason& reason = pReason != nullptr ? *pReason : unused;
    if (pszFileName == nullptr) {
        reason.Refuse(EPackageResult::BadArguments, "no package was named");
        return nullptr;
    }
    // A regular file only: a FIFO or a device at the name is refused, never waited on.
    HANDLE file = qel::OpenRegularFileA(pszFileName, FILE_SHARE_READ);
    if (file == INVALID_HANDLE_VALUE) {
        reason.Refuse(EPackageResult::FileFailed, "cannot open the package %s: %s", pszFileName,
                      qel::package::LastErrorSentence().c_str());
        return nullptr;
    }
    return OpenNamedPackage(file, ("the package " + std::string(pszFileName)).c_str(), reason);
}

HPACKAGE OpenPackageFile(HANDLE file, CPackageReason* pReason) {
    CPackageReason unused;
    return OpenNamedPackage(file, "the package", pReason != nullptr ? *pReason : unused);
}

EPackageResult SetPackageBaseDir(HPACKAGE hPackage, const char* pszDirectory) {
    if (hPackage == nullptr) return EPackageResult::BadArguments;
    if (pszDirectory == nullptr) {
        hPackage->m_bBaseDirUsable = false;
        return EPackageResult::BadArguments;
    }
    hPackage->m_Reason.Clear();
    if (TakeBaseDir(*hPackage, pszDirectory)) return EPackageResult::Ok;
    return hPackage->m_Reason.Refuse(EPackageResult::FileFailed,
                                     "the install directory's path is longer than 259 characters");
}

EPackageResult GetPackageItem(HPACKAGE hPackage, int nIndex, tagPackageItem* pItem) {
    if (pItem == nullptr) return EPackageResult::BadArguments;
    ResetItem(*pItem);
    if (hPackage == nullptr || nIndex < -1 || nIndex >= hPackage->m_nEntryCount) return EPackageResult::BadArguments;
    if (nIndex == -1) {
        *pItem = tagPackageItem {};
        pItem->nIndex = hPackage->m_nEntryCount;
        return EPackageResult::Ok;
    }
    tagPackageItem item {};
    qel::package::EntryFacts facts {};
    EPackageResult rc = qel::package::DescribeEntry(*hPackage, nIndex, item, facts);
    if (rc == EPackageResult::Ok) *pItem = item;
    return rc;
}

EPackageResult ExtractPackageItem(HPACKAGE hPackage, int nIndex, const char* pszName, CPackageReason* pReason) {
    CPackageReason unused;
    CPackageReason& reason = pReason != nullptr ? *pReason : unused;
    if (hPackage == nullptr || nIndex < 0 || nIndex >= hPackage->m_nEntryCount || pszName == nullptr)
        return reason.Refuse(EPackageResult::BadArguments, "no such package or entry");
    return qel::package::ExtractEntry(*hPackage, nIndex, pszName, reason);
}

const char* GetPackageReason(HPACKAGE hPackage) { return hPackage != nullptr ? hPackage->m_Reason.c_str() : ""; }

EPackageResult ClosePackage(HPACKAGE hPackage) {
    if (hPackage == nullptr) return EPackageResult::BadArguments;
    if (hPackage->m_archive != nullptr) unzClose(hPackage->m_archive);
    delete hPackage;
    return EPackageResult::Ok;
}

// The object behind a package handle: the open archive, what its local headers said at the
// open, the cached description of the entry last described, the base directory (its name, and
// its descriptor once opened) and the copier with its buffers. Used by one thread at a time,
// but for the base directory, which entries written at once may share; the handle's owner
// frees it through ClosePackage.
#pragma once

#include <unzip.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "package/EntryData.h"
#include "package/LocalFacts.h"
#include "package/Package.h"
#include "package/PackageReason.h"
#include "win32/base_directory.h"

namespace qel::package {
// What the layer knows of an entry beyond its public record.
struct EntryFacts {
    bool bEncrypted { false };     // general purpose bit 0: no password is ever given
    bool bNameRefused { false };   // too long, not convertible or holding a zero byte
    const char* pszNameRefusal { "" };  // which of those, when refused
    int nMethod { 0 };             // compression method from the central directory
    DWORD dwExecuteBits { 0 };     // a Unix host's execute bits of a regular file
    uint32_t nCrc { 0 };           // from the central directory
    uint64_t nCompressedSize { 0 };
    uint64_t nUncompressedSize { 0 };
    uint64_t nDataOffset { 0 };    // of the compressed bytes, once the local header was checked
};

class PackageStream;
}  // namespace qel::package

struct CPackage {
    unzFile m_archive { nullptr };   // null for an archive without entries
    int m_nEntryCount { 0 };
    uint64_t m_nStartShift { 0 };  // bytes in front of the archive (ArchiveStart.h)
    int m_nCurrentIndex { -1 };    // minizip's current entry; -1 when unknown
    int m_nCachedIndex { -1 };
    tagPackageItem m_CachedItem {};
    qel::package::EntryFacts m_CachedFacts {};
    std::string m_strBaseDir;      // ends in "\" or "/"
    bool m_bBaseDirUsable { false };
    qel::BaseDirectory m_BaseDir;  // open from the first entry written below it
    std::mutex m_BaseDirMutex;     // guards its opening
    qel::package::PackageStream* m_pStream { nullptr };  // the archive's reader, owned by minizip
    std::unique_ptr<qel::package::EntryCopier> m_pCopier;  // made at the first file
    std::vector<qel::package::LocalFacts> m_LocalFacts;  // of each entry, read at the open
    std::vector<unsigned char> m_CentralExtra;  // of the entry being described
    CPackageReason m_Reason;  // why the last whole-package operation failed
};

namespace qel::package {
// Makes the entry with the index minizip's current entry; false when the walk cannot get
// there (a damaged central directory).
bool PositionOn(CPackage& package, int index);

// Describes the entry with the index (0 to count - 1), through the cache when it holds that
// index. Returns Ok or the reason the entry's record cannot be read.
EPackageResult DescribeEntry(CPackage& package, int index, tagPackageItem& item, EntryFacts& facts,
                             CPackageReason* pReason = nullptr);

// Opens the base directory at the first need, creating it if it is missing; false when it
// cannot be made or opened.
bool OpenPackageBase(CPackage& package);

// Opens the base directory and creates each directory of the path below it; false when one is
// a link or no directory, or cannot be made, with the reason naming which.
bool CreatePackageDirectories(CPackage& package, const std::string& path, CPackageReason& reason);

EPackageResult ExtractEntry(CPackage& package, int index, const char* name, CPackageReason& reason);

// The system's sentence for the calling thread's last error ("Permission denied"), for a reason.
std::string LastErrorSentence();
// The base directory as a reason names it: without the separator that ends it.
std::string BaseDirName(const CPackage& package);

// Writes an entry that DescribeEntry has described under the name, copying its data with the
// copier. Several threads may write entries of one package at once, each with a copier of its
// own, while the package's thread describes further entries.
EPackageResult ExtractDescribedEntry(CPackage& package, EntryCopier& copier, const tagPackageItem& item,
                                     const EntryFacts& facts, const char* name, CPackageReason& reason);
}  // namespace qel::package

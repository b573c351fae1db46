// The object behind a package handle: the open archive, the cached description of the entry
// last described, the base directory and the copier with its buffers. Used by one thread at a time;
// the handle's owner frees it through ClosePackage.
#pragma once

#include <unzip.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "package/EntryData.h"
#include "package/Package.h"

namespace qel::package {
// What the layer knows of an entry beyond its public record.
struct EntryFacts {
    bool bEncrypted { false };     // general purpose bit 0: no password is ever given
    bool bNameRefused { false };   // too long, not convertible or holding a zero byte
    int nMethod { 0 };             // compression method from the central directory
    DWORD dwExecuteBits { 0 };     // a Unix host's execute bits of a regular file
    uint32_t nCrc { 0 };           // from the central directory
    uint64_t nCompressedSize { 0 };
    uint64_t nUncompressedSize { 0 };
    uint64_t nDataOffset { 0 };    // of the compressed bytes, once minizip checked the local header
};

class PackageStream;
}  // namespace qel::package

struct CPackage {
    unzFile m_archive { nullptr };   // null for an archive without entries
    int m_nEntryCount { 0 };
    int m_nCurrentIndex { -1 };    // minizip's current entry; -1 when unknown
    int m_nCachedIndex { -1 };
    tagPackageItem m_CachedItem {};
    qel::package::EntryFacts m_CachedFacts {};
    std::string m_strBaseDir;      // ends in "\" or "/"
    bool m_bBaseDirUsable { false };
    qel::package::PackageStream* m_pStream { nullptr };  // the archive's reader, owned by minizip
    std::unique_ptr<qel::package::EntryCopier> m_pCopier;  // made at the first file
    std::vector<unsigned char> m_LocalExtra;
    std::vector<unsigned char> m_CentralExtra;  // of the entry being described
    std::string m_strLastDirectory;  // directory part whose directories exist already
    unsigned m_nTempCounter { 0 };
};

namespace qel::package {
// Makes the entry with the index minizip's current entry; false when the walk cannot get
// there (a damaged central directory).
bool PositionOn(CPackage& package, int index);

// Describes the entry with the index (0 to count - 1), through the cache when it holds that
// index. Returns PKG_OK or the reason the entry's record cannot be read.
int DescribeEntry(CPackage& package, int index, tagPackageItem& item, EntryFacts& facts);

// Creates the base directory if it is missing and then each directory of the path below it.
void CreatePackageDirectories(CPackage& package, const std::string& path);

int ExtractEntry(CPackage& package, int index, const char* name);
}  // namespace qel::package

#include <algorithm>
#include <cstring>

#include "package/EntryAttributes.h"
#include "package/EntryName.h"
#include "package/EntryTimes.h"
#include "package/ExtraField.h"
#include "package/LocalHeader.h"
#include "package/NameEncoding.h"
#include "package/PackageObject.h"
#include "package/PackageStream.h"
#include "win32/files.h"

namespace qel::package {
namespace {
// Stored names longer than this cannot fit 259 characters even after conversion from UTF-8.
constexpr size_t kRawNameBuffer = 1024;
constexpr unsigned kFlagEncrypted = 0x0001;
constexpr unsigned kFlagDataDescriptor = 0x0008;

constexpr int kUnixHost = 3;

// The execute bits of a regular file (or of a mode without a type) made on a Unix host.
DWORD ExecuteBits(const unz_file_info64& info) {
    if ((info.version >> 8) != kUnixHost) return 0;
    DWORD mode = static_cast<DWORD>(info.external_fa >> 16);
    DWORD type = mode & 0170000u;
    return type == 0100000u || type == 0 ? mode & 0111u : 0;
}

bool MinizipChecksLocalHeader(int method) { return method == 0 || method == Z_DEFLATED || method == 12; }

// The stored name as code page 936 text; null when it is taken, else why it is refused.
const char* RefusedName(const char* raw, const unz_file_info64& info, const std::vector<unsigned char>& extra,
                        std::string& name) {
    size_t storedLength = info.size_filename;
    if (storedLength >= kRawNameBuffer) return "its stored name is longer than 259 characters";
    if (std::strlen(raw) != storedLength) return "its stored name holds a zero byte";
    StoredName stored;
    stored.bytes = std::string_view(raw, storedLength);
    stored.flags = static_cast<unsigned>(info.flag);
    stored.hostSystem = static_cast<int>(info.version >> 8);
    size_t extraLength = info.size_file_extra < extra.size() ? info.size_file_extra : extra.size();
    stored.centralExtra = std::string_view(reinterpret_cast<const char*>(extra.data()), extraLength);
    if (!DecodeStoredName(stored, name)) return "its stored name is no text that code page 936 can hold";
    if (name.size() >= MAX_PATH) return "its name is longer than 259 characters";
    return nullptr;
}

// Opens the entry raw, so that minizip checks its local header against the central directory,
// and reads the local extra field while the entry is open.
// The entry's data begins right behind the local header and its extra field.
EPackageResult ReadLocalExtraField(CPackage& package, EntryFacts& facts, CPackageReason& reason) {
    if (unzOpenCurrentFile3(package.m_archive, nullptr, nullptr, 1, nullptr) != UNZ_OK)
        return reason.Refuse(EPackageResult::Corrupt, "its local header disagrees with the central directory");
    facts.nDataOffset = unzGetCurrentFileZStreamPos64(package.m_archive);
    EPackageResult rc = EPackageResult::Ok;
    int size = unzGetLocalExtrafield(package.m_archive, nullptr, 0);
    package.m_LocalExtra.resize(size > 0 ? static_cast<size_t>(size) : 0);
    if (size < 0 || (size > 0 && unzGetLocalExtrafield(package.m_archive, package.m_LocalExtra.data(),
                                                       static_cast<unsigned>(size)) != size))
        rc = reason.Refuse(EPackageResult::ReadFailed, "its local extra field cannot be read");
    unzCloseCurrentFile(package.m_archive);
    return rc;
}

// minizip looks for the local header at the central record's field even where the ZIP64 block
// gives the offset, so such an entry's local header is checked here as minizip checks the
// others: its signature, method, name length, and CRC-32 unless a data descriptor follows.
EPackageResult CheckLocalHeader(CPackage& package, const EntryPlacement& placement, const unz_file_info64& info,
                                EntryFacts& facts, CPackageReason& reason) {
    LocalHeader header;
    if (!ReadLocalHeader(*package.m_pStream, placement.nHeaderOffset, header) ||
        header.nMethod != info.compression_method || header.nNameLength != info.size_filename ||
        ((header.nFlags & kFlagDataDescriptor) == 0 && header.nCrc != info.crc))
        return reason.Refuse(EPackageResult::Corrupt, "its local header disagrees with the central directory");
    facts.nDataOffset = header.DataOffset(placement.nHeaderOffset);
    package.m_LocalExtra.resize(header.nExtraLength);
    uint64_t extraOffset = facts.nDataOffset - header.nExtraLength;
    if (header.nExtraLength > 0 &&
        package.m_pStream->ReadAt(extraOffset, package.m_LocalExtra.data(), header.nExtraLength) != header.nExtraLength)
        return reason.Refuse(EPackageResult::ReadFailed, "its local extra field cannot be read");
    return EPackageResult::Ok;
}

void FillRecord(CPackage& package, int index, const unz_file_info64& info, const std::string& name,
                tagPackageItem& item) {
    item = tagPackageItem {};
    item.nIndex = index;
    std::string cleaned = CleanEntryName(name);
    std::memcpy(item.szName, cleaned.data(), cleaned.size());
    item.szName[cleaned.size()] = '\0';
    int host = static_cast<int>(info.version >> 8);
    item.dwAttributes = EntryAttributes(host, static_cast<DWORD>(info.external_fa));
    if (EndsWithSeparator(name)) item.dwAttributes |= FILE_ATTRIBUTE_DIRECTORY;
    EntryTimes times = TimesFromDosDate(static_cast<DWORD>(info.dosDate));
    ApplyUnixTimes(package.m_LocalExtra.data(), package.m_LocalExtra.size(), times);
    item.ftAccessTime = times.access;
    item.ftCreationTime = times.creation;
    item.ftWriteTime = times.write;
    item.lCompressedSize = static_cast<int32_t>(info.compressed_size);
    item.lUncompressedSize = static_cast<int32_t>(info.uncompressed_size);
}

EPackageResult ReadEntry(CPackage& package, int index, tagPackageItem& item, EntryFacts& facts,
                         CPackageReason& reason) {
    constexpr const char* kDamaged = "the central directory is damaged at this entry";
    if (!PositionOn(package, index)) return reason.Refuse(EPackageResult::Corrupt, kDamaged);
    unz_file_info64 info {};
    char raw[kRawNameBuffer] {};
    package.m_CentralExtra.resize(kExtraFieldLimit);
    if (unzGetCurrentFileInfo64(package.m_archive, &info, raw, sizeof(raw) - 1, package.m_CentralExtra.data(),
                                static_cast<uLong>(package.m_CentralExtra.size()), nullptr, 0) != UNZ_OK)
        return reason.Refuse(EPackageResult::Corrupt, kDamaged);
    facts = EntryFacts {};
    facts.nMethod = static_cast<int>(info.compression_method);
    facts.bEncrypted = (info.flag & kFlagEncrypted) != 0;
    facts.dwExecuteBits = ExecuteBits(info);
    facts.nCrc = static_cast<uint32_t>(info.crc);
    size_t extraLength = std::min<size_t>(info.size_file_extra, package.m_CentralExtra.size());
    EntryPlacement placement;
    if (!ReadEntryPlacement(package.m_archive, *package.m_pStream, package.m_nStartShift, info,
                            std::string_view(reinterpret_cast<const char*>(package.m_CentralExtra.data()), extraLength),
                            placement))
        return reason.Refuse(EPackageResult::Corrupt, "its place in the package is damaged");
    facts.nCompressedSize = placement.nCompressedSize;
    facts.nUncompressedSize = placement.nUncompressedSize;
    package.m_LocalExtra.clear();
    // minizip refuses to open an entry of a method it does not know; such an entry is described
    // from the central directory alone and fails when it is extracted.
    if (MinizipChecksLocalHeader(facts.nMethod)) {
        EPackageResult rc = placement.bOffsetInZip64 ? CheckLocalHeader(package, placement, info, facts, reason)
                                                     : ReadLocalExtraField(package, facts, reason);
        if (rc != EPackageResult::Ok) return rc;
    }
    std::string name;
    const char* pszRefusal = RefusedName(raw, info, package.m_CentralExtra, name);
    facts.bNameRefused = pszRefusal != nullptr;
    facts.pszNameRefusal = facts.bNameRefused ? pszRefusal : "";
    // A refused name is shown empty: cut or replaced characters could make it another name.
    FillRecord(package, index, info, facts.bNameRefused ? std::string() : name, item);
    return EPackageResult::Ok;
}
}  // namespace

bool PositionOn(CPackage& package, int index) {
    if (package.m_nCurrentIndex < 0 || index < package.m_nCurrentIndex) {
        package.m_nCurrentIndex = -1;
        if (unzGoToFirstFile(package.m_archive) != UNZ_OK) return false;
        package.m_nCurrentIndex = 0;
    }
    while (package.m_nCurrentIndex < index) {
        if (unzGoToNextFile(package.m_archive) != UNZ_OK) {
            package.m_nCurrentIndex = -1;
            return false;
        }
        ++package.m_nCurrentIndex;
    }
    return true;
}

EPackageResult DescribeEntry(CPackage& package, int index, tagPackageItem& item, EntryFacts& facts,
                             CPackageReason* pReason) {
    if (index == package.m_nCachedIndex) {
        item = package.m_CachedItem;
        facts = package.m_CachedFacts;
        return EPackageResult::Ok;
    }
    CPackageReason unused;
    EPackageResult rc = ReadEntry(package, index, item, facts, pReason != nullptr ? *pReason : unused);
    if (rc != EPackageResult::Ok) return rc;
    package.m_CachedItem = item;
    package.m_CachedFacts = facts;
    package.m_nCachedIndex = index;
    return EPackageResult::Ok;
}
}  // namespace qel::package

#include <algorithm>
#include <cstring>

#include "package/EntryAttributes.h"
#include "package/EntryName.h"
#include "package/EntryTimes.h"
#include "package/ExtraField.h"
#include "package/LocalFacts.h"
#include "package/NameEncoding.h"
#include "package/PackageObject.h"
#include "package/PackageStream.h"
#include "win32/files.h"

namespace qel::package {
namespace {
// Stored names longer than this cannot fit 259 characters even after conversion from UTF-8.
constexpr size_t kRawNameBuffer = 1024;
constexpr unsigned kFlagEncrypted = 0x0001;

constexpr int kUnixHost = 3;

// The execute bits of a regular file (or of a mode without a type) made on a Unix host.
DWORD ExecuteBits(const unz_file_info64& info) {
    if ((info.version >> 8) != kUnixHost) return 0;
    DWORD mode = static_cast<DWORD>(info.external_fa >> 16);
    DWORD type = mode & 0170000u;
    return type == 0100000u || type == 0 ? mode & 0111u : 0;
}

// Stored, deflated and bzip2: the methods whose local header minizip checks when it opens an
// entry, as the layer does with what the open kept.
bool ChecksLocalHeader(int method) { return method == 0 || method == Z_DEFLATED || method == 12; }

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

// The entry's local header as the open found it: its data begins right behind the header and
// its extra field, whose "UT" times replace the central directory's.
EPackageResult TakeLocalFacts(const CPackage& package, int index, EntryFacts& facts, UnixTimeData& times,
                              CPackageReason& reason) {
    const size_t at = static_cast<size_t>(index);
    ELocalHeader state = at < package.m_LocalFacts.size() ? package.m_LocalFacts[at].eHeader : ELocalHeader::Disagrees;
    if (state == ELocalHeader::Disagrees)
        return reason.Refuse(EPackageResult::Corrupt, "its local header disagrees with the central directory");
    if (state == ELocalHeader::ExtraCut)
        return reason.Refuse(EPackageResult::ReadFailed, "its local extra field cannot be read");
    facts.nDataOffset = package.m_LocalFacts[at].nDataOffset;
    times = package.m_LocalFacts[at].times;
    return EPackageResult::Ok;
}

void FillRecord(int index, const unz_file_info64& info, const UnixTimeData& localTimes, const std::string& name,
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
    ApplyUnixTimes(localTimes, times);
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
    // An entry of a method minizip does not know is described from the central directory
    // alone, as minizip would not open it, and fails when it is extracted.
    UnixTimeData localTimes;
    if (ChecksLocalHeader(facts.nMethod)) {
        EPackageResult rc = TakeLocalFacts(package, index, facts, localTimes, reason);
        if (rc != EPackageResult::Ok) return rc;
    }
    std::string name;
    const char* pszRefusal = RefusedName(raw, info, package.m_CentralExtra, name);
    facts.bNameRefused = pszRefusal != nullptr;
    facts.pszNameRefusal = facts.bNameRefused ? pszRefusal : "";
    // A refused name is shown empty: cut or replaced characters could make it another name.
    FillRecord(index, info, localTimes, facts.bNameRefused ? std::string() : name, item);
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

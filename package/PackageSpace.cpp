#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <unordered_set>
#include <vector>

#include "package/EntryName.h"
#include "package/Package.h"
#include "package/PackageObject.h"
#include "package/SizeArithmetic.h"
#include "win32/files.h"

// Sizes count whole clusters, as the file system gives them out; a file whose replacement gives
// nothing back (a link, a file of several names) counts as no file. Besides the bytes, every
// file and directory the package adds takes an inode.
//
// The package never takes the disk to its last byte: beyond its files it leaves a margin of
// kReservedClusters, one cluster for every directory it adds and 1/1024 of the bytes it writes.
// The file system spends blocks beside the data (directories as they grow, the block maps of
// large files: one 4-byte pointer per 4 KiB block where it has no extents), and a disk filled
// to the last byte would fail the lobby's own small writes after the installation.

namespace qel::package {
namespace {
constexpr uint64_t kReservedClusters = 16;
constexpr uint64_t kBlockMapShare = 1024;

uint64_t InClusters(uint64_t size, uint64_t cluster) {
    if (cluster == 0) return size;
    uint64_t clusters = size / cluster + (size % cluster != 0 ? 1 : 0);
    return clusters > std::numeric_limits<uint64_t>::max() / cluster ? std::numeric_limits<uint64_t>::max()
                                                                     : clusters * cluster;
}

// What the package's files need, and for each the part that is written aside while the file it
// replaces still stands.
struct SpaceNeeded {
    uint64_t nGrowth { 0 };
    uint64_t nMargin { 0 };
    uint64_t nDirectories { 0 };   // it adds
    uint64_t nNewFiles { 0 };      // it adds, each an inode
    uint64_t nReplacing { 0 };     // files it replaces: each takes an inode more while aside
    uint64_t Inodes() const { return nDirectories + nNewFiles; }
    std::vector<uint64_t> aside;
};

struct SpaceFree {
    uint64_t nBytes { 0 };
    uint64_t nInodes { 0 };
};

bool WritesAFile(const tagPackageItem& item, const EntryFacts& facts) {
    return (item.dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && !facts.bNameRefused && !facts.bEncrypted &&
           (facts.nMethod == 0 || facts.nMethod == Z_DEFLATED) && IsContainedName(item.szName);
}

bool WritesADirectory(const tagPackageItem& item, const EntryFacts& facts) {
    return (item.dwAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !facts.bNameRefused &&
           IsContainedName(item.szName) && !NamesTheBase(item.szName);
}

// The directories an entry's name passes through (its own too when it is one), each once.
class AddedDirectories {
public:
    AddedDirectories(const qel::BaseDirectory& base, bool bLookAtBase) : m_base(base), m_bLookAtBase(bLookAtBase) {}

    // The directories of the path not counted before and, when looked at, not there already.
    uint64_t Count(const std::string& path) {
        uint64_t added = 0;
        for (size_t length : DirectoryPrefixLengths(path)) {
            std::string directory = path.substr(0, length);
            if (m_seen.insert(directory).second && !Exists(directory)) ++added;
        }
        return added;
    }

private:
    bool Exists(const std::string& directory) const {
        if (!m_bLookAtBase) return false;
        DWORD attributes = m_base.GetAttributes(directory.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    }

    const qel::BaseDirectory& m_base;
    bool m_bLookAtBase;
    std::unordered_set<std::string> m_seen;
};

// With bReplacedFiles false every file and directory counts as new: more than the package can
// need, found without a look at the install directory.
SpaceNeeded CountSpace(CPackage& package, uint64_t cluster, bool bReplacedFiles) {
    SpaceNeeded needed;
    AddedDirectories directories(package.m_BaseDir, bReplacedFiles);
    uint64_t written = 0;
    for (int index = 0; index < package.m_nEntryCount; ++index) {
        tagPackageItem item {};
        EntryFacts facts {};
        if (DescribeEntry(package, index, item, facts) != EPackageResult::Ok) continue;
        std::string name = item.szName;
        if (WritesADirectory(item, facts)) needed.nDirectories += directories.Count(name);
        if (!WritesAFile(item, facts)) continue;
        needed.nDirectories += directories.Count(name.substr(0, DirectoryPartLength(name)));
        uint64_t size = InClusters(facts.nUncompressedSize, cluster);
        written = SaturatingAdd(written, size);
        ULONGLONG existing = 0;
        DWORD links = 0;
        bool replaces = bReplacedFiles && package.m_BaseDir.GetFileSizeAndLinks(item.szName, existing, links) && links == 1;
        uint64_t replaced = replaces ? InClusters(existing, cluster) : 0;
        needed.nGrowth = SaturatingAdd(needed.nGrowth, size > replaced ? size - replaced : 0);
        needed.aside.push_back(std::min(size, replaced));
        (replaces ? needed.nReplacing : needed.nNewFiles) += 1;
    }
    uint64_t reserved = (kReservedClusters + needed.nDirectories) * cluster;
    needed.nMargin = SaturatingAdd(reserved, written / kBlockMapShare);
    return needed;
}

bool Fits(uint64_t bytes, uint64_t inodes, const SpaceFree& free) {
    return bytes <= free.nBytes && inodes <= free.nInodes;
}

// The most files aside, up to nMost, that fit with the growth, the largest counted first: n of
// them at once fit whichever n they are. -1 when not even the growth fits.
int FilesAsideThatFit(SpaceNeeded needed, const SpaceFree& free, int nMost) {
    size_t counted = std::min(needed.aside.size(), static_cast<size_t>(nMost));
    std::partial_sort(needed.aside.begin(), needed.aside.begin() + counted, needed.aside.end(), std::greater<>());
    uint64_t bytes = SaturatingAdd(needed.nGrowth, needed.nMargin);
    int nFitting = Fits(bytes, needed.Inodes(), free) ? 0 : -1;
    for (int n = 1; n <= nMost && nFitting == n - 1; ++n) {
        if (static_cast<size_t>(n) <= counted) bytes = SaturatingAdd(bytes, needed.aside[static_cast<size_t>(n) - 1]);
        uint64_t inodes = needed.Inodes() + std::min<uint64_t>(static_cast<uint64_t>(n), needed.nReplacing);
        if (Fits(bytes, inodes, free)) nFitting = n;
    }
    return nFitting;
}

// What one thread needs: the growth with its margin and the largest file it writes aside, and
// the inodes of the files and directories it adds with one more for a file aside.
EPackageResult RefuseSpace(CPackage& package, const SpaceNeeded& needed, const SpaceFree& free, int nMost) {
    bool oneAside = !needed.aside.empty() && nMost >= 1;
    uint64_t largest = oneAside ? *std::max_element(needed.aside.begin(), needed.aside.end()) : 0;
    uint64_t bytes = SaturatingAdd(SaturatingAdd(needed.nGrowth, needed.nMargin), largest);
    uint64_t inodes = needed.Inodes() + (oneAside && needed.nReplacing > 0 ? 1 : 0);
    if (bytes > free.nBytes)
        return package.m_Reason.Refuse(EPackageResult::WriteFailed,
                                       "no space: the package needs %" PRIu64 " bytes, %s has %" PRIu64 " free",
                                       bytes, BaseDirName(package).c_str(), free.nBytes);
    return package.m_Reason.Refuse(EPackageResult::WriteFailed,
                                   "no space: the package needs %" PRIu64 " inodes, %s has %" PRIu64 " free", inodes,
                                   BaseDirName(package).c_str(), free.nInodes);
}
}  // namespace
}  // namespace qel::package

EPackageResult CheckPackageSpace(HPACKAGE hPackage, int nFilesAside) {
    int nFitting = 0;
    EPackageResult rc = FitPackageSpace(hPackage, nFilesAside, &nFitting);
    if (rc != EPackageResult::Ok || nFitting >= nFilesAside) return rc;
    return hPackage->m_Reason.Refuse(EPackageResult::WriteFailed, "no space for %d files written aside at once in %s",
                                     nFilesAside, qel::package::BaseDirName(*hPackage).c_str());
}

EPackageResult FitPackageSpace(HPACKAGE hPackage, int nMostFilesAside, int* pnFilesAside) {
    using namespace qel::package;
    if (hPackage == nullptr || nMostFilesAside < 0 || pnFilesAside == nullptr) return EPackageResult::BadArguments;
    *pnFilesAside = 0;
    hPackage->m_Reason.Clear();
    if (!hPackage->m_bBaseDirUsable || !OpenPackageBase(*hPackage))
        return hPackage->m_Reason.Refuse(EPackageResult::FileFailed, "cannot open the install directory %s: %s",
                                         BaseDirName(*hPackage).c_str(), LastErrorSentence().c_str());
    ULONGLONG bytes = 0;
    DWORD cluster = 0;
    SpaceFree free;
    // A file system that cannot say leaves the answer to the writes.
    if (!hPackage->m_BaseDir.GetFreeSpace(bytes, cluster) || !hPackage->m_BaseDir.GetFreeInodes(free.nInodes)) {
        *pnFilesAside = nMostFilesAside;
        return EPackageResult::Ok;
    }
    free.nBytes = bytes;
    // Where the package fits even as all new files, the files it replaces need not be looked at.
    int nFitting = FilesAsideThatFit(CountSpace(*hPackage, cluster, false), free, nMostFilesAside);
    if (nFitting < nMostFilesAside) {
        SpaceNeeded needed = CountSpace(*hPackage, cluster, true);
        nFitting = FilesAsideThatFit(needed, free, nMostFilesAside);
        if (nFitting < std::min(nMostFilesAside, 1)) return RefuseSpace(*hPackage, needed, free, nMostFilesAside);
    }
    *pnFilesAside = nFitting;
    return EPackageResult::Ok;
}

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "package/EntryName.h"
#include "package/Package.h"
#include "package/PackageObject.h"
#include "package/SizeArithmetic.h"
#include "win32/files.h"

// Sizes count whole clusters, as the file system gives them out; a file whose replacement gives
// nothing back (a link, a file of several names) counts as no file.

namespace qel::package {
namespace {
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
    std::vector<uint64_t> aside;
};

bool WritesAFile(const tagPackageItem& item, const EntryFacts& facts) {
    return (item.dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 && !facts.bNameRefused && !facts.bEncrypted &&
           (facts.nMethod == 0 || facts.nMethod == Z_DEFLATED) && IsContainedName(item.szName);
}

// With bReplacedFiles false every file counts as new: more than the package can need, found
// without a look at the install directory.
SpaceNeeded CountSpace(CPackage& package, uint64_t cluster, bool bReplacedFiles) {
    SpaceNeeded needed;
    for (int index = 0; index < package.m_nEntryCount; ++index) {
        tagPackageItem item {};
        EntryFacts facts {};
        if (DescribeEntry(package, index, item, facts) != EPackageResult::Ok || !WritesAFile(item, facts)) continue;
        uint64_t written = InClusters(facts.nUncompressedSize, cluster);
        ULONGLONG size = 0;
        DWORD links = 0;
        bool replaces = bReplacedFiles && package.m_BaseDir.GetFileSizeAndLinks(item.szName, size, links) && links == 1;
        uint64_t replaced = replaces ? InClusters(size, cluster) : 0;
        needed.nGrowth = SaturatingAdd(needed.nGrowth, written > replaced ? written - replaced : 0);
        needed.aside.push_back(std::min(written, replaced));
    }
    return needed;
}

// The most files aside, up to nMost, that fit with the growth, the largest counted first: n of
// them at once fit whichever n they are. -1 when not even the growth fits.
int FilesAsideThatFit(SpaceNeeded needed, uint64_t available, int nMost) {
    size_t counted = std::min(needed.aside.size(), static_cast<size_t>(nMost));
    std::partial_sort(needed.aside.begin(), needed.aside.begin() + counted, needed.aside.end(), std::greater<>());
    uint64_t total = needed.nGrowth;
    int nFitting = total <= available ? 0 : -1;
    for (int n = 1; n <= nMost && total <= available; ++n) {
        if (static_cast<size_t>(n) <= counted) total = SaturatingAdd(total, needed.aside[static_cast<size_t>(n) - 1]);
        if (total <= available) nFitting = n;
    }
    return nFitting;
}

// What one thread needs: the growth and the largest file it writes aside.
uint64_t NeededForOne(const SpaceNeeded& needed, int nMost) {
    uint64_t largest = needed.aside.empty() || nMost < 1 ? 0 : *std::max_element(needed.aside.begin(), needed.aside.end());
    return SaturatingAdd(needed.nGrowth, largest);
}

EPackageResult RefuseSpace(CPackage& package, const SpaceNeeded& needed, uint64_t available, int nMost) {
    return package.m_Reason.Refuse(EPackageResult::WriteFailed,
                                   "no space: the package needs %" PRIu64 " bytes, %s has %" PRIu64 " free",
                                   NeededForOne(needed, nMost), BaseDirName(package).c_str(), available);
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
                                         qel::package::BaseDirName(*hPackage).c_str(), LastErrorSentence().c_str());
    ULONGLONG available = 0;
    DWORD cluster = 0;
    // A file system that cannot say leaves the answer to the writes.
    if (!hPackage->m_BaseDir.GetFreeSpace(available, cluster)) {
        *pnFilesAside = nMostFilesAside;
        return EPackageResult::Ok;
    }
    // Where the package fits even as all new files, the files it replaces need not be looked at.
    int nFitting = FilesAsideThatFit(CountSpace(*hPackage, cluster, false), available, nMostFilesAside);
    if (nFitting < nMostFilesAside) {
        SpaceNeeded needed = CountSpace(*hPackage, cluster, true);
        nFitting = FilesAsideThatFit(needed, available, nMostFilesAside);
        if (nFitting < std::min(nMostFilesAside, 1)) return RefuseSpace(*hPackage, needed, available, nMostFilesAside);
    }
    *pnFilesAside = nFitting;
    return EPackageResult::Ok;
}

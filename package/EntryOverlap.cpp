#include "package/EntryOverlap.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "package/ArchiveStart.h"
#include "package/ExtraField.h"
#include "package/LocalHeader.h"
#include "package/SizeArithmetic.h"

namespace qel::package {
namespace {
// From the local header to the end of the entry's data.
struct Span {
    uint64_t start;
    uint64_t end;
};

// The buffers of one walk, reused from record to record.
struct WalkBuffers {
    std::vector<char> centralExtra = std::vector<char>(kExtraFieldLimit);
    std::vector<char> localHeader;
};

// The current record's span, and what its local header says in local; false when its records
// cannot be read, local then left as it was.
bool ReadCurrent(unzFile archive, PackageStream& stream, uint64_t shift, WalkBuffers& buffers, Span& span,
                 LocalFacts& local) {
    unz_file_info64 info {};
    std::vector<char>& extra = buffers.centralExtra;
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, extra.data(), static_cast<uLong>(extra.size()), nullptr,
                                0) != UNZ_OK)
        return false;
    std::string_view centralExtra(extra.data(), std::min<size_t>(info.size_file_extra, extra.size()));
    EntryPlacement placement;
    LocalHeaderRead read;
    if (!ReadEntryPlacement(archive, stream, shift, info, centralExtra, placement) ||
        !ReadLocalHeader(stream, placement.nHeaderOffset, buffers.localHeader, read))
        return false;
    local = KeepLocalFacts(read, info, placement);
    span.start = placement.nHeaderOffset;
    span.end = SaturatingAdd(read.header.DataOffset(placement.nHeaderOffset), placement.nCompressedSize);
    return true;
}
}  // namespace

bool EntriesOverlap(unzFile archive, PackageStream& stream, const ArchiveStart& start, DirectoryWalk& walk) {
    WalkBuffers buffers;
    std::vector<Span> spans;
    walk = DirectoryWalk {};
    int rc = unzGoToFirstFile(archive);
    for (; rc == UNZ_OK && walk.nRecords < start.MostEntries(); rc = unzGoToNextFile(archive)) {
        ++walk.nRecords;
        Span span {};
        LocalFacts& local = walk.locals.emplace_back();
        if (ReadCurrent(archive, stream, start.nShift, buffers, span, local)) spans.push_back(span);
    }
    walk.bCutShort = rc != UNZ_END_OF_LIST_OF_FILE && walk.nRecords < start.nClaimedEntries;
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i - 1].end > spans[i].start) return true;
    return false;
}
}  // namespace qel::package

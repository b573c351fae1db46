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

bool SpanOfCurrent(unzFile archive, PackageStream& stream, uint64_t shift, std::vector<char>& extra, Span& span) {
    unz_file_info64 info {};
    if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, extra.data(), static_cast<uLong>(extra.size()), nullptr,
                                0) != UNZ_OK)
        return false;
    std::string_view centralExtra(extra.data(), std::min<size_t>(info.size_file_extra, extra.size()));
    EntryPlacement placement;
    LocalHeader header;
    if (!ReadEntryPlacement(archive, stream, shift, info, centralExtra, placement) ||
        !ReadLocalHeader(stream, placement.nHeaderOffset, header))
        return false;
    span.start = placement.nHeaderOffset;
    span.end = SaturatingAdd(header.DataOffset(placement.nHeaderOffset), placement.nCompressedSize);
    return true;
}
}  // namespace

bool EntriesOverlap(unzFile archive, PackageStream& stream, const ArchiveStart& start, DirectoryWalk& walk) {
    std::vector<char> extra(kExtraFieldLimit);
    std::vector<Span> spans;
    walk = DirectoryWalk {};
    int rc = unzGoToFirstFile(archive);
    for (; rc == UNZ_OK && walk.nRecords < start.MostEntries(); rc = unzGoToNextFile(archive)) {
        ++walk.nRecords;
        Span span {};
        if (SpanOfCurrent(archive, stream, start.nShift, extra, span)) spans.push_back(span);
    }
    walk.bCutShort = rc != UNZ_END_OF_LIST_OF_FILE && walk.nRecords < start.nClaimedEntries;
    std::sort(spans.begin(), spans.end(), [](const Span& a, const Span& b) { return a.start < b.start; });
    for (size_t i = 1; i < spans.size(); ++i)
        if (spans[i - 1].end > spans[i].start) return true;
    return false;
}
}  // namespace qel::package

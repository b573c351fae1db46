/*
 * Boils a local header down to the facts kept; one that disagrees yields the defaults, Disagrees
 * with offset 0.
 */
#include "package/LocalFacts.h"

namespace qel::package {
LocalFacts KeepLocalFacts(const LocalHeaderRead& read, const unz_file_info64& info, const EntryPlacement& placement) {
    LocalFacts facts;
    if (!LocalHeaderAgrees(read.header, info, placement)) return facts;
    facts.nDataOffset = read.header.DataOffset(placement.nHeaderOffset);
    facts.eHeader = read.bExtraWhole ? ELocalHeader::Agrees : ELocalHeader::ExtraCut;
    // A cut field keeps the default times.
    if (read.bExtraWhole) facts.times = FindUnixTimes(read.extra);
    return facts;
}
}  // namespace qel::package

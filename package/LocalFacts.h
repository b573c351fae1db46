// What the package keeps of each entry's local header, read once when it opens (the overlap
// walk, EntryOverlap.h) and taken when the entry is described: where its data begins, whether
// the header agrees with the central directory, and the local extra field's "UT" times, the
// one thing of that field the layer reads. A fixed few bytes an entry, so that what is kept
// grows with the central directory alone. Pure functions; any thread.
#pragma once

#include <unzip.h>

#include <cstdint>

#include "package/EntryTimes.h"
#include "package/LocalHeader.h"

namespace qel::package {
enum class ELocalHeader : uint8_t {
    Disagrees,  // with the central directory, or no local header could be read there
    ExtraCut,   // agrees, but the file ends inside its extra field
    Agrees,
};

struct LocalFacts {
    uint64_t nDataOffset { 0 };  // of the compressed bytes
    ELocalHeader eHeader { ELocalHeader::Disagrees };
    UnixTimeData times;          // the local extra field's first "UT" block
};

// The facts of a local header read at the placement's offset for the entry of the record.
LocalFacts KeepLocalFacts(const LocalHeaderRead& read, const unz_file_info64& info, const EntryPlacement& placement);
}  // namespace qel::package

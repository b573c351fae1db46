// Recognises an archive without entries: its end record stands at offset 0, where minizip
// does not look for one, so minizip refuses to open it. Any thread.
#pragma once

namespace qel::package {
// Whether the file holds nothing but an end-of-central-directory record for zero entries
// (and its comment).
bool IsEmptyArchive(const char* fileName);
}  // namespace qel::package

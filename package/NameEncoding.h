// The text of an entry's stored name as code page 936. A name is UTF-8 when the entry says
// so (general purpose bit 11), or when Info-ZIP's Unicode Path field (0x7075) carries it for
// exactly the stored name (its CRC-32 matches). A name that a Unix host stored unflagged is
// taken as UTF-8 when it is valid UTF-8 and code page 936 can hold what it reads as (Info-ZIP's
// zip writes the file system's bytes as they are); otherwise, and for every name from a DOS
// or NTFS host, it is code page 936 as stored.
// Pure functions; any thread.
#pragma once

#include <string>
#include <string_view>

namespace qel::package {
struct StoredName {
    std::string_view bytes;         // the name as the central directory holds it
    unsigned flags { 0 };           // general purpose bits
    int hostSystem { 0 };           // high byte of version made by
    std::string_view centralExtra;  // the central directory's extra field
};

// The name as code page 936 text; false when a declared UTF-8 name (flagged, or from the
// Unicode Path field) is not valid UTF-8 or holds a character that code page 936 cannot
// represent.
bool DecodeStoredName(const StoredName& stored, std::string& name);

bool IsValidUtf8(std::string_view text);
}  // namespace qel::package

#include "package/EntryAttributes.h"

#include "win32/files.h"

namespace qel::package {
namespace {
// MS-DOS, the classic Mac host that writes DOS bits, NTFS and VFAT.
bool HasDosAttributes(int hostSystem) {
    return hostSystem == 0 || hostSystem == 7 || hostSystem == 11 || hostSystem == 14;
}

bool Bit(DWORD value, int bit) { return ((value >> bit) & 1u) != 0; }

DWORD DosAttributes(DWORD external) {
    DWORD attributes { 0 };
    if (Bit(external, 4)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (Bit(external, 0)) attributes |= FILE_ATTRIBUTE_READONLY;
    if (Bit(external, 1)) attributes |= FILE_ATTRIBUTE_HIDDEN;
    if (Bit(external, 2)) attributes |= FILE_ATTRIBUTE_SYSTEM;
    if (Bit(external, 5)) attributes |= FILE_ATTRIBUTE_ARCHIVE;
    return attributes;
}

// The mode's directory type bit and owner write bit, shifted into the upper half.
DWORD UnixAttributes(DWORD external) {
    DWORD attributes { FILE_ATTRIBUTE_ARCHIVE };
    if (Bit(external, 30)) attributes |= FILE_ATTRIBUTE_DIRECTORY;
    if (!Bit(external, 23)) attributes |= FILE_ATTRIBUTE_READONLY;
    return attributes;
}
}  // namespace

DWORD EntryAttributes(int hostSystem, DWORD externalAttributes) {
    return HasDosAttributes(hostSystem) ? DosAttributes(externalAttributes) : UnixAttributes(externalAttributes);
}

bool IsSymbolicLink(int hostSystem, DWORD externalAttributes) {
    constexpr DWORD kTypeMask = 0170000u;
    constexpr DWORD kLink = 0120000u;
    return !HasDosAttributes(hostSystem) && ((externalAttributes >> 16) & kTypeMask) == kLink;
}
}  // namespace qel::package

#include "package/ArchiveStart.h"

#include <ioapi.h>

#include <string_view>
#include <vector>

#include "package/LittleEndian.h"
#include "package/PackageStream.h"

namespace qel::package {
namespace {
constexpr uint32_t kEndSignature = 0x06054b50u;
constexpr uint32_t kZip64LocatorSignature = 0x07064b50u;
constexpr uint32_t kZip64EndSignature = 0x06064b50u;
constexpr uint64_t kEndRecordSize = 22;
constexpr uint64_t kZip64LocatorSize = 20;
constexpr uint64_t kZip64EndRecordSize = 56;
// minizip looks for the end record in the last 64 KiB - 1 of the file, the highest one first.
constexpr uint64_t kEndSearchSpan = 0xFFFF;

bool ReadExactly(PackageStream& stream, uint64_t offset, std::vector<char>& bytes, size_t size) {
    bytes.resize(size);
    return stream.ReadAt(offset, bytes.data(), size) == size;
}

// The position of the end of central directory record; false when there is none.
bool FindEndRecord(PackageStream& stream, uint64_t fileSize, uint64_t& position) {
    uint64_t span = fileSize < kEndSearchSpan ? fileSize : kEndSearchSpan;
    std::vector<char> tail;
    if (span < 4 || !ReadExactly(stream, fileSize - span, tail, static_cast<size_t>(span))) return false;
    std::string_view bytes(tail.data(), tail.size());
    for (size_t at = bytes.size() - 4 + 1; at-- > 0;) {
        if (Little32(bytes, at) == kEndSignature) {
            position = fileSize - span + at;
            return true;
        }
    }
    return false;
}

// The ZIP64 end record named by the locator right before the end record, as minizip takes
// it: one disk, and the record's offset taken as it stands, without any shift.
bool FindZip64End(PackageStream& stream, uint64_t endPosition, uint64_t& position) {
    std::vector<char> locator, signature;
    if (endPosition < kZip64LocatorSize ||
        !ReadExactly(stream, endPosition - kZip64LocatorSize, locator, kZip64LocatorSize))
        return false;
    std::string_view bytes(locator.data(), locator.size());
    if (Little32(bytes, 0) != kZip64LocatorSignature || Little32(bytes, 4) != 0 ||
        Little32(bytes, 16) != 1)
        return false;
    uint64_t offset = Little64(bytes, 8);
    if (offset == 0 || !ReadExactly(stream, offset, signature, 4) ||
        Little32(std::string_view(signature.data(), 4), 0) != kZip64EndSignature)
        return false;
    position = offset;
    return true;
}

// The directory's size and offset from the record at the position, and the shift that puts
// the directory's end right where the record lies.
bool TakeDirectory(uint64_t recordPosition, uint64_t size, uint64_t offset, uint64_t claimed, ArchiveStart& start) {
    if (offset > recordPosition || size > recordPosition - offset) return false;
    start.nShift = recordPosition - (offset + size);
    start.nDirectorySize = size;
    start.nClaimedEntries = claimed;
    return true;
}
}  // namespace

bool ReadArchiveStart(PackageStream& stream, ArchiveStart& start) {
    ZPOS64_T fileSize = 0;
    uint64_t endPosition = 0;
    std::vector<char> record;
    if (!stream.FileSize(fileSize) || !FindEndRecord(stream, fileSize, endPosition)) return false;
    uint64_t zip64Position = 0;
    if (FindZip64End(stream, endPosition, zip64Position)) {
        if (!ReadExactly(stream, zip64Position, record, kZip64EndRecordSize)) return false;
        std::string_view bytes(record.data(), record.size());
        return TakeDirectory(zip64Position, Little64(bytes, 40), Little64(bytes, 48),
                             Little64(bytes, 32), start);
    }
    if (!ReadExactly(stream, endPosition, record, kEndRecordSize)) return false;
    std::string_view bytes(record.data(), record.size());
    return TakeDirectory(endPosition, Little32(bytes, 12), Little32(bytes, 16), Little16(bytes, 10),
                         start);
}
}  // namespace qel::package

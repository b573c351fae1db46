#include "package/EmptyArchive.h"

#include "package/PackageStream.h"

namespace qel::package {
namespace {
constexpr DWORD kEndRecordSize = 22;

DWORD Little16(const unsigned char* p) { return p[0] | (static_cast<DWORD>(p[1]) << 8); }

DWORD Little32(const unsigned char* p) { return Little16(p) | (Little16(p + 2) << 16); }

bool IsEmptyEndRecord(const unsigned char* record, ZPOS64_T fileSize) {
    if (Little32(record) != 0x06054b50u) return false;
    bool noEntries = Little16(record + 8) == 0 && Little16(record + 10) == 0;
    bool noDirectory = Little32(record + 12) == 0 && Little32(record + 16) == 0;
    return noEntries && noDirectory && kEndRecordSize + Little16(record + 20) == fileSize;
}
}  // namespace

bool IsEmptyArchive(PackageStream& stream) {
    unsigned char record[kEndRecordSize] {};
    ZPOS64_T size = 0;
    return stream.FileSize(size) && stream.ReadAt(0, record, kEndRecordSize) == kEndRecordSize &&
           IsEmptyEndRecord(record, size);
}
}  // namespace qel::package

#include "package/EmptyArchive.h"

#include <string_view>

#include "package/LittleEndian.h"
#include "package/PackageStream.h"

namespace qel::package {
namespace {
constexpr DWORD kEndRecordSize = 22;

bool IsEmptyEndRecord(std::string_view record, ZPOS64_T fileSize) {
    if (Little32(record, 0) != 0x06054b50u) return false;
    bool noEntries = Little16(record, 8) == 0 && Little16(record, 10) == 0;
    bool noDirectory = Little32(record, 12) == 0 && Little32(record, 16) == 0;
    return noEntries && noDirectory && kEndRecordSize + Little16(record, 20) == fileSize;
}
}  // namespace

bool IsEmptyArchive(PackageStream& stream) {
    char record[kEndRecordSize] {};
    ZPOS64_T size = 0;
    return stream.FileSize(size) && stream.ReadAt(0, record, kEndRecordSize) == kEndRecordSize &&
           IsEmptyEndRecord(std::string_view(record, kEndRecordSize), size);
}
}  // namespace qel::package

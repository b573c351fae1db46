#include "package/EmptyArchive.h"

#include "win32/files.h"

namespace qel::package {
namespace {
constexpr DWORD kEndRecordSize = 22;

DWORD Little16(const unsigned char* p) { return p[0] | (static_cast<DWORD>(p[1]) << 8); }

DWORD Little32(const unsigned char* p) { return Little16(p) | (Little16(p + 2) << 16); }

bool IsEmptyEndRecord(const unsigned char* record, DWORD fileSize) {
    if (Little32(record) != 0x06054b50u) return false;
    bool noEntries = Little16(record + 8) == 0 && Little16(record + 10) == 0;
    bool noDirectory = Little32(record + 12) == 0 && Little32(record + 16) == 0;
    return noEntries && noDirectory && kEndRecordSize + Little16(record + 20) == fileSize;
}
}  // namespace

bool IsEmptyArchive(const char* fileName) {
    HANDLE file = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) return false;
    unsigned char record[kEndRecordSize] {};
    DWORD got = 0;
    DWORD high = 0;
    DWORD size = GetFileSize(file, &high);
    bool read = ReadFile(file, record, kEndRecordSize, &got, nullptr) && got == kEndRecordSize;
    CloseHandle(file);
    return read && high == 0 && IsEmptyEndRecord(record, size);
}
}  // namespace qel::package

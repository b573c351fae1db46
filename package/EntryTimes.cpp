/*
 * Timestamps from two ZIP encodings become UTC file times. TimesFromDosDate fills all three times
 * first, and ApplyUnixTimes then overwrites those it finds, so it must run second. Times it does
 * not find keep their DOS value.
 */
#include "package/EntryTimes.h"

#include "win32/time.h"

namespace qel::package {
namespace {
// The fields are unpacked without a range check. For example, 0x58CF6DAF gives 2024-06-15
// 13:45:30; seconds are stored halved, so 15 means 30.
SYSTEMTIME CalendarTime(DWORD dosDateTime) {
    WORD date = static_cast<WORD>(dosDateTime >> 16);
    WORD time = static_cast<WORD>(dosDateTime & 0xFFFFu);
    SYSTEMTIME calendar {};
    calendar.wYear = static_cast<WORD>(1980 + (date >> 9));
    calendar.wMonth = static_cast<WORD>((date >> 5) & 0x0F);
    calendar.wDay = static_cast<WORD>(date & 0x1F);
    calendar.wHour = static_cast<WORD>(time >> 11);
    calendar.wMinute = static_cast<WORD>((time >> 5) & 0x3F);
    calendar.wSecond = static_cast<WORD>((time & 0x1F) * 2);
    return calendar;
}

FILETIME LocalCalendarToUtc(const SYSTEMTIME& calendar) {
    FILETIME local {};
    // The conversion refuses dates such as month 0 or 30 February, which the bit fields can hold.
    if (!SystemTimeToFileTime(&calendar, &local)) {
        SYSTEMTIME epoch {};
        epoch.wYear = 1980;
        epoch.wMonth = 1;
        epoch.wDay = 1;
        SystemTimeToFileTime(&epoch, &local);
    }
    FILETIME utc {};
    LocalFileTimeToFileTime(&local, &utc);
    return utc;
}

DWORD LittleEndian16(const unsigned char* p) { return p[0] | (static_cast<DWORD>(p[1]) << 8); }

DWORD LittleEndian32(const unsigned char* p) {
    return p[0] | (static_cast<DWORD>(p[1]) << 8) | (static_cast<DWORD>(p[2]) << 16) | (static_cast<DWORD>(p[3]) << 24);
}

FILETIME UnixTimeToFileTime(DWORD stored) {
    // The stored value is signed, so 0xFFFFFFFF is one second before 1970 and not a date in 2106.
    // The sum moves it to the file time epoch, and the factor turns seconds into units of 100 ns.
    LONGLONG seconds = static_cast<int32_t>(stored);
    return qel::U64ToFileTime(static_cast<ULONGLONG>(seconds + static_cast<LONGLONG>(qel::kUnixEpochSeconds)) *
                              10000000ull);
}

// The "UT" block's data starts at offset: a flags byte, then a 4-byte time for each of
// write, access and creation whose flag is set, each taken only when it lies in the field.
void ReadUnixTimeBlock(const unsigned char* field, size_t length, size_t offset, EntryTimes& times) {
    unsigned flags = field[offset];
    size_t at = offset + 1;
    FILETIME* targets[] = {&times.write, &times.access, &times.creation};
    for (int bit = 0; bit < 3; ++bit) {
        if ((flags & (1u << bit)) == 0) continue;
        if (at + 4 > length) return;
        *targets[bit] = UnixTimeToFileTime(LittleEndian32(field + at));
        // Only times that are present take up space: with flags 5, the write time is at offset + 1
        // and the creation time at offset + 5.
        at += 4;
    }
}
}  // namespace

EntryTimes TimesFromDosDate(DWORD dosDateTime) {
    FILETIME utc = LocalCalendarToUtc(CalendarTime(dosDateTime));
    return EntryTimes {utc, utc, utc};
}

void ApplyUnixTimes(const unsigned char* field, size_t length, EntryTimes& times) {
    if (length <= 4) return;
    // The strict bound leaves room for the 4-byte block header and one data byte, so the flags
    // byte can be read.
    for (size_t offset = 0; offset + 4 < length;) {
        if (field[offset] == 'U' && field[offset + 1] == 'T') {
            ReadUnixTimeBlock(field, length, offset + 4, times);
            return;
        }
        // The step is at least 4 even for an empty block, so the loop ends.
        offset += 4 + LittleEndian16(field + offset + 2);
    }
}
}  // namespace qel::package

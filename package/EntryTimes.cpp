/*
 * Turns an entry's DOS stamp into three equal UTC times, then lets a "UT" block overwrite some of
 * them. TimesFromDosDate has to fill the EntryTimes before ApplyUnixTimes runs, since a time the
 * block lacks stays as it was. The overload for a raw field first reduces it to a UnixTimeData, so
 * both overloads read the same bounded copy.
 */
#include "package/EntryTimes.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "package/ExtraField.h"
#include "package/LittleEndian.h"
#include "win32/time.h"

namespace qel::package {
namespace {
SYSTEMTIME CalendarTime(DWORD dosDateTime) {
    WORD date = static_cast<WORD>(dosDateTime >> 16);
    WORD time = static_cast<WORD>(dosDateTime & 0xFFFFu);
    SYSTEMTIME calendar {};
    // The year counts from 1980 in the top seven bits: date 0x5821 splits into 44, 1 and 1, which
    // is 2024-01-01.
    calendar.wYear = static_cast<WORD>(1980 + (date >> 9));
    calendar.wMonth = static_cast<WORD>((date >> 5) & 0x0F);
    calendar.wDay = static_cast<WORD>(date & 0x1F);
    calendar.wHour = static_cast<WORD>(time >> 11);
    calendar.wMinute = static_cast<WORD>((time >> 5) & 0x3F);
    // The five bits count two-second steps, so 29 means 58 seconds.
    calendar.wSecond = static_cast<WORD>((time & 0x1F) * 2);
    return calendar;
}

FILETIME LocalCalendarToUtc(const SYSTEMTIME& calendar) {
    FILETIME local {};
    // A zero stamp has month 0 and day 0, which this call rejects; the fallback date is one it
    // converts.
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

constexpr unsigned kUnixTimeTag = 0x5455;  // "UT"

FILETIME UnixTimeToFileTime(DWORD stored) {
    // The sign must survive the widening: 0xFFFFFFFF is -1, one second before 1970, so the epoch
    // offset is added before the cast to unsigned.
    LONGLONG seconds = static_cast<int32_t>(stored);
    return qel::U64ToFileTime(static_cast<ULONGLONG>(seconds + static_cast<LONGLONG>(qel::kUnixEpochSeconds)) *
                              10000000ull);
}

// The "UT" block's data: a flags byte, then a 4-byte time for each of write, access and
// creation whose flag is set, each taken only when it lies in the data.
void ReadUnixTimeBlock(std::string_view data, EntryTimes& times) {
    if (data.empty()) return;
    unsigned flags = static_cast<unsigned char>(data[0]);
    size_t at = 1;
    FILETIME* targets[] = {&times.write, &times.access, &times.creation};
    for (int bit = 0; bit < 3; ++bit) {
        // An unset flag takes up no bytes: flags 5 put the write time at offset 1 and the creation
        // time at 5.
        if ((flags & (1u << bit)) == 0) continue;
        if (at + 4 > data.size()) return;
        *targets[bit] = UnixTimeToFileTime(Little32(data, at));
        at += 4;
    }
}
}  // namespace

EntryTimes TimesFromDosDate(DWORD dosDateTime) {
    FILETIME utc = LocalCalendarToUtc(CalendarTime(dosDateTime));
    return EntryTimes {utc, utc, utc};
}

void ApplyUnixTimes(const unsigned char* field, size_t length, EntryTimes& times) {
    ApplyUnixTimes(FindUnixTimes(std::string_view(reinterpret_cast<const char*>(field), length)), times);
}

// A "UT" block cut short by the field's end still gives the times that lie in it.
UnixTimeData FindUnixTimes(std::string_view field) {
    UnixTimeData block;
    std::string_view data;
    if (!FindExtraBlock(field, kUnixTimeTag, data, ECutBlock::Clip)) return block;
    block.nLength = static_cast<uint8_t>(std::min(data.size(), UnixTimeData::kMostBytes));
    std::memcpy(block.data, data.data(), block.nLength);
    return block;
}

void ApplyUnixTimes(const UnixTimeData& block, EntryTimes& times) {
    ReadUnixTimeBlock(std::string_view(block.data, block.nLength), times);
}
}  // namespace qel::package

// Times of an entry: the central directory's DOS date and time as local time, replaced one by
// one by the Unix times of a "UT" block in the local extra field. Pure functions; any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "win32/types.h"

namespace qel::package {
struct EntryTimes {
    FILETIME access {};
    FILETIME creation {};
    FILETIME write {};
};

// All three times from a DOS date (high 16 bits) and time (low 16 bits), taken as local time.
// A date or time that is no calendar time counts as 1980-01-01 00:00 local time.
EntryTimes TimesFromDosDate(DWORD dosDateTime);

// Replaces the times that the field's first "UT" block carries.
void ApplyUnixTimes(const unsigned char* extraField, size_t length, EntryTimes& times);

// A field's first "UT" block, as much of its data as its three times take: what an entry keeps
// of its local extra field, whose other blocks nothing reads.
struct UnixTimeData {
    static constexpr size_t kMostBytes = 13;  // the flags and three 4-byte times
    uint8_t nLength { 0 };
    char data[kMostBytes] {};
};
UnixTimeData FindUnixTimes(std::string_view extraField);
// Replaces the times that the kept block carries, as ApplyUnixTimes does for its field.
void ApplyUnixTimes(const UnixTimeData& block, EntryTimes& times);
}  // namespace qel::package

// Times of an entry: the central directory's DOS date and time as local time, replaced one by
// one by the Unix times of a "UT" block in the local extra field. Pure functions; any thread.
#pragma once

#include <cstddef>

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
}  // namespace qel::package

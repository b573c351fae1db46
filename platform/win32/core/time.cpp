/*
 * Converts between calendar dates and FILETIME counts of 100 ns ticks since 1601, and reads the
 * system clocks in Win32 form. Dates pass through a day number relative to 1970-01-01, which
 * DaysFromCivil and CivilFromDays compute in both directions. The clock calls build on the same
 * conversions: GetLocalTime, for one, takes Now, shifts it to local time and splits it into
 * fields.
 */
#include "win32/time.h"

#include <time.h>

#include "win32/errors.h"

namespace {
constexpr ULONGLONG kTicksPerSecond = 10000000ull;
constexpr ULONGLONG kTicksPerMillisecond = 10000ull;

// Days from 1970-01-01 to the given civil date (proleptic Gregorian).
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d) {
    // Years are counted from March, so that a leap day falls at the end; January and February
    // belong to the year before.
    y -= m <= 2;
    const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year, from 0: 1 March gives 0 and 1 January gives (153 * 10 + 2) / 5
    // = 306.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, or 146097 days, and 719468 is the day number of 1970-01-01 counted from
    // 0000-03-01. That date gives era 4 and doe 135080: 584388 + 135080 - 719468 = 0.
    return era * 146097 + static_cast<LONGLONG>(doe) - 719468;
}

// The inverse of DaysFromCivil, by way of the same March-based year.
void CivilFromDays(LONGLONG z, LONGLONG& y, unsigned& m, unsigned& d) {
    z += 719468;
    const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days that came before doe, so that dividing by 365 gives the year of the
    // era, 0 to 399.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    y = static_cast<LONGLONG>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y += m <= 2;
}

bool IsLeap(unsigned y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned DaysInMonth(unsigned y, unsigned m) {
    static const unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return (m == 2 && IsLeap(y)) ? 29 : kDays[m - 1];
}

LONGLONG CurrentUtcOffsetSeconds() {
    // This is the offset in force now, daylight saving included, and it is applied to whatever
    // time is converted, even one from another season.
    time_t now = ::time(nullptr);
    struct tm local;
    if (::localtime_r(&now, &local) == nullptr) return 0;
    return local.tm_gmtoff;
}

FILETIME Now() {
    struct timespec ts;
    ::clock_gettime(CLOCK_REALTIME, &ts);
    ULONGLONG ticks = (static_cast<ULONGLONG>(ts.tv_sec) + qel::kUnixEpochSeconds) * kTicksPerSecond +
                      static_cast<ULONGLONG>(ts.tv_nsec) / 100;
    return qel::U64ToFileTime(ticks);
}
}  // namespace

BOOL WINAPI SystemTimeToFileTime(const SYSTEMTIME* st, LPFILETIME ft) {
    if (st == nullptr || ft == nullptr) return qel::FailWith(ERROR_INVALID_PARAMETER);
    // The month is checked before DaysInMonth uses it as an index. wDayOfWeek is not looked at.
    if (st->wYear < 1601 || st->wYear > 30827 || st->wMonth < 1 || st->wMonth > 12 || st->wDay < 1 ||
        st->wDay > DaysInMonth(st->wYear, st->wMonth) || st->wHour > 23 || st->wMinute > 59 || st->wSecond > 59 ||
        st->wMilliseconds > 999)
        return qel::FailWith(ERROR_INVALID_PARAMETER);
    LONGLONG days = DaysFromCivil(st->wYear, st->wMonth, st->wDay) - DaysFromCivil(1601, 1, 1);
    ULONGLONG seconds = static_cast<ULONGLONG>(days) * 86400ull + st->wHour * 3600ull + st->wMinute * 60ull + st->wSecond;
    *ft = qel::U64ToFileTime(seconds * kTicksPerSecond + st->wMilliseconds * kTicksPerMillisecond);
    return TRUE;
}

BOOL WINAPI FileTimeToSystemTime(const FILETIME* ft, LPSYSTEMTIME st) {
    if (ft == nullptr || st == nullptr) return qel::FailWith(ERROR_INVALID_PARAMETER);
    ULONGLONG ticks = qel::FileTimeToU64(*ft);
    // Counts with the top bit set are refused, which also keeps the year within a WORD.
    if (ticks >= 0x8000000000000000ull) return qel::FailWith(ERROR_INVALID_PARAMETER);
    ULONGLONG seconds = ticks / kTicksPerSecond;
    LONGLONG days = static_cast<LONGLONG>(seconds / 86400) + DaysFromCivil(1601, 1, 1);
    ULONGLONG secondOfDay = seconds % 86400;
    LONGLONG year;
    unsigned month, day;
    CivilFromDays(days, year, month, day);
    st->wYear = static_cast<WORD>(year);
    st->wMonth = static_cast<WORD>(month);
    st->wDay = static_cast<WORD>(day);
    // days % 7 is negative for dates before 1970, down to -6; adding 11 makes it positive and
    // places day 0 on 4, Thursday. For 1601-01-01 days is -134774, the remainder -3, and (-3 + 11)
    // % 7 = 1, a Monday.
    st->wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);  // 1970-01-01 was a Thursday
    st->wHour = static_cast<WORD>(secondOfDay / 3600);
    st->wMinute = static_cast<WORD>(secondOfDay / 60 % 60);
    st->wSecond = static_cast<WORD>(secondOfDay % 60);
    st->wMilliseconds = static_cast<WORD>(ticks % kTicksPerSecond / kTicksPerMillisecond);
    return TRUE;
}

BOOL WINAPI LocalFileTimeToFileTime(const FILETIME* local, LPFILETIME utc) {
    if (local == nullptr || utc == nullptr) return qel::FailWith(ERROR_INVALID_PARAMETER);
    // Signed arithmetic, since the offset is negative west of Greenwich.
    LONGLONG ticks = static_cast<LONGLONG>(qel::FileTimeToU64(*local)) -
                     CurrentUtcOffsetSeconds() * static_cast<LONGLONG>(kTicksPerSecond);
    *utc = qel::U64ToFileTime(static_cast<ULONGLONG>(ticks));
    return TRUE;
}

BOOL WINAPI FileTimeToLocalFileTime(const FILETIME* utc, LPFILETIME local) {
    if (local == nullptr || utc == nullptr) return qel::FailWith(ERROR_INVALID_PARAMETER);
    LONGLONG ticks = static_cast<LONGLONG>(qel::FileTimeToU64(*utc)) +
                     CurrentUtcOffsetSeconds() * static_cast<LONGLONG>(kTicksPerSecond);
    *local = qel::U64ToFileTime(static_cast<ULONGLONG>(ticks));
    return TRUE;
}

void WINAPI GetSystemTimeAsFileTime(LPFILETIME ft) {
    if (ft) *ft = Now();
}

void WINAPI GetSystemTime(LPSYSTEMTIME st) {
    FILETIME now = Now();
    FileTimeToSystemTime(&now, st);
}

void WINAPI GetLocalTime(LPSYSTEMTIME st) {
    FILETIME now = Now(), local;
    FileTimeToLocalFileTime(&now, &local);
    FileTimeToSystemTime(&local, st);
}

ULONGLONG WINAPI GetTickCount64(void) {
    struct timespec ts;
    ::clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<ULONGLONG>(ts.tv_sec) * 1000ull + static_cast<ULONGLONG>(ts.tv_nsec) / 1000000ull;
}

// Keeps the low 32 bits, so the count wraps to 0 after about 49.7 days.
DWORD WINAPI GetTickCount(void) { return static_cast<DWORD>(GetTickCount64()); }

void WINAPI Sleep(DWORD dwMilliseconds) {
    struct timespec ts;
    ts.tv_sec = dwMilliseconds / 1000;
    ts.tv_nsec = static_cast<long>(dwMilliseconds % 1000) * 1000000L;
    // When a signal interrupts the sleep, nanosleep leaves the remaining time in ts, and the next
    // round sleeps just that.
    while (::nanosleep(&ts, &ts) != 0) {
    }
}

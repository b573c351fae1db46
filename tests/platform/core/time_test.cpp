/*
 * Checks the conversions between calendar fields and FILETIME counts of 100 ns since 1601, the
 * refusal of impossible dates, and the shift between local time and UTC.
 */
#include <time.h>

#include <gtest/gtest.h>

#include "win32/errors.h"
#include "win32/time.h"

namespace {
TEST(Time, SystemTimeToFileTimeKnownValues) {
    // The third field is the day of the week; 0 is accepted here although that day was a Thursday,
    // so input ignores it.
    SYSTEMTIME epoch = {1970, 1, 0, 1, 0, 0, 0, 0};
    FILETIME ft;
    ASSERT_TRUE(SystemTimeToFileTime(&epoch, &ft));
    EXPECT_EQ(qel::FileTimeToU64(ft), qel::kUnixEpochSeconds * 10000000ull);

    SYSTEMTIME dos = {1980, 1, 0, 1, 0, 0, 0, 0};
    ASSERT_TRUE(SystemTimeToFileTime(&dos, &ft));
    // 11644473600 s from 1601 to 1970 plus 315532800 s to 1980, times 10000000.
    EXPECT_EQ(qel::FileTimeToU64(ft), 119600064000000000ull);

    SYSTEMTIME back;
    ASSERT_TRUE(FileTimeToSystemTime(&ft, &back));
    EXPECT_EQ(back.wYear, 1980);
    EXPECT_EQ(back.wMonth, 1);
    EXPECT_EQ(back.wDay, 1);
    EXPECT_EQ(back.wDayOfWeek, 2);  // a Tuesday
}

TEST(Time, InvalidDatesFail) {
    // 1981 has no 29 February, and 1600 lies before the first FILETIME year.
    const SYSTEMTIME invalid[] = {
        {1980, 0, 0, 1, 0, 0, 0, 0}, {1980, 13, 0, 1, 0, 0, 0, 0}, {1981, 2, 0, 29, 0, 0, 0, 0},
        {1980, 1, 0, 0, 0, 0, 0, 0}, {1980, 1, 0, 1, 24, 0, 0, 0}, {1980, 1, 0, 1, 0, 60, 0, 0},
        {1980, 1, 0, 1, 0, 0, 60, 0}, {1600, 1, 0, 1, 0, 0, 0, 0},
    };
    for (const SYSTEMTIME& st : invalid) {
        FILETIME ft;
        EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
        EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    }
    SYSTEMTIME leap = {2000, 2, 0, 29, 23, 59, 59, 999};
    FILETIME ft;
    EXPECT_TRUE(SystemTimeToFileTime(&leap, &ft));
}

TEST(Time, LocalConversionUsesTheCurrentOffset) {
    time_t now = time(nullptr);
    struct tm local;
    localtime_r(&now, &local);
    // tm_gmtoff is seconds east of UTC: at UTC+8, 28800 s become 288000000000 ticks, subtracted to
    // reach UTC.
    LONGLONG offsetTicks = static_cast<LONGLONG>(local.tm_gmtoff) * 10000000LL;

    FILETIME localTime = qel::U64ToFileTime(119600064000000000ull), utc;
    ASSERT_TRUE(LocalFileTimeToFileTime(&localTime, &utc));
    EXPECT_EQ(static_cast<LONGLONG>(qel::FileTimeToU64(utc)), 119600064000000000LL - offsetTicks);
    FILETIME again;
    ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &again));
    EXPECT_EQ(qel::FileTimeToU64(again), 119600064000000000ull);
}
}  // namespace

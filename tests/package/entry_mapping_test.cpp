#include <gtest/gtest.h>

#include "package/EntryAttributes.h"
#include "package/EntryTimes.h"
#include "support/zip_builder.h"
#include "win32/files.h"
#include "win32/time.h"

using qel::package::ApplyUnixTimes;
using qel::package::EntryAttributes;
using qel::package::EntryTimes;
using qel::package::IsSymbolicLink;
using qel::package::TimesFromDosDate;

namespace {
// The host decides how external is read. In the table, hosts 0, 7, 11 and 14 use the DOS bits in
// the low byte; hosts 3 and 19 use the Unix mode, where a file without write permission, such as
// 0444, becomes read-only.
struct AttributeCase {
    int host;
    DWORD external;
    DWORD expected;
};

TEST(EntryAttributes, ByHostSystem) {
    const AttributeCase cases[] = {
        {0, 0x00, 0},
        {0, 0x10, FILE_ATTRIBUTE_DIRECTORY},
        {0, 0x27, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE},
        {11, 0x22, FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_ARCHIVE},
        {14, 0x01, FILE_ATTRIBUTE_READONLY},
        {7, 0x20, FILE_ATTRIBUTE_ARCHIVE},
        {3, qeltest::UnixAttributes(0100644), FILE_ATTRIBUTE_ARCHIVE},
        {3, qeltest::UnixAttributes(0100444), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_READONLY},
        {3, qeltest::UnixAttributes(040755), FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_DIRECTORY},
        {19, qeltest::UnixAttributes(0100600) | 0x27, FILE_ATTRIBUTE_ARCHIVE},  // DOS bits ignored
    };
    for (const AttributeCase& c : cases)
        EXPECT_EQ(EntryAttributes(c.host, c.external), c.expected) << "host " << c.host << " attributes " << c.external;
    EXPECT_TRUE(IsSymbolicLink(3, qeltest::UnixAttributes(0120777)));
    EXPECT_FALSE(IsSymbolicLink(3, qeltest::UnixAttributes(0100644)));
    // The same mode under host 0 is no link, since the Unix mode has no meaning there.
    EXPECT_FALSE(IsSymbolicLink(0, qeltest::UnixAttributes(0120777)));
}

// The checks are EXPECT because ASSERT macros need a function that returns void. The weekday can
// stay 0, as SystemTimeToFileTime ignores it.
FILETIME LocalToUtc(WORD year, WORD month, WORD day, WORD hour, WORD minute, WORD second) {
    SYSTEMTIME calendar {};
    calendar.wYear = year;
    calendar.wMonth = month;
    calendar.wDay = day;
    calendar.wHour = hour;
    calendar.wMinute = minute;
    calendar.wSecond = second;
    FILETIME local {}, utc {};
    EXPECT_TRUE(SystemTimeToFileTime(&calendar, &local));
    EXPECT_TRUE(LocalFileTimeToFileTime(&local, &utc));
    return utc;
}

ULONGLONG U64(const FILETIME& ft) { return qel::FileTimeToU64(ft); }

// A FILETIME counts units of 100 ns from 1601, which is 11644473600 seconds before 1970. The sum
// is still signed, so -300 gives 11644473300 before the unsigned multiplication.
ULONGLONG FromUnix(int64_t seconds) { return (seconds + 11644473600ll) * 10000000ull; }

TEST(EntryTimes, DosDateAsLocalTime) {
    EntryTimes times = TimesFromDosDate(qeltest::DosDateTime(2020, 5, 17, 13, 45, 30));
    ULONGLONG expected = U64(LocalToUtc(2020, 5, 17, 13, 45, 30));
    EXPECT_EQ(U64(times.write), expected);
    EXPECT_EQ(U64(times.access), expected);
    EXPECT_EQ(U64(times.creation), expected);
}

TEST(EntryTimes, InvalidDosDateIsStartOf1980) {
    ULONGLONG start = U64(LocalToUtc(1980, 1, 1, 0, 0, 0));
    // In turn: month and day 0, month 13, 30 February and hour 25.
    const DWORD invalid[] = {0, qeltest::DosDateTime(2020, 13, 1, 0, 0, 0), qeltest::DosDateTime(2020, 2, 30, 0, 0, 0),
                             qeltest::DosDateTime(2020, 1, 1, 25, 0, 0)};
    for (DWORD value : invalid) EXPECT_EQ(U64(TimesFromDosDate(value).write), start) << value;
}

TEST(EntryTimes, UnixTimeBlock) {
    const EntryTimes dos = TimesFromDosDate(qeltest::DosDateTime(2020, 5, 17, 13, 45, 30));
    struct Case {
        std::string field;
        ULONGLONG write, access, creation;
    };
    std::string other = std::string("\x0a\x00\x04\x00", 4) + "abcd";
    std::string truncated = qeltest::UnixTimeBlock(0x03, {1000, 2000});
    truncated.resize(truncated.size() - 1);
    // Its size says one byte, the flags: the write time its flag announces is not in the block.
    std::string flagsOnly = std::string("UT\x01\x00\x01", 5) + other;
    const Case cases[] = {
        {qeltest::UnixTimeBlock(0x01, {1600000000}), FromUnix(1600000000), U64(dos.access), U64(dos.creation)},
        {qeltest::UnixTimeBlock(0x07, {100, 200, -300}), FromUnix(100), FromUnix(200), FromUnix(-300)},
        {qeltest::UnixTimeBlock(0x04, {42}), U64(dos.write), U64(dos.access), FromUnix(42)},
        {other + qeltest::UnixTimeBlock(0x01, {77}), FromUnix(77), U64(dos.access), U64(dos.creation)},
        {truncated, FromUnix(1000), U64(dos.access), U64(dos.creation)},
        {"UT", U64(dos.write), U64(dos.access), U64(dos.creation)},
        {flagsOnly, U64(dos.write), U64(dos.access), U64(dos.creation)},
    };
    for (const Case& c : cases) {
        EntryTimes times = dos;
        ApplyUnixTimes(reinterpret_cast<const unsigned char*>(c.field.data()), c.field.size(), times);
        EXPECT_EQ(U64(times.write), c.write) << &c - cases;
        EXPECT_EQ(U64(times.access), c.access);
        EXPECT_EQ(U64(times.creation), c.creation);
    }
}
}  // namespace

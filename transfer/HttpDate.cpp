/*
 * Turns a fixed-width GMT date into a count of seconds. ParseHttpDate checks length and
 * separators, cuts each field out by its column, checks its range and has DaysFromCivil count the
 * days. Nothing is kept between calls.
 */
#include "transfer/HttpDate.h"

#include <array>
#include <string_view>

namespace {
constexpr std::array<std::string_view, 12> kMonths = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// A sign or a blank fails too. Callers pass at most four characters, so the value cannot overflow.
std::optional<int> Digits(std::string_view text) {
    int nValue = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        nValue = nValue * 10 + (c - '0');
    }
    return nValue;
}

std::optional<int> MonthNumber(std::string_view text) {
    for (size_t i = 0; i < kMonths.size(); ++i) {
        if (kMonths[i] == text) return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

// Days from 1970-01-01 to a date of the proleptic Gregorian calendar.
long long DaysFromCivil(int nYear, int nMonth, int nDay) {
    // Years run from March here, which puts a leap day last. 1994-11-06 has era 4, year of era
    // 394, day of year 250 and day of era 144155: 584388 + 144155 - 719468 = 9075.
    nYear -= nMonth <= 2 ? 1 : 0;
    const int nEra = (nYear >= 0 ? nYear : nYear - 399) / 400;
    const int nYearOfEra = nYear - nEra * 400;
    const int nDayOfYear = (153 * (nMonth + (nMonth > 2 ? -3 : 9)) + 2) / 5 + nDay - 1;
    const int nDayOfEra = nYearOfEra * 365 + nYearOfEra / 4 - nYearOfEra / 100 + nDayOfYear;
    return static_cast<long long>(nEra) * 146097 + nDayOfEra - 719468;
}

int DaysInMonth(int nYear, int nMonth) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool bLeap = (nYear % 4 == 0 && nYear % 100 != 0) || nYear % 400 == 0;
    return nMonth == 2 && bLeap ? 29 : kDays[nMonth - 1];
}
}  // namespace

std::optional<long long> ParseHttpDate(const std::string& strDate) {
    // "Www, DD Mon YYYY HH:MM:SS GMT": 29 characters at fixed places.
    std::string_view date(strDate);
    if (date.size() != 29 || date.substr(3, 2) != ", " || date[7] != ' ' || date[11] != ' ' || date[16] != ' ' ||
        date[19] != ':' || date[22] != ':' || date.substr(25) != " GMT") {
        return std::nullopt;
    }
    auto nDay = Digits(date.substr(5, 2));
    auto nMonth = MonthNumber(date.substr(8, 3));
    auto nYear = Digits(date.substr(12, 4));
    auto nHour = Digits(date.substr(17, 2));
    auto nMinute = Digits(date.substr(20, 2));
    auto nSecond = Digits(date.substr(23, 2));
    // The empty checks must precede DaysInMonth, which indexes its table by month. Second 60
    // admits a leap second and counts as second 0 of the next minute. The weekday is not checked.
    if (!nDay || !nMonth || !nYear || !nHour || !nMinute || !nSecond || *nDay < 1 ||
        *nDay > DaysInMonth(*nYear, *nMonth) || *nHour > 23 || *nMinute > 59 || *nSecond > 60) {
        return std::nullopt;
    }
    return DaysFromCivil(*nYear, *nMonth, *nDay) * 86400 + *nHour * 3600 + *nMinute * 60 + *nSecond;
}

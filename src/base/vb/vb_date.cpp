/*
 * Turns date-time serials into calendar and clock fields and back, and does date arithmetic on
 * them. Two integer conversions between day numbers and civil dates carry the rest: SplitDateTime
 * adds the clock rounding, and the field readers from Year to Second go through it. DateSerial and
 * DateAdd work out a month count first, build the day from it and check the range before they
 * return. Bad input raises a VbError: Overflow for a value that is not finite, InvalidCall for an
 * unknown interval, a name index or a date out of range.
 */
#include "base/vb/vb_date.h"

#include <cmath>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/text/case_text.h"
#include "base/vb/vb_number.h"

namespace terva {

namespace {

constexpr long long kUnixEpochSerial = 25569;  // 1 January 1970

// Days since 1 January 1970 of a proleptic Gregorian date.
long long DaysFromCivil(long long y, unsigned m, unsigned d) {
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end.
    y -= m <= 2;
    // Division truncates towards zero; taking off 399 first makes it a floor for negative years,
    // so yoe stays within 0 to 399.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // With March as month 0, (153 * mp + 2) / 5 is the number of days before month mp: 31 for
    // April, 61 for May.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // 400 Gregorian years have 146097 days; 719468 is the day count from 1 March of year 0 to 1
    // January 1970.
    return era * 146097 + static_cast<long long>(doe) - 719468;
}

void CheckRange(double serial) {
    // Written as a negated test so that NaN fails too. The upper bound is a day past the last
    // date, which lets a time on 31 December 9999 through.
    if (!(serial >= MinDateSerial && serial < MaxDateSerial + 1.0)) Raise(vberr::InvalidCall);
}

}  // namespace

CivilDate CivilFromSerial(long long dayNumber) {
    long long z = dayNumber - kUnixEpochSerial + 719468;
    const long long era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections take out the leap days before dividing by 365. For the last day of an era,
    // 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long y = static_cast<long long>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Inverse of the month formula in DaysFromCivil: day 31 gives (155 + 2) / 153 = 1, April, and
    // the next line makes it the 1st.
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    return CivilDate{static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

long long SerialFromCivil(int year, int month, int day) {
    // The casts to unsigned need a month from 1 to 12 and a day of at least 1; callers resolve
    // carries first.
    return DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kUnixEpochSerial;
}

void SplitDateTime(double serial, CivilDate& date, ClockTime& time) {
    if (!std::isfinite(serial)) Raise(vberr::Overflow);
    double whole = std::trunc(serial);
    // The absolute value makes the time count forwards on negative serials: -1.25 leaves 0.25,
    // 21600 seconds, 06:00.
    long long seconds = std::llround(std::fabs(serial - whole) * 86400.0);
    // 1.999999 rounds to 86400 seconds; without this carry the hour would be 24 instead of day 2
    // at 00:00:00.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += 1;
    }
    date = CivilFromSerial(static_cast<long long>(whole));
    time.hour = static_cast<int>(seconds / 3600);
    time.minute = static_cast<int>(seconds / 60 % 60);
    time.second = static_cast<int>(seconds % 60);
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month == 2 && IsLeapYear(year)) return 29;
    return kDays[(month - 1) % 12];
}

double DateSerial(int year, int month, int day) {
    if (year >= 0 && year <= 29) {
        year += 2000;
    } else if (year >= 30 && year <= 99) {
        year += 1900;
    }
    // Counting months from 0 lets any month carry: year 2024, month 13 gives 24300, which splits
    // into 2025 and month 1.
    const long long totalMonths = static_cast<long long>(year) * 12 + (month - 1);
    const long long y = totalMonths >= 0 ? totalMonths / 12 : (totalMonths - 11) / 12;
    const int m = static_cast<int>(totalMonths - y * 12) + 1;
    // Checked before y is narrowed to int. The day can still move the result out of range, hence
    // the second check below.
    if (y < 100 || y > 9999) Raise(vberr::InvalidCall);
    // The day is added to the first of the month, in double so it cannot overflow: 1 March 2024
    // with day 0 is 29 February.
    const double serial =
        static_cast<double>(SerialFromCivil(static_cast<int>(y), m, 1)) + (static_cast<double>(day) - 1);
    CheckRange(serial);
    return serial;
}

double TimeSerial(int hour, int minute, int second) {
    const double seconds = static_cast<double>(hour) * 3600.0 + static_cast<double>(minute) * 60.0 + second;
    return seconds / 86400.0;
}

// Because the split rounds to seconds, 31 December 23:59:59.6 reports the next year here, and
// Month, Day and Hour agree with it.
int Year(double serial) {
    CivilDate d;
    ClockTime t;
    SplitDateTime(serial, d, t);
    return d.year;
}
int Month(double serial) {
    CivilDate d;
    ClockTime t;
    SplitDateTime(serial, d, t);
    return d.month;
}
int Day(double serial) {
    CivilDate d;
    ClockTime t;
    SplitDateTime(serial, d, t);
    return d.day;
}
int Hour(double serial) {
    CivilDate d;
    ClockTime t;
    SplitDateTime(serial, d, t);
    return t.hour;
}
int Minute(double serial) {
    CivilDate d;
    ClockTime t;
    SplitDateTime(serial, d, t);
    return t.minute;
}
int Second(double serial) {
    CivilDate d;
    ClockTime t;
    SplitDateTime(serial, d, t);
    return t.second;
}

int Weekday(double serial) {
    if (!std::isfinite(serial)) Raise(vberr::Overflow);
    // The remainder of a negative day is negative, so 7 is added before the shift: day -1 gives 12
    // % 7 + 1 = 6, a Friday.
    const long long whole = static_cast<long long>(std::trunc(serial));
    // Day 0, 30 December 1899, was a Saturday.
    return static_cast<int>(((whole % 7) + 7 + 6) % 7) + 1;
}

double DateAdd(std::string_view interval, double number, double serial) {
    if (!std::isfinite(serial) || !std::isfinite(number)) Raise(vberr::Overflow);
    const std::string key = LowerAscii(interval);
    const double n = RoundHalfEven(number);
    double result = 0;
    if (key == "yyyy" || key == "q" || key == "m") {
        const double whole = std::trunc(serial);
        const double fraction = serial - whole;
        const CivilDate d = CivilFromSerial(static_cast<long long>(whole));
        const double months = key == "yyyy" ? n * 12 : key == "q" ? n * 3 : n;
        const double total = static_cast<double>(d.year) * 12 + (d.month - 1) + months;
        // The total stays a double until it has passed this check, so a huge count raises instead
        // of overflowing the int casts below.
        if (total < 100 * 12 || total > 9999 * 12 + 11) Raise(vberr::InvalidCall);
        const int y = static_cast<int>(std::floor(total / 12));
        const int m = static_cast<int>(total - y * 12.0) + 1;
        // A day the target month lacks becomes its last day: 31 January 2024 plus one month is 29
        // February.
        const int day = d.day > DaysInMonth(y, m) ? DaysInMonth(y, m) : d.day;
        result = static_cast<double>(SerialFromCivil(y, m, day)) + fraction;
    } else if (key == "d" || key == "y" || key == "w") {
        result = serial + n;
    } else if (key == "ww") {
        result = serial + n * 7;
    } else if (key == "h") {
        result = serial + n / 24.0;
    } else if (key == "n") {
        result = serial + n / 1440.0;
    } else if (key == "s") {
        result = serial + n / 86400.0;
    } else {
        Raise(vberr::InvalidCall);
    }
    // The day, week and clock branches have no check of their own and rely on this one.
    CheckRange(result);
    return result;
}

double Now() { return Program().Now(); }
double Today() { return std::floor(Program().Now()); }

// Returns a pointer to a static string, which the caller must not free; so does WeekdayName.
const char* MonthName(int month, bool abbreviate) {
    static constexpr const char* kLong[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
    static constexpr const char* kShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12) Raise(vberr::InvalidCall);
    return abbreviate ? kShort[month - 1] : kLong[month - 1];
}

const char* WeekdayName(int weekday, bool abbreviate) {
    static constexpr const char* kLong[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                            "Thursday", "Friday", "Saturday"};
    static constexpr const char* kShort[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    if (weekday < 1 || weekday > 7) Raise(vberr::InvalidCall);
    return abbreviate ? kShort[weekday - 1] : kLong[weekday - 1];
}

}  // namespace terva

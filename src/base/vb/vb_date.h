#pragma once
// Date-time values: days since 30 December 1899 with the time of day as the
// fraction (1 January 1980 is 29221). A negative value keeps its time of day
// as a positive fraction: -1.25 is 29 December 1899 06:00.
#include <string>
#include <string_view>

namespace terva {

inline constexpr double MissingValue = -32000.0;

// The range the platform's dates cover: 1 January 100 to 31 December 9999.
inline constexpr double MinDateSerial = -657434.0;
inline constexpr double MaxDateSerial = 2958465.0;  // 31 December 9999

struct CivilDate {
    int year = 1899;
    int month = 12;
    int day = 30;
};

struct ClockTime {
    int hour = 0;
    int minute = 0;
    int second = 0;
};

// The date of a whole day number, and back (no carries, no checks).
CivilDate CivilFromSerial(long long dayNumber);
long long SerialFromCivil(int year, int month, int day);

// Splits a serial into its whole day (towards zero) and its time of day
// rounded to the nearest second; a time that rounds up to 24:00 carries into
// the next day.
void SplitDateTime(double serial, CivilDate& date, ClockTime& time);

// The date with carries: month 13 is January of the next year, day 0 the last
// day of the month before; years 0-29 are 2000-2029 and 30-99 are 1930-1999.
// Outside the platform's range: VbError 5.
double DateSerial(int year, int month, int day);
// A duration or time of day with carries: 75 minutes is 1:15, 25 hours is a
// day and an hour.
double TimeSerial(int hour, int minute, int second);

int Year(double serial);
int Month(double serial);
int Day(double serial);
int Hour(double serial);
int Minute(double serial);
int Second(double serial);
// 1 for Sunday to 7 for Saturday.
int Weekday(double serial);
bool IsLeapYear(int year);
int DaysInMonth(int year, int month);

// Adds a number of intervals: "yyyy", "q", "m" (day kept, or the month's last
// day), "y", "d", "w" (days), "ww" (weeks), "h", "n", "s". An unknown
// interval is VbError 5.
double DateAdd(std::string_view interval, double number, double serial);

// The clock, through the program-wide objects so tests can set it.
double Now();
double Today();

// English names of months (1-12) and week days (1 Sunday - 7 Saturday).
const char* MonthName(int month, bool abbreviate);
const char* WeekdayName(int weekday, bool abbreviate);

// The general date text ("c"): short date, then long time, leaving out a part
// that is zero.
std::string GeneralDateText(double serial);

}  // namespace terva

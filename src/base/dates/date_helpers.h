#pragma once
// Turning texts into date-time values: fixed-width fields of data files,
// dates and times typed by the user, durations over 24 hours, ISO 8601 texts
// of web weather services, and moving a date into a season by whole years.
// Failures are reported through TamsorErrorReport and give the routine's
// failure result (0 unless stated).
#include <optional>
#include <string>
#include <string_view>

namespace terva {

class Variant;

// A time of day from "HHMM" or "HHMMSS", or from a whole number hhmm of other
// lengths ("930" is 9:30); excess carries (2400 gives 1.0). An empty value
// uses the hours, minutes and seconds passed in. The fields read are written
// back; on failure they keep what was written before it.
double HHMMS2HMS(const Variant& value, int& hours, int& minutes, int& seconds);

// A date from "YYYYMMDD" with carries ("20100231" is 3 March 2010); a value
// of any other length uses the year, month and day passed in.
double YYYYMMDD2YMD(const Variant& value, int& year, int& month, int& day);

// The date part of a value read as a date (the time dropped), a text read
// in the user's language, English, French or German.
double DateValue(const Variant& value);

// Date and time of a value together, a text read in the user's language,
// English, French or German. Null, Empty and "" give 0 quietly; a text that
// does not read shows "Date+Time Error with: " + the text and gives 0.
double DateTimeValue(const Variant& value);

// Replaces a non-empty text by the number text of its date and time; False
// (text unchanged) when it does not read, and for an empty text.
bool GetDateTimeValue(std::string& text);

// A duration in days: "27:15" (over 24 hours), "-1:30", "1.5" (hours when
// there is no ":"); anything from a "[" after the first character is dropped.
double ParseTimeValue(const Variant& value);
// A time span typed as "h:mm" (hours of 24 and more carry into days, a
// leading "-" goes backwards) or as a plain number of hours; false for
// anything else, an empty text included.
bool ReadTimeSpan(std::string_view text, double& days);

// "yyyy-mm-ddThh:mm[:ss][Z]" to a local date-time; a final "Z" adds the
// time-zone offset. A malformed text is traced (not shown) and gives 0.
double ISO8601ToDate(std::string_view text, std::string_view caller);

// The offset of local time from UTC in days, positive east of UTC, for the
// current instant.
double GetTimeZoneOffset();
// Fixes the offset (in minutes east of UTC) for tests; nullopt returns to
// the system's time zone.
void SetTimeZoneOffsetOverride(std::optional<int> minutesEast);

// Moves a date by whole years to the first date on or after the reference
// with the same month and day (29 February becomes 28 February). Null for
// an empty value, a value that is neither a date nor a number, or a number
// before 1 January 1980; a reference on or before 1 January 1980 leaves the
// date as it is. Empty when the move fails (reported).
Variant AdjustDate(const Variant& value, double reference);

// Takes a week-day name ("Tue", "Tuesday", any case) off the start or the
// end of a date text, with the blanks, commas or "." that part it from the
// date: "Tue, 5 Mar 2024" and "5/3 Tue" leave "5 Mar 2024" and "5/3".
void StripDayOfWeek(std::string& text);

}  // namespace terva

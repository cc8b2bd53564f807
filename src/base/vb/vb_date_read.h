#pragma once
// Reading dates and times from texts in the locale profile, as the platform's
// DateValue, TimeValue, CDate and IsDate did.
//
// What reads (blanks around the text and between its parts are allowed):
//   numeric dates   "3/4/2010", "3-4-2010" in the profile's order (d/m/y,
//                   m/d/y or y/m/d), "2010-04-03" (a four-digit first number
//                   is always the year), "3/4" without a year (the clock's
//                   year; month and day in the profile's order, m/d for y/m/d)
//   month names     "3 Mar 2024", "3-Mar-2024", "3 March 2024",
//                   "Mar 3, 2024", "Mar 3", "3 Mar", "2024-Mar-05"; names
//                   and three-letter abbreviations in any case
//   years           two digits: 00-29 are 2000-2029, 30-99 are 1930-1999;
//                   the date must lie in the years 100 to 9999
//   times           "14:30", "14:30:15", "2:30 PM", "2 PM"; hours 0-23 (1-12
//                   with AM or PM, 0 also allowed), minutes and seconds 0-59
//   together        a date and a time in either order, separated by blanks
// What does not: any ".", so "3.4.2010" is not a date; a day that the month
// does not have (31/2/2010 does not read, unlike DateSerial); a day and
// month that only read when swapped (13/3/2010 in m/d/y); week-day names
// (StripDayOfWeek takes them off imported texts); anything else.
// A text reads whole or not at all: the date reading then keeps only its
// date and the time reading only its time.
#include <optional>
#include <string_view>

namespace terva {

class Variant;
struct LocaleProfile;

// The date part of a text (its time dropped); 0 for a text that holds only a
// time. nullopt when the text does not read.
std::optional<double> ReadDatePart(std::string_view text);
// The time part of a text (its date dropped); 0 for a text that holds only a
// date. nullopt when the text does not read.
std::optional<double> ReadTimePart(std::string_view text);
// Date and time together; nullopt when the text does not read.
std::optional<double> ReadDateTime(std::string_view text);
// The same with the month names and order of the profile given.
std::optional<double> ReadDateTime(std::string_view text, const LocaleProfile& profile);
// The month (1-12) a word names in the profile's language or in English,
// a short name read with or without its final dot; 0 for none.
int MonthOfName(std::string_view word, const LocaleProfile& profile);

// True when the text reads as a date, a time or both.
bool IsDate(std::string_view text);
// A date-time value is a date; a text by the readers; nothing else is.
bool IsDate(const Variant& value);

// The platform readers: VbError 13 when the text does not read.
double DateValueText(std::string_view text);
double TimeValueText(std::string_view text);
// Date and time together; a date-time value, number or Boolean passes
// through, Empty is 0, Null is VbError 94, a text that does not read VbError 13.
double CDate(const Variant& value);

}  // namespace terva

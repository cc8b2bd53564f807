#pragma once
// The runtime's Format function: number patterns ("#,##0.0", "0.00%",
// "#,##0.0 ""mm/day""", up to four ";" sections), date and time patterns
// ("d mmm yyyy", "dddd d mmm yyyy  HH:MM", "HH:NN"), and the named formats,
// all in the locale profile.
#include <string>
#include <string_view>

namespace terva {

class Variant;

// Formats a value by a pattern. An empty pattern gives the value's text.
// A pattern with date or time parts (d m y h n s c w q outside quotes) or a
// named date format shows the value as a date (a number is a serial);
// otherwise the pattern is a number pattern and a date shows its serial.
// Null and Empty give "" (or the fourth section of a number pattern); a text
// that reads as a number in the locale is formatted as that number; a text
// that is not a number (nor a date, under a date pattern) comes back as it is.
// A number that is not finite, or a date outside the platform's range, is
// VbError 6.
std::string Format(const Variant& value, std::string_view pattern = {});
std::string Format(double value, std::string_view pattern);
// Format with a point for the decimal mark whatever the user's language:
// for files whose commas part their fields, or whose readers take a point.
std::string FormatWithPoint(double value, std::string_view pattern);

// Formats a date-time serial: as Format of a date value (an empty pattern
// gives the general date text, a number pattern the serial as a number).
std::string FormatDateTime(double serial, std::string_view pattern);
// Appends FormatDateTime(serial, pattern) to out, without a text between.
void AppendDateTime(std::string& out, double serial, std::string_view pattern);

}  // namespace terva

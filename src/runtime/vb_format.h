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
// Null gives "" (or the fourth section of a number pattern); a text that is
// not a number is returned as it is under a number pattern.
std::string Format(const Variant& value, std::string_view pattern = {});
std::string Format(double value, std::string_view pattern);

// Formats a date-time serial by a date or time pattern.
std::string FormatDateTime(double serial, std::string_view pattern);

}  // namespace terva

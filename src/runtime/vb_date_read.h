#pragma once
// Reading dates and times from texts in the locale profile, as the platform's
// DateValue, TimeValue, CDate and IsDate did.
#include <optional>
#include <string_view>

namespace terva {

class Variant;

// The date part of a text (the time ignored): "3/4/2010", "2010-04-03",
// "3 Apr 2010", "Apr 3, 2010", "3/4" (this year), two-digit years (00-29 are
// 2000s). nullopt when the text holds no date.
std::optional<double> ReadDatePart(std::string_view text);
// The time part of a text (the date ignored): "14:30", "2:30 PM",
// "14:30:15"; a text with only a date gives 0. nullopt when it cannot be read
// (minutes above 59, hours above 23, letters).
std::optional<double> ReadTimePart(std::string_view text);

// True when the text reads as a date, a time or both.
bool IsDate(std::string_view text);
bool IsDate(const Variant& value);

// The platform readers: VbError 13 when the text does not read.
double DateValueText(std::string_view text);
double TimeValueText(std::string_view text);
// Date and time together; a date-time value or number passes through.
double CDate(const Variant& value);

}  // namespace terva

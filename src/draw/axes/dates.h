#pragma once
// The first tick of each calendar grid of a time axis after the start of the
// drawn range. Dates are day serials with the time of day as the fraction;
// weekdays run 1 (Sunday) to 7 (Saturday). A failure (a date past the last
// one a serial holds) is reported and answers 0.
#include <cstdint>

namespace terva::MDates {

// The next midnight; always later than the argument.
double NextDay(double d);
// The first midnight at or after the argument on that weekday. A weekday
// outside 1-7 is traced and answers the argument's midnight.
double NextMonday(double d, std::int16_t weekday);
// Midnight of the first of the next month; always later.
double FirstOfNextMonth(double d);
// The first of midnight, midnight + step hours, ... at or after the
// argument. A step below 1 is traced (never a box: it would stop every
// redraw) and answers the argument's midnight.
double NextHour(double d, std::int16_t step);
// 1 January of the next year; always later.
double FirstOfNextYear(double d);
// 1 January of the first year divisible by ten at or after the argument.
double NextDecade(double d);

}  // namespace terva::MDates

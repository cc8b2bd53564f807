#pragma once
// Small shared computations: the first day and day of a year, a date from a
// day number of this year, a bounded index, and the straight line through two
// points with its inverse. No error handling of their own: a date or number
// out of the platform's range is VbError 6 in the caller.
#include <cstdint>

namespace terva {

// 1 January, 00:00, of the date's year.
double FirstDayOfYear(double date);
// The date minus 1 January 00:00 of its own year: 0 at midnight on
// 1 January, the time of day as the fraction.
double DaysSinceNewYear(double date);
// 1 January of the clock's year plus the days, whatever year the caller
// works in.
double DayOfYearToDate(double days);

// 0 for a negative value, else the smaller of value and limit.
std::int16_t ClampToLimit(std::int16_t value, std::int16_t limit);

// Slope and intercept, in single precision, of the line through (x1, y1) and
// (x2, y2); slope 0 and intercept 1 when x1 equals x2.
void LinearMapCoefficients(double x1, double y1, double x2, double y2, float& slope, float& intercept);
// The x at which the line gives y; 0 when the slope is 0.
double UnscaleValue(double y, float slope, float intercept);

}  // namespace terva

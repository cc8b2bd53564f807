#pragma once
// Axis scales of simple steps, linear interpolation, and small minimum,
// maximum and plausibility tests. The scroll-bar set-up lives with the Qt
// scroll bars.
#include <cstdint>
#include <span>

namespace terva {

// Chooses a step of 10^p x 2^k giving fewer than `number` steps over the
// range, a scale minimum reached in such steps from the whole number at or
// below min, and a scale maximum at the first step at or above max; traces
// each stage. A number of steps below 1 is reported (the out-arguments keep
// what they held). With a range of 0 the step is 0 and the scale is min to
// max.
void SetReasonableScale(double min, double max, int number, double& scaleMax, double& scaleMin, double& step);
// The step of the last scale chosen; 0 before any.
double GetScaleDelta();

std::int32_t PositiveOr(std::int32_t a, std::int32_t b);
// The straight line through (x1, y1) and (x2, y2) at x, not clamped; the mean
// of y1 and y2 when x1 equals x2.
void InterpolateLinear(double x1, double x, double x2, double y1, double& y, double y2);
// -1E30 < x < 1E30. Inline: the update pass asks it of every cell it reads.
inline bool IsReasonableValue(double x) { return x > -1e30 && x < 1e30; }
std::int32_t MinOfLong(std::int32_t a, std::int32_t b);
double MaxOf(double a, double b);
double MinOf(double a, double b);
// The largest element, starting from -1E10; an empty array fails with 9.
double MaxOfArray(std::span<const double> values);
// The smallest element, starting from 1E10; an empty array fails with 9.
double MinOfArray(std::span<const double> values);
// The target becomes the value when the value is larger.
void KeepLarger(std::int32_t value, std::int32_t& target);

}  // namespace terva

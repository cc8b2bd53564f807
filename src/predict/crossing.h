// Where the soil water line of a stretch meets its lower limit's, and when
// the day steps may know without working it out that it does not.
#pragma once

#include <cmath>
#include <limits>

#include "formulas/linear.h"

namespace terva::crossing {

enum CrossingResult { kNoLine, kParallel, kCrossed };

// The lines of CLinear: the soil water from (x, y) at the slope, the lower
// limit from (x, lowerFrom) to (x2, lowerTo), and their crossing, which it
// writes only when they cross.
inline int CrossingOfLines(double x, double y, double slope, double lowerFrom, double x2, double lowerTo, double& cx,
                           double& cy) {
    CLinear lines;
    lines.SetX1(1, x);
    lines.SetY1(1, y);
    lines.SetSlope(1, slope);
    lines.Calculate(1);
    lines.SetX1(2, x);
    lines.SetY1(2, lowerFrom);
    lines.SetX2(2, x2);
    lines.SetY2(2, lowerTo);
    if (!lines.Calculate(2)) return kNoLine;
    if (!lines.Intersect()) return kParallel;
    cx = lines.X(3);
    cy = lines.Y(3);
    return kCrossed;
}

// The same sums done inline: the stepping asks this twice a day. A figure
// out of range goes through the lines above for their own report.
inline int Crossing(double x, double y, double slope, double lowerFrom, double x2, double lowerTo, double& cx,
                    double& cy) {
    const double intercept = y - slope * x;
    if (!std::isfinite(intercept)) return CrossingOfLines(x, y, slope, lowerFrom, x2, lowerTo, cx, cy);
    const double days = x2 - x;
    if (days == 0) return kNoLine;
    // A whole day's stretch divides by one, which is the rise itself.
    const double rise = lowerTo - lowerFrom;
    const double lowerSlope = days == 1 ? rise : rise / days;
    const double lowerIntercept = lowerFrom - x * lowerSlope;
    if (!std::isfinite(lowerSlope) || !std::isfinite(lowerIntercept))
        return CrossingOfLines(x, y, slope, lowerFrom, x2, lowerTo, cx, cy);
    if (slope == lowerSlope) return kParallel;
    const double atX = (lowerIntercept - intercept) / (slope - lowerSlope);
    const double atY = slope * atX + intercept;
    if (!std::isfinite(atX) || !std::isfinite(atY)) return CrossingOfLines(x, y, slope, lowerFrom, x2, lowerTo, cx, cy);
    cx = atX;
    cy = atY;
    return kCrossed;
}

// Whether Crossing of the same figures surely finds no crossing after x and
// by x2 and takes none of the lines' roundabout ways, told by the soil line
// standing clear of the limit's at both ends.
//
// Let M be the magnitude below and u half the machine epsilon. The ends are
// tested to within about 4uM, the limit's line Crossing draws (through its
// own rounded slope) ends within 2uM of lowerTo and the rounded stretch
// within uM: the lines stand apart by over 120uM the whole stretch. Their
// rounded intercepts move each by at most about 2uM, so the lines Crossing
// meets cross at least 116uM / |slopes' difference| from the stretch, which
// is at least 116u max(|x|, |x2|). Its quotient is off from that crossing by
// at most 3.01u of it, which lies within max(|x|, |x2|) plus that distance:
// it lands outside the stretch too. The bounds keep every sum finite (no
// roundabout way) and clear of the range where rounding is not relative.
inline bool ClearlyAbove(double x, double y, double slope, double lowerFrom, double x2, double lowerTo) {
    const double days = x2 - x;
    if (!(days > 1e-50)) return false;
    const double rise = lowerTo - lowerFrom;
    const double lowerSlope = days == 1 ? rise : rise / days;
    const double apart = std::fabs(slope - lowerSlope);
    if (apart != 0 && !(apart > 1e-50)) return false;
    // Summed as a tree, not a chain: the day steps wait on it twice a day.
    // Its rounding differs by a few u of M, well within the margin's slack.
    const double magnitude = ((std::fabs(x) + std::fabs(x2)) + days) * (std::fabs(slope) + std::fabs(lowerSlope)) +
                             ((std::fabs(y) + std::fabs(lowerFrom)) + std::fabs(lowerTo));
    if (!(magnitude > 1e-50 && magnitude < 1e50)) return false;
    const double margin = 64 * std::numeric_limits<double>::epsilon() * magnitude;
    return y - lowerFrom > margin && (y + slope * days) - lowerTo > margin;
}

// The margin a day of a stretch needs to stand clear of the limit for
// ClearlyAbove to say so, bounded once for every day of the stretch whose
// figures stay within these sizes: dates of at most `dates`, days of
// `step` as the day steps add them, a water use (the soil line's fall a
// day) from useLo to useHi, soil water of at most `amount`, a limit of at
// most `lower` that changes by at most `rise` a day. Infinity where the
// sizes leave one of ClearlyAbove's other tests undecided.
//
// With dates under 1e9 steps, a day's rounded length lies within 0.999
// and 1.001 of step, so over 1e-50; the limit's slope is at most rise over the
// shortest day, which a water use over it by 1e-49 stands apart from by
// over 1e-50; and ClearlyAbove's magnitude, each of its terms at most its
// bound here, rounds to at most the sum below (the 1.001 covers the
// rounding of either sum). A day clear by more than 1e-49 also keeps the
// magnitude over 1e-50: it is at least |y| + |lowerFrom|.
//
// The limit's steepest slope is lowerSlope, SteepestSlope of the step and
// rise: a run whose figures stay works it out once, not once a stretch.
inline double SteepestSlope(double step, double rise) {
    const double shortest = step * 0.999;
    return rise / shortest * 1.001;
}
inline double StretchMarginAt(double dates, double step, double useLo, double useHi, double amount, double lower,
                              double lowerSlope) {
    constexpr double kNone = std::numeric_limits<double>::infinity();
    if (!(step > 1e-40 && dates < 1e9 * step)) return kNone;
    const double longest = step * 1.001;
    if (!(useLo > lowerSlope + 1e-49 && useHi >= useLo)) return kNone;
    const double magnitude = ((2 * dates + longest) * (useHi + lowerSlope) + (amount + 2 * lower)) * 1.001;
    if (!(magnitude < 1e49)) return kNone;
    const double margin = 64 * std::numeric_limits<double>::epsilon() * magnitude;
    return margin > 1e-49 ? margin : 1e-49;
}
inline double StretchMargin(double dates, double step, double useLo, double useHi, double amount, double lower,
                            double rise) {
    return StretchMarginAt(dates, step, useLo, useHi, amount, lower, SteepestSlope(step, rise));
}

// The cheap test before ClearlyAbove for a day within a stretch's bounds:
// the same two differences, against the stretch's margin. True only where
// ClearlyAbove of the same day is true.
inline bool ClearBy(double margin, double y, double slope, double lowerFrom, double days, double lowerTo) {
    return y - lowerFrom > margin && (y + slope * days) - lowerTo > margin;
}

}  // namespace terva::crossing

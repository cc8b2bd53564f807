#include "predict/crossing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace terva::test {
namespace {

using crossing::ClearlyAbove;
using crossing::Crossing;

// Whether Crossing puts a crossing after x and by x2, as CheckIntersect
// would irrigate there.
bool CrossesInside(double x, double y, double slope, double lowerFrom, double x2, double lowerTo) {
    double cx = 0, cy = 0;
    return Crossing(x, y, slope, lowerFrom, x2, lowerTo, cx, cy) == crossing::kCrossed && cx > x && cx <= x2;
}

// The shortcut may only ever skip a stretch Crossing finds no crossing in.
// Lines standing a few units of rounding clear of the limit at either end,
// near parallel or steep, at dates near zero and as the season's are where a
// margin too small lets rounding put the crossing inside.
TEST(Crossing, AStretchClearlyAboveTheLimitNeverCrossesIt) {
    const double eps = std::numeric_limits<double>::epsilon();
    const double starts[] = {0, 0.75, -3, 45000, 45291.5, 1e6};
    const double lengths[] = {1, 0.5, 1.0 / 3, 7, 1e-3, 30.25};
    const double lowers[] = {0, 1e-3, 70, 123.456};
    const double rises[] = {0, 0.1, -2.5, 1e-9, 40};
    const double gaps[] = {0.5, 8, 30, 60, 64, 70, 100, 130, 200, 1000, 1e5};
    int skipped = 0;
    for (const double x : starts)
        for (const double days : lengths)
            for (const double lowerFrom : lowers)
                for (const double rise : rises)
                    for (const double startGap : gaps)
                        for (const double endGap : gaps) {
                            const double x2 = x + days, lowerTo = lowerFrom + rise;
                            const double scale = eps * (std::fabs(x) + std::fabs(x2) + lowerFrom + 1);
                            const double y = lowerFrom + startGap * scale;
                            for (const double nudge : {-1.0, 0.0, 1.0}) {
                                const double slope =
                                    std::nextafter((lowerTo + endGap * scale - y) / days, nudge * INFINITY);
                                if (!ClearlyAbove(x, y, slope, lowerFrom, x2, lowerTo)) continue;
                                ++skipped;
                                EXPECT_FALSE(CrossesInside(x, y, slope, lowerFrom, x2, lowerTo))
                                    << x << " " << y << " " << slope << " " << lowerFrom << " " << x2 << " " << lowerTo;
                            }
                        }
    EXPECT_GT(skipped, 0);
}

// The skip is worth having only if an ordinary day takes it; where the line
// meets the limit, or nearly, or the figures are out of any season's range,
// the full sums decide.
TEST(Crossing, OnlyStretchesStandingClearAreSkipped) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double x, y, slope, lowerFrom, x2, lowerTo;
        bool skipped;
    } cases[] = {
        {"a dry day well above", 45000, 90, -6, 70, 45001, 70, true},
        {"rain part way through a day", 45000, 90, -6, 70, 45000.25, 70.5, true},
        {"rising limit, still above", 45000, 90, -6, 70, 45001, 83, true},
        {"meets the limit at the end", 45000, 78, -8, 70, 45001, 70, false},
        {"a hair above at the end", 45000, std::nextafter(78.0, 100.0), -8, 70, 45001, 70, false},
        {"below from the start", 45000, 60, 0, 70, 45001, 70, false},
        {"no stretch", 45000, 90, -6, 70, 45000, 70, false},
        {"a stretch too short to divide by", 0, 90, 0, 70, 1e-300, 70, false},
        {"figures past any season", 1e200, 90, -6, 70, 2e200, 70, false},
        {"a soil line too steep to meet in range", 0, 1e-60, 1e60, 0, 1e-55, 0, false},
        {"infinite water", 45000, inf, -6, 70, 45001, 70, false},
        {"no date", NAN, 90, -6, 70, 45001, 70, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClearlyAbove(c.x, c.y, c.slope, c.lowerFrom, c.x2, c.lowerTo), c.skipped);
        if (c.skipped) {
            EXPECT_FALSE(CrossesInside(c.x, c.y, c.slope, c.lowerFrom, c.x2, c.lowerTo));
        }
    }
}

// ClearlyAbove's own margin for a day, as it works it out.
double ExactMargin(double x, double slope, double lowerFrom, double x2, double lowerTo, double y) {
    const double days = x2 - x;
    const double lowerSlope = days == 1 ? lowerTo - lowerFrom : (lowerTo - lowerFrom) / days;
    const double magnitude = ((std::fabs(x) + std::fabs(x2)) + days) * (std::fabs(slope) + std::fabs(lowerSlope)) +
                             ((std::fabs(y) + std::fabs(lowerFrom)) + std::fabs(lowerTo));
    return 64 * std::numeric_limits<double>::epsilon() * magnitude;
}

// The cheap test stands in for the exact one only where the exact one
// clears the day too. The days that put it to the test are those whose
// every figure is at its stretch's bound, so that the exact test asks the
// most, and whose gaps to the limit lie about that margin: a stretch margin
// any smaller lets through a day the exact test holds back.
TEST(Crossing, AStretchsMarginClearsOnlyDaysTheExactTestClears) {
    const double starts[] = {0, 0.75, 45000, 45291.5, 1e6};
    const double steps[] = {1, 0.5, 1.0 / 3, 7};
    const double uses[] = {1, 8, 30};
    const double lowers[] = {0, 70, 123.456};
    const double rises[] = {0, 0.1, -0.1};
    const double edges[] = {0.5, 0.9, 0.99, 1, 1.01, 1.1, 2};
    int cleared = 0;
    for (const double start : starts)
        for (const double step : steps)
            for (const double use : uses)
                for (const double lower : lowers)
                    for (const double rise : rises) {
                        // The stretch's last day.
                        const double x = start + 9 * step, x2 = x + step;
                        const double lowerFrom = lower, lowerTo = lower + rise;
                        const double meets = lowerTo + use * (x2 - x);
                        const double margin = crossing::StretchMargin(std::fabs(x2), step, use, use, meets + 1,
                                                                      lower + std::fabs(rise), std::fabs(rise));
                        ASSERT_TRUE(std::isfinite(margin)) << start << " " << step << " " << use;
                        const double exact = ExactMargin(x, -use, lowerFrom, x2, lowerTo, meets);
                        for (const double edge : edges) {
                            const double y = meets + edge * exact;
                            if (!crossing::ClearBy(margin, y, -use, lowerFrom, x2 - x, lowerTo)) continue;
                            ++cleared;
                            EXPECT_TRUE(ClearlyAbove(x, y, -use, lowerFrom, x2, lowerTo))
                                << x << " " << y << " " << use << " " << lowerFrom << " " << x2 << " " << lowerTo;
                        }
                    }
    EXPECT_GT(cleared, 0);
}

// A stretch whose bounds leave one of the exact test's other questions
// open gets no margin (every day takes the exact test); an ordinary one's
// is a few millionths of a millimetre, so its days take the cheap one.
TEST(Crossing, AStretchWithoutSoundBoundsHasNoMargin) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* name;
        double dates, step, useLo, useHi, amount, lower, rise;
        bool bounded;
    } cases[] = {
        {"a season's stretch", 45400, 1, 2, 20, 150, 130, 1.5, true},
        {"a day too short for its dates", 1e12, 1e-4, 2, 20, 150, 130, 0, false},
        {"no day", 45400, 0, 2, 20, 150, 130, 0, false},
        {"a water use as steep as the limit", 45400, 1, 1, 20, 150, 130, 1, false},
        {"no water use", 45400, 1, 0, 20, 150, 130, 0, false},
        {"a band upside down", 45400, 1, 5, 4, 150, 130, 0, false},
        {"figures past any season", 45400, 1, 2, 20, 1e60, 130, 0, false},
        {"an infinite limit", 45400, 1, 2, 20, 150, inf, 0, false},
        {"no number", NAN, 1, 2, 20, 150, 130, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const double margin = crossing::StretchMargin(c.dates, c.step, c.useLo, c.useHi, c.amount, c.lower, c.rise);
        EXPECT_EQ(std::isfinite(margin), c.bounded) << margin;
        if (c.bounded) {
            EXPECT_LT(margin, 1e-7);
        }
    }
}

}  // namespace
}  // namespace terva::test

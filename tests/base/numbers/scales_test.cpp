/*
 * Checks the choice of round axis limits and steps, and a group of small numeric routines.
 * SetReasonableScale finds a step by doubling, then walks whole steps to a low end and from there
 * to a high end, tracing as it goes; the step is also kept for GetScaleDelta. Input it cannot
 * scale leaves the three results untouched and shows one box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/numbers/scales.h"
#include "support/test_program.h"

namespace terva {
namespace {

using test::ErrorOf;

// Compares the end of each line, so whatever stands before the message does not matter, while
// extra text after it does. The size test comes first because the unsigned subtraction would wrap
// on a shorter line.
bool Traced(test::TestProgram& program, const std::string& text) {
    for (const auto& line : program.Trace().lines) {
        if (line.size() >= text.size() && line.compare(line.size() - text.size(), text.size(), text) == 0) return true;
    }
    return false;
}

class TamsorScaleTest : public test::ProgramTest {};

// The step doubles until the range holds fewer steps than the number asked for. For 10 to 50 with
// 5, a step of 8 fits exactly 5 times, which is not fewer, so it becomes 16. The low end starts at
// 10 and goes one step back to -6; from there 10, 26, 42 and 58 follow, and 58 is the first to
// reach 50.
TEST_F(TamsorScaleTest, ReasonableScales) {
    struct Case {
        double min, max;
        int number;
        double step, low, high;
    } cases[] = {
        {0, 100, 4, 40, 0, 120},  {0, 100, 10, 20, 0, 100}, {0, 7.3, 5, 2, 0, 8},          {10, 50, 5, 16, -6, 58},
        {12.5, 47, 5, 8, 12, 52}, {-3.5, 2, 5, 2, -4, 2},   {0, 0.05, 5, 0.016, 0, 0.064}, {0, 0, 5, 0, 0, 0},
        {5, 5, 4, 0, 5, 5},       {100, 0, 4, 40, 60, 60},  // reversed: the range is absolute, the stepping starts at
                                                            // min
    };
    for (const auto& c : cases) {
        // No case expects -1 in any of the three, so a result that was not written is noticed.
        double high = -1, low = -1, step = -1;
        SetReasonableScale(c.min, c.max, c.number, high, low, step);
        EXPECT_NEAR(step, c.step, 1e-12) << c.min << ".." << c.max << "/" << c.number;
        EXPECT_NEAR(low, c.low, 1e-12) << c.min << ".." << c.max << "/" << c.number;
        EXPECT_NEAR(high, c.high, 1e-12) << c.min << ".." << c.max << "/" << c.number;
        // The step outlives the call as shared state: GetScaleDelta answers for the latest scale.
        EXPECT_EQ(GetScaleDelta(), step);
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

// Follows one run: 34.5 / 4 is about 8.6 steps, too many for 5, and 34.5 / 8 about 4.3, so the
// step is 8. The low end starts at 12, passes 12.5 at 20 and goes back to 12; the high end climbs
// from 12 to 52, the first value not below 47.
TEST_F(TamsorScaleTest, TraceLines) {
    program.TraceEverything();
    double high = 0, low = 0, step = 0;
    SetReasonableScale(12.5, 47, 5, high, low, step);
    const std::vector<std::string> expected = {
        "SetReasonableScale():Min=12.5:max=47:number=5:",  // a start line ends with the (empty) season context
        "range=34.5:PowerOfTen0:delta=1",
        "delta=2",
        "delta=4",
        "delta=8",
        "min=12",
        "increment:min=20",
        "back 1 step:min=12",
        "max=12",
        "increment:max=20",
        "increment:max=52",
        "final:Min=12:Max=52",
        "SetReasonableScale():Min=12:Max=52:delta=8:format=0",
    };
    for (const auto& text : expected) EXPECT_TRUE(Traced(program, text)) << text;
    // The total is part of the check, so an added or dropped trace line shows up even if the
    // expected ones are present.
    EXPECT_EQ(program.Trace().lines.size(), 16u);

    program.Trace().lines.clear();
    SetReasonableScale(0, 0.05, 5, high, low, step);
    EXPECT_TRUE(Traced(program, "ad_Min=0, so ld_ScaleMin=0"));
    // The number format gets as many decimals as the step needs: three for 0.016.
    EXPECT_TRUE(Traced(program, ":delta=0.016:format=0.000"));
}

TEST_F(TamsorScaleTest, BadInputIsReportedAndLeavesTheResults) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        double min, max;
        int number;
    } cases[] = {
        {0, 100, 0},
        {0, 100, -3},
        {0, 100, 40000},
        {-1e308, 1e308, 5},
        {nan, 1, 5},
        {0, inf, 5},
        {1e20, 1e20 + 16384, 32767},  // steps below the values' precision
    };
    int reports = 0;
    for (const auto& c : cases) {
        // Three different values show that none of the results is written on failure, nor swapped
        // with another.
        double high = 7, low = 8, step = 9;
        SetReasonableScale(c.min, c.max, c.number, high, low, step);
        EXPECT_EQ(high, 7);
        EXPECT_EQ(low, 8);
        EXPECT_EQ(step, 9);
        ++reports;
        // Boxes are not cleared between cases, so the expected count grows by one each time; that
        // also proves there is exactly one report per case.
        ASSERT_EQ(program.Messages().shown.size(), static_cast<std::size_t>(reports)) << c.min << " " << c.number;
        EXPECT_NE(program.Messages().shown.back().text.find("\r\nCalculateReasonableScale"), std::string::npos);
    }
}

// The step here is some 1e-10, so walking from 0 up to 0.5 would take billions of additions. The
// low end still has to lie below the minimum and within one and a half steps of it.
TEST_F(TamsorScaleTest, FarMinimumIsReachedWithoutEndlessStepping) {
    double high = 0, low = 0, step = 0;
    SetReasonableScale(0.5, 0.5 + 1e-9, 5, high, low, step);
    EXPECT_TRUE(program.Messages().shown.empty());
    EXPECT_GT(step, 0);
    EXPECT_LT(low, 0.5);
    EXPECT_GE(low, 0.5 - 1.5 * step);
    EXPECT_GE(high, 0.5 + 1e-9);
    // Bounds the work through its trace: a walk over the whole distance would leave far more
    // lines.
    EXPECT_LT(program.Trace().lines.size(), 1100u);

    // No range and a minimum that is not whole: the scale is the value.
    SetReasonableScale(2.5, 2.5, 5, high, low, step);
    EXPECT_EQ(step, 0);
    EXPECT_EQ(low, 2.5);
    EXPECT_EQ(high, 2.5);
}

TEST_F(TamsorScaleTest, SmallNumericRoutines) {
    double y = 0;
    // The arguments are x1, x, x2, y1, the result, y2. For x = 3 beyond the points (1, 10) and (2,
    // 20) the line is extended: 10 + 2 * 10 = 30.
    InterpolateLinear(1, 3, 2, 10, y, 20);
    EXPECT_DOUBLE_EQ(y, 30);
    InterpolateLinear(1, 1.5, 2, 10, y, 20);
    EXPECT_DOUBLE_EQ(y, 15);
    // Both points share x = 4, so there is no slope to use and the answer is the middle of 10 and
    // 20.
    InterpolateLinear(4, 9, 4, 10, y, 20);
    EXPECT_DOUBLE_EQ(y, 15);

    EXPECT_FALSE(IsReasonableValue(1e30));
    EXPECT_FALSE(IsReasonableValue(-1e30));
    EXPECT_TRUE(IsReasonableValue(-32000));
    // NaN compares false with everything, so a range test written the wrong way round would let it
    // through.
    EXPECT_FALSE(IsReasonableValue(std::numeric_limits<double>::quiet_NaN()));

    EXPECT_EQ(PositiveOr(3, 9), 3);
    // Zero does not count as positive and takes the fallback.
    EXPECT_EQ(PositiveOr(0, 9), 9);
    EXPECT_EQ(PositiveOr(-2, 9), 9);
    EXPECT_EQ(MinOfLong(-4, 2), -4);
    EXPECT_EQ(MaxOf(1.5, -2), 1.5);
    EXPECT_EQ(MinOf(1.5, -2), -2);

    const std::vector<double> values = {3, -7.5, 12};
    EXPECT_EQ(MaxOfArray(values), 12);
    EXPECT_EQ(MinOfArray(values), -7.5);
    const std::vector<double> tiny = {-2e10, -3e10};
    EXPECT_EQ(MaxOfArray(tiny), -1e10);  // the starting value wins
    const std::vector<double> huge = {2e10};
    // The search for the smallest value starts at 1e10, so an array lying wholly above that gives
    // 1e10 back.
    EXPECT_EQ(MinOfArray(huge), 1e10);
    // An empty array raises error 9 instead of returning the starting value.
    EXPECT_EQ(ErrorOf([] { MaxOfArray({}); }), 9);
    EXPECT_EQ(ErrorOf([] { MinOfArray({}); }), 9);

    std::int32_t target = 5;
    // The target is replaced just when the new value is larger, so repeated calls leave the
    // maximum in it.
    KeepLarger(3, target);
    EXPECT_EQ(target, 5);
    KeepLarger(8, target);
    EXPECT_EQ(target, 8);
}

}  // namespace
}  // namespace terva

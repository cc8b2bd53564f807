/*
 * Checks the linear maps of CScale, which take a value from an original range to an answer range
 * and back, for x and y separately. Two points fix each range, and the mapping exists once the
 * answer side has been set after the original side. The tests follow that order, then go through
 * the cases where no slope can be computed: a new scale, ranges of zero width and an overflow.
 */
#include "draw/canvas/scale.h"

#include <gtest/gtest.h>

#include "support/test_program.h"

namespace terva {
namespace {

class ScaleTest : public test::ProgramTest {};

TEST_F(ScaleTest, TwoPointMapsAndTheirInverses) {
    CScale s;
    s.SetOriginalScale(0, 0, 100, 100);
    s.SetAnswerScale(1000, 3000, 5000, 0, "gauge");
    EXPECT_EQ(s.GetName(), "gauge");
    struct Case {
        double value, answerX, answerY;
    } cases[] = {{0, 1000, 3000}, {50, 3000, 1500}, {100, 5000, 0}, {-10, 600, 3300}};
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(s.AnswerX(c.value), c.answerX) << c.value;
        EXPECT_DOUBLE_EQ(s.AnswerY(c.value), c.answerY) << c.value;
        EXPECT_DOUBLE_EQ(s.OriginalX(c.answerX), c.value) << c.value;
        EXPECT_DOUBLE_EQ(s.OriginalY(c.answerY), c.value) << c.value;
    }
    // Lengths towards the answer lose their sign: -10 x 40 gives 400. The way back keeps the sign
    // of the factor, so 300 / -30 gives -10 for y below.
    EXPECT_EQ(s.AnswerLengthX(-10), 400);
    EXPECT_EQ(s.OriginalLengthX(400), 10);
    EXPECT_EQ(s.YFactor(), -30);
    EXPECT_EQ(s.AnswerLengthY(10), 300);
    EXPECT_EQ(s.OriginalLengthY(300), -10);
}

TEST_F(ScaleTest, NewScaleAnswersZeroAndHandsInversesBack) {
    CScale s;
    EXPECT_EQ(s.AnswerX(123), 0);
    EXPECT_EQ(s.AnswerY(-4), 0);
    EXPECT_EQ(s.AnswerLengthX(7), 0);
    EXPECT_EQ(s.OriginalX(123), 123);
    EXPECT_EQ(s.OriginalLengthY(-8), -8);
    EXPECT_EQ(s.GetName(), "");
    s.SetOriginalScale(1, 2, 3, 4);
    EXPECT_EQ(s.ProblemY1(), 2);
    EXPECT_EQ(s.ProblemY2(), 4);
    // The source alone does not make a mapping.
    EXPECT_EQ(s.AnswerX(2), 0);
    s.SetAnswerScale(0, 0, 1, 1);
    EXPECT_EQ(s.GetName(), "none");
}

TEST_F(ScaleTest, ZeroRangesFallBack) {
    program.TraceEverything();
    CScale s;
    s.SetOriginalScale(5, 0, 5, 10);
    s.SetAnswerScale(100, 0, 200, 50, "flat");
    // With no width to divide by, x is handed through unchanged, while y still maps 0..10 onto
    // 0..50.
    EXPECT_EQ(s.AnswerX(42), 42);
    EXPECT_EQ(s.AnswerY(10), 50);
    EXPECT_TRUE(program.Traced("CScale:name=flat", "Assert:CalculateEquations():X2=X1:X1=5 :X2=5"));
    int asserts = 0;
    for (const std::string& line : program.Trace().lines) asserts += line.find("Assert:") != std::string::npos;
    EXPECT_EQ(asserts, 1);

    // A zero-width answer range maps everything onto one value.
    CScale flat;
    flat.SetOriginalScale(0, 0, 10, 10);
    flat.SetAnswerScale(7, 0, 7, 10);
    EXPECT_EQ(flat.AnswerX(3), 7);
    EXPECT_EQ(flat.OriginalX(123), 123);

    // Only y changes with the y setters; the source change waits for them.
    flat.SetOriginalScale(0, 0, 20, 20);
    // The old equations still hold here. After the next setter 0..20 maps onto 0..100, so 10
    // becomes 50.
    EXPECT_EQ(flat.AnswerY(10), 10);
    flat.SetAnswerYScale(0, 100);
    EXPECT_EQ(flat.AnswerY(10), 50);
    flat.SetOriginalYScale(0, 10);
    EXPECT_EQ(flat.AnswerY(10), 100);
}

TEST_F(ScaleTest, OverflowIsReportedAndKeepsTheOldEquations) {
    CScale s;
    // The slope would be 1e300 / 1e-300, far beyond the largest double.
    s.SetOriginalScale(0, 0, 1e-300, 1);
    s.SetAnswerScale(0, 0, 1e300, 2, "huge");
    EXPECT_TRUE(program.Shown("CScale:hugeCalculateEquations()"));
    EXPECT_EQ(s.AnswerX(1), 0);
}

}  // namespace
}  // namespace terva

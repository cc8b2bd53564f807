#include "predict/predict_array.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace terva::test {
namespace {

// The block pool keeps blocks by size: the array must ask it for the sizes
// the library's vector asked for, at each way of growing.
TEST(PredictArray, GrowsToTheRoomTheLibrarysVectorTakes) {
    PredictArray<double> ours;
    std::vector<double> theirs;
    enum Op { kResize, kPush, kEmplace, kReserve };
    struct Step {
        Op op;
        std::size_t n;
    } const steps[] = {{kEmplace, 0},  {kPush, 0},    {kPush, 0},     {kResize, 7}, {kResize, 9},  {kResize, 3},
                       {kReserve, 40}, {kResize, 41}, {kResize, 100}, {kPush, 0},   {kReserve, 5}, {kResize, 0}};
    for (const Step& s : steps) {
        switch (s.op) {
            case kResize:
                ours.resize(s.n);
                theirs.resize(s.n);
                break;
            case kPush:
                ours.push_back(1.5);
                theirs.push_back(1.5);
                break;
            case kEmplace:
                ours.emplace_back();
                theirs.emplace_back();
                break;
            case kReserve: ours.reserve(s.n); theirs.reserve(s.n);
        }
        ASSERT_EQ(ours.size(), theirs.size()) << s.op << " " << s.n;
        ASSERT_EQ(ours.capacity(), theirs.capacity()) << s.op << " " << s.n;
    }
    PredictArray<double> made(5);
    EXPECT_EQ(made.capacity(), 5u);
    for (double v : made) EXPECT_EQ(v, 0.0);
}

// Elements that own memory keep their values through growth, a copy is the
// copy's own, and a value taken from the array itself survives the growth
// it causes.
TEST(PredictArray, ElementsSurviveGrowthAndCopiesAreTheirOwn) {
    PredictArray<std::string> texts;
    for (int i = 0; i < 20; ++i) texts.push_back("a text long enough to live on the heap " + std::to_string(i));
    while (texts.size() < texts.capacity()) texts.push_back("filler");
    texts.push_back(texts[0]);
    EXPECT_EQ(texts[texts.size() - 1], texts[0]);
    PredictArray<std::string> copy = texts;
    copy[3] = "changed";
    EXPECT_EQ(texts[3], "a text long enough to live on the heap 3");
    EXPECT_EQ(copy.capacity(), texts.size());
    PredictArray<std::string> moved = std::move(copy);
    EXPECT_EQ(moved[3], "changed");
    EXPECT_TRUE(copy.empty());
    moved.resize(2);
    moved.resize(4);
    EXPECT_EQ(moved[1], "a text long enough to live on the heap 1");
    EXPECT_EQ(moved[3], "");
}

}  // namespace
}  // namespace terva::test

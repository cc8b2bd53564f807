#include "predict/rain_list.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "fake_prediction_inputs.h"

namespace terva::test {
namespace {

// The inputs' own walk, counting the questions it was asked.
class CountedRains : public FakePredictionInputs {
public:
    bool NextRain(double start, double end, double& date, double& amount, int& index) override {
        ++asked;
        return FakePredictionInputs::NextRain(start, end, date, amount, index);
    }
    int asked = 0;
};

// The day steps' questions, asked of the list and of the inputs side by side:
// a day at a time from the start, the start moving to each rain found.
void ExpectSameWalk(RainList& list, CountedRains& inputs, double from, double to) {
    int listIndex = 0, inputsIndex = 0;
    for (double day = from; day < to; day += 1) {
        double start = day;
        for (;;) {
            double listDate = -1, listAmount = -1, date = -1, amount = -1;
            const bool found = list.Next(inputs, start, day + 1, listDate, listAmount, listIndex);
            ASSERT_EQ(found, inputs.NextRain(start, day + 1, date, amount, inputsIndex)) << "window from " << start;
            ASSERT_EQ(listIndex, inputsIndex) << "window from " << start;
            if (!found) break;
            EXPECT_EQ(listDate, date);
            EXPECT_EQ(listAmount, amount);
            start = date;
        }
    }
}

TEST(RainList, AnswersTheDayStepsAsTheForecastWould) {
    struct Case {
        std::string name;
        std::vector<ScriptedRain> rains;
    };
    const std::vector<Case> cases = {
        {"none", {}},
        {"in date order", {{45001.5, 4}, {45003, 6}, {45003.75, 2}, {45010, 9}}},
        // A later event in the list dated before one handed out is never
        // handed out after it.
        {"out of date order", {{45006.5, 3}, {45002.5, 5}, {45004, 7}, {45001.25, 1}, {45009, 2}}},
        {"on one date", {{45002, 1}, {45002, 2}, {45002, 3}}},
        // The first in the list, not the earliest, of a day's rains.
        {"a day's two out of date order", {{45003.75, 2}, {45003.5, 6}, {45005.5, 1}}},
        // Found only by the later run, which starts earlier.
        {"between the two runs' starts", {{45000.1, 5}}},
        {"before the run and after it", {{44990, 8}, {45003.5, 4}, {45100, 6}}},
        {"on the day's bounds", {{45001, 2}, {45002, 3}, {45002.25, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountedRains inputs;
        inputs.rains = c.rains;
        RainList list;
        ASSERT_TRUE(list.Read(inputs, &inputs));
        EXPECT_TRUE(list.ReadFor(&inputs));
        ExpectSameWalk(list, inputs, 45000.25, 45012.25);
        // The next run starts over from an earlier day.
        ExpectSameWalk(list, inputs, 45000, 45012);
    }
}

TEST(RainList, MostDaysAskTheInputsNothing) {
    CountedRains inputs;
    inputs.rains = {{45002.5, 4}, {45001.5, 6}};
    RainList list;
    ASSERT_TRUE(list.Read(inputs, &inputs));
    inputs.asked = 0;
    int index = 0;
    double date = 0, amount = 0;
    for (double day = 45003; day < 45060; day += 1) EXPECT_FALSE(list.Next(inputs, day, day + 1, date, amount, index));
    EXPECT_EQ(inputs.asked, 0);
    // Where a day has rain, an index it did not hand out is the inputs' to
    // answer.
    index = 9;
    EXPECT_FALSE(list.Next(inputs, 45001, 45003, date, amount, index));
    EXPECT_EQ(inputs.asked, 1);
    index = 1;
    EXPECT_TRUE(list.Next(inputs, 45001, 45003, date, amount, index));
    EXPECT_EQ(inputs.asked, 1);
    EXPECT_EQ(date, 45001.5);
    EXPECT_EQ(index, 2);
}

// A window without a date finds nothing in the inputs' walk, nor in the list.
TEST(RainList, AWindowWithoutADateFindsWhatTheInputsFind) {
    CountedRains inputs;
    inputs.rains = {{45001.5, 4}, {45003, 6}};
    RainList list;
    ASSERT_TRUE(list.Read(inputs, &inputs));
    const double none = std::numeric_limits<double>::quiet_NaN();
    for (const auto& [start, end] : {std::pair{none, 45010.0}, std::pair{45000.0, none}, std::pair{none, none}}) {
        int listIndex = 0, inputsIndex = 0;
        double date = 0, amount = 0;
        EXPECT_EQ(list.Next(inputs, start, end, date, amount, listIndex),
                  inputs.NextRain(start, end, date, amount, inputsIndex));
        EXPECT_EQ(listIndex, inputsIndex);
    }
}

// A walk that does not move on would go round for ever: nothing is kept.
class StuckRains : public FakePredictionInputs {
public:
    bool NextRain(double, double, double& date, double& amount, int& index) override {
        date = 45001;
        amount = 3;
        index = 1;
        return true;
    }
};

TEST(RainList, AWalkThatDoesNotMoveOnIsNotKept) {
    StuckRains inputs;
    RainList list;
    EXPECT_FALSE(list.Read(inputs, &inputs));
    EXPECT_FALSE(list.ReadFor(&inputs));
}

// A walk handing out its own indexes, in turn after the one given.
class IndexedRains : public FakePredictionInputs {
public:
    explicit IndexedRains(std::vector<int> handed) : handed_(std::move(handed)) {}
    bool NextRain(double, double, double& date, double& amount, int& index) override {
        ++asked;
        std::size_t next = 0;
        if (index != 0) {
            while (next < handed_.size() && handed_[next] != index) ++next;
            ++next;
        }
        if (next >= handed_.size()) return false;
        date = 45001.5 + static_cast<double>(next);
        amount = 2;
        index = handed_[next];
        return true;
    }
    int asked = 0;

private:
    std::vector<int> handed_;
};

// Indexes need not rise to be new; one handed out again is found at once.
TEST(RainList, AWalkIsKeptWhileEveryIndexIsNew) {
    struct Case {
        std::vector<int> handed;
        bool kept;
        int asked;
    };
    const std::vector<Case> cases = {
        {{1, 2, 3}, true, 4},  {{3, 1, 2}, true, 4},  {{-4, -7, 5}, true, 4},
        {{2, 3, 2}, false, 3}, {{5, 1, 5}, false, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.handed));
        IndexedRains inputs(c.handed);
        RainList list;
        EXPECT_EQ(list.Read(inputs, &inputs), c.kept);
        EXPECT_EQ(inputs.asked, c.asked);
    }
}

}  // namespace
}  // namespace terva::test

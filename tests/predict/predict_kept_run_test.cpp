// A run again on the same object keeps the last run's results only where
// every answer the site gives is the same: whatever changed in between, the
// run leaves what a new object's first run on the site as it stands leaves,
// and it writes its results back each time.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "predict/predict_compare.h"
#include "predict/predict_fixture.h"

namespace terva::test {
namespace {

// Watered in cycles, with rain every 13 days.
void Script(FakePredictionInputs& site) { WateredInCycles(site, {0, 150, 10, 13}); }

// Every figure of every gain and step, and the texts they show.
void ExpectSame(const CPredict& a, const CPredict& b) {
    ExpectSameRecords(a, b);
    EXPECT_EQ(a.StressDate(), b.StressDate());
    EXPECT_EQ(a.RainTotalValue(), b.RainTotalValue());
    EXPECT_EQ(a.Notes(), b.Notes());
}

class KeptRun : public PredictTest {
protected:
    // As a user's trace: errors only, so a quiet run may be kept.
    KeptRun() { program.Trace().everything = false; }

    // A new object's first run on a copy of the site as it stands now.
    void ExpectAsANewObject() {
        FakePredictionInputs copy = site;
        FakePredictionOutputs out;
        CPredict fresh(&copy);
        fresh.SetOutputs(&out);
        fresh.StepDays = predict.StepDays;
        ASSERT_TRUE(fresh.DoPredictions());
        ExpectSame(predict, fresh);
        ASSERT_FALSE(out.records.empty());
        ASSERT_FALSE(written.records.empty());
        EXPECT_EQ(written.records.back(), out.records.back());
    }
};

// Each change between two runs: the second must not keep the first's results.
struct Change {
    const char* what;
    std::function<void(FakePredictionInputs&, CPredict&)> make;
};
const Change kChanges[] = {
    {"nothing", [](FakePredictionInputs&, CPredict&) {}},
    {"a reading's amount", [](FakePredictionInputs& s, CPredict&) { s.fields["CRNTAMT"] = 93; }},
    {"the reading's date", [](FakePredictionInputs& s, CPredict&) { s.fields["CRNTDATE"] = 45002; }},
    {"the lower limit's row", [](FakePredictionInputs& s, CPredict&) { s.extras[1] = 84; }},
    {"the crop factor's row", [](FakePredictionInputs& s, CPredict&) { s.extras[4] = 0.9; }},
    {"a rain added",
     [](FakePredictionInputs& s, CPredict&) {
         s.rains.push_back({45000 + 60.5, 20});
     }},
    {"the forecast rain's option", [](FakePredictionInputs& s, CPredict&) { s.options[59] = 0; }},
    {"the soil correction's factor", [](FakePredictionInputs& s, CPredict&) { s.ksFactor = 0.65; }},
    {"the crop made permanent", [](FakePredictionInputs& s, CPredict&) { s.cropType = 0; }},
    {"the season's end", [](FakePredictionInputs& s, CPredict&) { s.seasonEnd = 45000 + 120; }},
    {"too little to deliver", [](FakePredictionInputs& s, CPredict&) { s.checkDeliveredBelow = 1000; }},
    {"the day's length", [](FakePredictionInputs&, CPredict& p) { p.StepDays = 2; }},
    {"a gain's amount set by hand", [](FakePredictionInputs&, CPredict& p) { p.SetGainDeliverAmount(1, 12); }},
    {"a gain's figure changed in place",
     [](FakePredictionInputs&, CPredict& p) { p.MutableRecord(1).Gains.at(2).EffectiveAmount = 1; }},
};

TEST_F(KeptRun, ARunAgainLeavesWhatANewObjectLeavesWhateverChanged) {
    for (const Change& change : kChanges) {
        SCOPED_TRACE(change.what);
        Script(site);
        predict.StepDays = 1;
        ASSERT_TRUE(predict.DoPredictions());
        ASSERT_TRUE(predict.DoPredictions());
        change.make(site, predict);
        ASSERT_TRUE(predict.DoPredictions());
        ExpectAsANewObject();
        // And once more on what it just worked out.
        ASSERT_TRUE(predict.DoPredictions());
        ExpectAsANewObject();
    }
}

// A run again still asks every question, writes included, and writes its
// results back: the site ends as a run's writes leave it.
TEST_F(KeptRun, ARunAgainWritesBackAsTheRunBeforeIt) {
    Script(site);
    site.fields["FACTOR2"] = 0;
    site.options[SiteOptScheduleDateManual] = 1;
    // The first run writes Factor 2 as 1 and clears the manual marks; the
    // second reads them so.
    ASSERT_TRUE(predict.DoPredictions());
    EXPECT_EQ(site.fields["FACTOR2"], 1);
    std::vector<std::vector<std::tuple<int, int>>> options;
    std::vector<std::vector<std::tuple<std::string, double>>> saved;
    for (int run = 0; run < 3; ++run) {
        site.optionsSet.clear();
        site.saved.clear();
        ASSERT_TRUE(predict.DoPredictions());
        options.push_back(site.optionsSet);
        saved.push_back(site.saved);
    }
    EXPECT_FALSE(options[0].empty());
    EXPECT_EQ(options[1], options[0]);
    EXPECT_EQ(options[2], options[0]);
    EXPECT_EQ(saved[1], saved[0]);
    EXPECT_EQ(saved[2], saved[0]);
    ASSERT_EQ(written.records.size(), 4U);
    EXPECT_EQ(written.records[3], written.records[1]);
    ExpectAsANewObject();
}

// A run with trace lines to write works them out: the lines are the run's.
TEST_F(KeptRun, ARunTracedAfterAQuietOneWritesItsLines) {
    Script(site);
    ASSERT_TRUE(predict.DoPredictions());
    ASSERT_TRUE(predict.DoPredictions());
    program.Trace().lines.clear();
    program.TraceEverything();
    ASSERT_TRUE(predict.DoPredictions());
    const std::vector<std::string> first = program.Trace().lines;
    bool stepped = false;
    for (const std::string& line : first) stepped = stepped || line.find("AddGain(") != std::string::npos;
    EXPECT_TRUE(stepped);
    program.Trace().lines.clear();
    ASSERT_TRUE(predict.DoPredictions());
    EXPECT_EQ(program.Trace().lines.size(), first.size());
    ExpectAsANewObject();
}

// The same inputs object over another site (the program's inputs answer for
// the current site) is asked afresh.
TEST_F(KeptRun, AnotherSiteBehindTheSameInputsIsWorkedOut) {
    Script(site);
    ASSERT_TRUE(predict.DoPredictions());
    site.rid = 8;
    site.fields["CRNTAMT"] = 120;
    ASSERT_TRUE(predict.DoPredictions());
    EXPECT_EQ(predict.SiteID(), 8);
    ExpectAsANewObject();
}

}  // namespace
}  // namespace terva::test

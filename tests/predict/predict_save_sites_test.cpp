/*
 * Checks what a successful DoPredictions saves: one record of site fields in the written outputs,
 * and variables in the evaluator's dictionary. The tests compare these with the figures held in
 * predict, where record 0 supplies the probe's fields and record 3 the schedule's. Manual values,
 * a prediction without irrigation, a missing rain forecast and plotted associated data each change
 * what is saved, and each has its test.
 */
#include <algorithm>
#include <map>
#include <string>

#include "base/vb/variant.h"
#include "base/vb/vb_format.h"
#include "formulas/evaluate.h"
#include "predict/predict_fixture.h"
#include "runtime/units/value_formats.h"

namespace terva::test {
namespace {

// A site whose weather location has no rain forecast.
class NoRainForecast : public FakePredictionInputs {
public:
    // Type 0 alone fails, so the other forecasts of the run stay usable.
    bool InitialiseForecast(long, int type, double, double) override { return type != 0; }
};

class SaveToSitesTest : public PredictTest {
protected:
    // The single record written, by field name.
    std::map<std::string, double> Written() {
        EXPECT_EQ(written.records.size(), 1u);
        // back() on an empty vector is undefined, so a missing record gives an empty map. Reading
        // a missing name from the map with [] gives 0 and adds the name, so size() and count()
        // must be asked before such reads.
        if (written.records.empty()) return {};
        return {written.records.back().begin(), written.records.back().end()};
    }
    // Dictionary entries, read whatever scope the evaluator is in.
    static int Entry(const std::string& name) {
        // Entries are numbered from 1, which leaves 0 free to mean not found.
        CEvaluate& vq = VQ();
        for (int i = 1; i <= vq.VariablesCount(); ++i)
            if (vq.VariableName(i) == name) return i;
        return 0;
    }
    static std::string VariableFormat(const std::string& name) {
        const int i = Entry(name);
        return i ? VQ().VariableFormat(i) : "<none>";
    }
    static std::string Text(const std::string& name) {
        const int i = Entry(name);
        return i ? VQ().VariableValue(i) : "<none>";
    }
    static double Number(const std::string& name) { return std::stod(Text(name)); }
};

TEST_F(SaveToSitesTest, FirstIrrigationsLimitsAndScheduleFigures) {
    // Tracing must be on before the run, as the trace line with the field count is checked at the
    // end.
    program.TraceEverything();
    site.extras[1] = 82;
    site.fields["PROBEDWU"] = 8;
    ASSERT_TRUE(predict.DoPredictions());
    const PredictRecord& schedule = predict.Record(3);
    ASSERT_GT(schedule.FirstIrrigation, 0);
    const PredictGain& first = Gain(3, schedule.FirstIrrigation);
    const PredictGain& probe = Gain(0, predict.Record(0).FirstIrrigation);

    auto fields = Written();
    EXPECT_EQ(fields.size(), 13u);
    EXPECT_DOUBLE_EQ(fields["PPIAMT"], probe.EffectiveAmount);
    EXPECT_DOUBLE_EQ(fields["PPIDATE"], probe.PredictDate);
    EXPECT_DOUBLE_EQ(fields["UPPERAMT"], 120);
    EXPECT_DOUBLE_EQ(fields["LOWERAMT"], 82);
    EXPECT_DOUBLE_EQ(Number("StressDate"), predict.StressDate());
    // The schedule keeps the delivered amount, the comparisons the effective one.
    EXPECT_DOUBLE_EQ(fields["ScheduleAmt"], first.DeliverAmount);
    EXPECT_DOUBLE_EQ(fields["ScheduleDate"], first.PredictDate);
    EXPECT_DOUBLE_EQ(fields["ScheduleDWU"], predict.PredictedValue(3, "DWU"));
    EXPECT_DOUBLE_EQ(fields["SUPPERAMT"], first.UpperLimit);
    EXPECT_DOUBLE_EQ(fields["SLOWERAMT"], first.LowerLimit);
    // The effective amount is handed over apart from the record, whose ScheduleAmt holds the
    // delivered one.
    EXPECT_DOUBLE_EQ(written.effectiveAmount, first.EffectiveAmount);
    EXPECT_EQ(written.keydataCopies, 1);
    EXPECT_TRUE(program.Traced("CPredict", "/SaveToSites():FieldCount=13"));
}

TEST_F(SaveToSitesTest, ManualScheduleValuesStayWithTheSite) {
    struct Case {
        int amountManual, dateManual;
        std::size_t count;
        bool amountWritten, dateWritten;
    };
    // Run after run on one object: a field written by the run before is not
    // written again once it is manual.
    const Case cases[] = {
        {0, 0, 13, true, true}, {1, 1, 11, false, false}, {1, 0, 12, false, true}, {0, 0, 13, true, true}};
    // Each manual flag takes one field from the 13: both leave 11, one leaves 12. The last case
    // shows that the fields come back once the flags are off.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.amountManual << c.dateManual);
        // Written() expects a single record, so that of the case before has to go.
        written.records.clear();
        site.options[52] = c.amountManual;
        site.options[51] = c.dateManual;
        // A schedule date still ahead keeps the manual flags.
        site.fields["SCHEDULEDATE"] = kStart + 5;
        site.fields["SCHEDULEAMT"] = 33;
        ASSERT_TRUE(predict.DoPredictions());
        auto fields = Written();
        EXPECT_EQ(fields.size(), c.count);
        EXPECT_EQ(fields.count("ScheduleAmt") == 1, c.amountWritten);
        EXPECT_EQ(fields.count("ScheduleDate") == 1, c.dateWritten);
        EXPECT_EQ(site.options[52], c.amountManual);
        EXPECT_EQ(site.options[51], c.dateManual);
    }
}

TEST_F(SaveToSitesTest, APredictionWithoutIrrigationWritesTheCurrentState) {
    // Two days to the season end, far above the lower limit.
    site.seasonEnd = kStart + 2;
    site.extras[1] = 10;
    ASSERT_TRUE(predict.DoPredictions());
    // FirstIrrigation 0 means there is none; the fields then get amount 0 and the current date.
    ASSERT_EQ(predict.Record(0).FirstIrrigation, 0);
    auto fields = Written();
    EXPECT_DOUBLE_EQ(fields["PPIAMT"], 0);
    EXPECT_DOUBLE_EQ(fields["PPIDATE"], kStart);
    EXPECT_DOUBLE_EQ(fields["ScheduleDate"], kStart);
    EXPECT_DOUBLE_EQ(fields["ScheduleDWU"], 0);
    // The soil would meet the lower limit only after the season's end.
    EXPECT_DOUBLE_EQ(predict.StressDate(), -99);
    // The variable holds the same -99 as StressDate() and keeps its date format, so a reader of it
    // has to know that value.
    EXPECT_DOUBLE_EQ(Number("StressDate"), -99);
    EXPECT_EQ(VariableFormat("StressDate"), "d mmm yyyy");
}

TEST_F(SaveToSitesTest, FormulaVariablesOfTheSchedulePrediction) {
    site.options[59] = 1;
    site.rains = {{kStart + 2.5, 12}};
    site.extras[1] = 82;
    ASSERT_TRUE(predict.DoPredictions());
    ASSERT_GT(predict.RainTotalValue(), 0);
    const double dwu = predict.PredictedValue(3, "DWU");
    // Water use and rain are stored twice: as a number with the name of its format, and under a
    // name ending in _T as text ready to show.
    EXPECT_DOUBLE_EQ(Number("PredictedDWU"), dwu);
    EXPECT_EQ(VariableFormat("PredictedDWU"), "DWU");
    EXPECT_EQ(Text("PredictedDWU_T"), MyFormatN(Variant(dwu), "", 10, true));
    EXPECT_EQ(Text("PredictedKc_T"), Format(predict.PredictedValue(3, "KC"), "0.00"));
    EXPECT_DOUBLE_EQ(Number("PredictedRain"), predict.RainTotalValue());
    EXPECT_EQ(VariableFormat("PredictedRain"), "AMT");
    EXPECT_EQ(Text("PredictedRain_T"), MyFormatN(Variant(predict.RainTotalValue()), "", 11, true));
}

TEST_F(SaveToSitesTest, WithoutARainForecastTheRainTextIsADash) {
    NoRainForecast dry;
    dry.options[59] = 1;
    dry.rains = {{kStart + 2.5, 12}};
    CPredict p(&dry);
    p.SetOutputs(&written);
    ASSERT_TRUE(p.DoPredictions());
    EXPECT_FALSE(p.ForecastRainReady);
    EXPECT_EQ(Text("PredictedRain_T"), "-");
    // The number still holds the rain total although the text is a dash, so the two variables can
    // disagree when the forecast is not ready.
    EXPECT_DOUBLE_EQ(Number("PredictedRain"), p.RainTotalValue());
}

TEST_F(SaveToSitesTest, NothingWrittenWhileAssociatedDataArePlotted) {
    site.plottingAssociated = true;
    ASSERT_TRUE(predict.DoPredictions());
    // The run itself succeeds; the record and the key data copy are what it leaves out.
    EXPECT_TRUE(written.records.empty());
    EXPECT_EQ(written.keydataCopies, 0);
}

}  // namespace
}  // namespace terva::test

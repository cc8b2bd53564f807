/*
 * Checks the getters that describe one step of a gain, as values, as texts with units and as the
 * joined StepInfo line. Each test fills steps of gain 1 of prediction 0 by hand through Step() and
 * then asks predict by gain and step number, so no prediction is run. Step 0 is the starting
 * state, and numbers outside the gain must give empty answers.
 */
#include <gtest/gtest.h>

#include <string>

#include "predict/gain_fixture.h"
#include "runtime/units/units.h"

namespace terva::test {

namespace {

class StepInfoTest : public GainTest {
protected:
    StepInfoTest() {
        SetUnitLabel(10, "mm/day");
        SetUnitLabel(11, "mm");
        // Prediction 0 gets its gain 1 here; the tests use gain 2 as one that does not exist.
        Lay(0, {2});
    }
    // Steps 0 to last of gain 1, with one spare record after them.
    PredictStep& Step(int s, int last = 1) {
        // LastStep is set anew by each call, so a test with another length must pass last every
        // time. The table never shrinks, and a call with a larger last may move the steps and
        // leave earlier references dangling. With last 1 there are at least records 0 to 2, the
        // last being the spare one.
        PredictGain& g = G(0, 1);
        if (static_cast<int>(g.Steps.size()) < last + 2) g.Steps.resize(static_cast<std::size_t>(last + 2));
        g.LastStep = last;
        return g.Steps.at(static_cast<std::size_t>(s));
    }
};

}  // namespace

TEST_F(StepInfoTest, StepValues) {
    Step(0).Date = 30.0;
    Step(0).Amount = 55;
    PredictStep& s = Step(1);
    s.Date = 31.0;
    s.Amount = 0.1;
    s.DWU = 4.5;
    s.CropFactor = 0.756;
    s.Ks = 0.5;
    EXPECT_EQ(predict.StepCount(1), 1);
    EXPECT_DOUBLE_EQ(predict.StepDate(1, 1), 31.0);
    // The amount comes back as a float, so it is compared with 0.1f and not with 0.1.
    EXPECT_EQ(predict.StepAmount(1, 1), 0.1f);
    EXPECT_DOUBLE_EQ(predict.StepDwu(1, 1), 4.5);
    EXPECT_DOUBLE_EQ(predict.StepCropFactor(1, 1), 0.756);
    EXPECT_EQ(predict.StepCropFactorText(1, 1), "0.76");
    EXPECT_EQ(predict.StepKsoilText(1, 1), "0.50");
    EXPECT_EQ(predict.StepAmountText(1, 0, true), "55 mm");
    EXPECT_EQ(predict.StepAmountText(1, 0, false), "55");
    for (int which : {0, 1, 7}) EXPECT_EQ(predict.StepDwuText(1, 1, true, which), "4.5 mm/day");
    EXPECT_EQ(predict.StepDwuText(1, 1, false, 0), "4.5");
}

TEST_F(StepInfoTest, MiddleOfAStep) {
    Step(0).Date = 30.0;
    Step(0).Amount = 55;
    Step(1).Date = 31.0;
    Step(1).Amount = 51;
    // Halfway between a step and the one before it: (30 + 31) / 2 and (55 + 51) / 2. Step 0 has
    // none before it, so its middle is Empty.
    EXPECT_DOUBLE_EQ(predict.StepMiddleDate(1, 1).Number(), 30.5);
    EXPECT_DOUBLE_EQ(predict.StepMiddleValue(1, 1).Number(), 53);
    EXPECT_TRUE(predict.StepMiddleDate(1, 0).IsEmpty());
    EXPECT_TRUE(predict.StepMiddleValue(1, 0).IsEmpty());
    EXPECT_TRUE(predict.StepMiddleDate(1, -1).IsEmpty());
}

TEST_F(StepInfoTest, StepsOutsideTheGainAnswerNothing) {
    Step(0).Amount = 55;
    // A spare record left from a longer run.
    Step(2, 1).Amount = 70;
    Step(2, 1).Date = 33;
    struct Case {
        int gain, step;
    };
    // Gain 1 ends at step 1, so step 2 must answer nothing although its spare record holds values.
    for (const Case c : {Case{1, 2}, Case{1, 50}, Case{1, -1}, Case{2, 0}, Case{-1, 0}}) {
        SCOPED_TRACE(testing::Message() << c.gain << "/" << c.step);
        EXPECT_EQ(predict.StepAmount(c.gain, c.step), 0.0f);
        EXPECT_EQ(predict.StepDate(c.gain, c.step), 0);
        EXPECT_EQ(predict.StepAmountText(c.gain, c.step, true), "");
        EXPECT_EQ(predict.StepInfo(c.gain, c.step, 0), "");
        EXPECT_TRUE(predict.StepMiddleValue(c.gain, c.step).IsEmpty());
    }
    EXPECT_EQ(predict.StepCount(2), 0);
    EXPECT_EQ(predict.StepCount(-1), 0);
}

TEST_F(StepInfoTest, InfoWithoutCropFactor) {
    PredictStep& s = Step(0, 0);
    s.Amount = 80;
    s.Date = 45000.25;
    s.DWU = 3;
    struct Case {
        std::string source, info;
    };
    // Of these sources ProbeDWU is the one not named in brackets. The .25 in the date is a quarter
    // of a day, 06:00.
    const Case cases[] = {
        {"ProbeDWU", "80 mm on 15 Mar 2023 06:00: DWU=3 mm/day"},
        {"K12.DWU", "80 mm on 15 Mar 2023 06:00: DWU=3 mm/day [K12.DWU]"},
        {"ET*0.8", "80 mm on 15 Mar 2023 06:00: DWU=3 mm/day [ET*0.8]"},
    };
    for (const Case& c : cases) {
        predict.MutableRecord(0).DWUSource = c.source;
        EXPECT_EQ(predict.StepInfo(1, 0, 0), c.info);
    }
}

TEST_F(StepInfoTest, InfoWithCropFactorSoilCorrectionPumpAndNote) {
    predict.Drip = true;
    predict.RDIFactor = "RDI";
    predict.KSoilFile = "loam.ks";
    predict.MutableRecord(0).DWUSource = "SCHED";
    PredictStep& s = Step(0, 0);
    s.Amount = 80;
    s.Date = 45000.25;
    s.UseCropFactor = true;
    s.ET = 5;
    s.ETSource = "Station";
    s.CropFactor = 0.8;
    s.UseKs = true;
    s.Ks = 0.5;
    s.DWU = 2;
    s.Pump = 1.5;
    s.Drainage = 0.25;
    s.Note = "Over full";

    // Style 2 leaves out the amount and date and joins the parts with |; style 1 starts with them
    // and puts the parts on separate lines. The figures agree with one another: 5 x 0.8 x 0.5 is
    // the water use of 2.
    EXPECT_EQ(predict.StepInfo(1, 0, 2),
              "ET=5 mm/day [Station] [SCHED]|Kc=0.80 [RDI]|Ks=0.50 [loam.ks]|..so CDWU=2 mm/day [ET*Kc*Ks]"
              "|Pump=1.5 mm/day|Drainage= 0.25 mm/day [loam.ks]|Over full");
    EXPECT_EQ(predict.StepInfo(1, 0, 1).rfind("80 mm on 15 Mar 2023 06:00\r\nET=5 mm/day [Station] [SCHED]\r\nKc=", 0),
              0u);

    // Style 2 without a crop factor starts with the soil correction.
    s.UseCropFactor = false;
    s.Note.clear();
    // Pump still holds 1.5, yet no Pump part is expected after these changes.
    predict.Drip = false;
    EXPECT_EQ(predict.StepInfo(1, 0, 2), "Ks=0.50 [loam.ks]|DWU=2 mm/day|Drainage= 0.25 mm/day [loam.ks]");
}

}  // namespace terva::test

// The sample week of the Update Options window: the effective-gain
// calculator, the passes of the model, the picture on a recording device and
// dragging its elements.
#include "readings/update_demo.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "draw/recording_device.h"
#include "readings/update_settings.h"
#include "runtime/units/units.h"
#include "support/test_program.h"

namespace terva {
namespace {

// The tests share one model, one settings object and one 400 x 300 surface, and each test gets
// them fresh. Values put into settings after construction reach the model, because the tests
// change them through this same object before they call Calculate.
class UpdateDemoTest : public test::ProgramTest {
protected:
    UpdateDemoTest() : demo(settings) {
        // Collects every status text in order, so a test can check both the first message and the
        // one left standing at the end.
        demo.status = [this](std::string_view text) { statuses.emplace_back(text); };
        // The display units, as the program's start reads them.
        InitialiseUnits();
        demo.SetDemoValues();
    }
    // Draws on a picture of 400 x 300 pixels; the drawing's log.
    std::string Draw() {
        // Without the clearing, a label from an earlier drawing would still be found, and the
        // checks that a label is absent would fail.
        surface.Recorder().ClearLog();
        demo.PlotDemo(surface.Dev(), 400, 300);
        return surface.Recorder().Text();
    }
    // The effective amount at the start of each pass, from the trace.
    bool PassStartedWith(int pass, const std::string& effective) {
        // The amount is matched as text, so it needs the six decimals of the trace, as in
        // "34.500000". Tracing must be switched on before the calculation runs.
        return program.Traced("FUpdate", "li_Iterate=" + std::to_string(pass) + " :effective=" + effective);
    }

    // Must stay declared before demo: members are built in declaration order, and demo is
    // constructed from it.
    CUpdateSettings settings;
    UpdateDemo demo;
    draw::RecordingSurface surface{"Pic_Demo", 400, 300};
    std::vector<std::string> statuses;
};

// One run of the calculator. The effective field is the value typed beforehand, expected and look
// are what the calculation leaves, and moved is its return value: 1 when the gain shifted enough
// to call for another pass. A shift of 0.5 (34.5 to 35) still gives 0, while 0.6 (10.6 to 10)
// gives 1.
struct GainCase {
    const char* name;
    int method;
    bool chop;
    bool keepPositive;
    float delivered;
    float effective;
    float expected;
    int moved;
    int look;
};

TEST_F(UpdateDemoTest, EffectiveGainByMethodChopAndSign) {
    const GainCase cases[] = {
        {"delivered copied, small move", 1, false, true, 10, 10.4f, 10, 0, LookCalculated},
        {"delivered copied, large move", 1, false, true, 10, 10.6f, 10, 1, LookCalculated},
        {"none keeps a typed negative at 0", 0, false, true, 10, -5, 0, 1, LookCalculated},
        {"none lets a negative pass when allowed", 0, false, false, 10, -5, -5, 0, LookUserEntry},
        {"one below Full is not chopped", 0, true, true, 10, 34, 34, 0, LookUserEntry},
        {"less than one below Full fills to Full", 0, true, true, 10, 34.5f, 35, 0, LookCalculated},
    };
    for (const GainCase& c : cases) {
        SCOPED_TRACE(c.name);
        settings.SetEffectiveMethod(0, static_cast<std::int16_t>(c.method));
        settings.SetChopToFull(c.chop ? 1 : 0);
        settings.SetKeepPositive(c.keepPositive ? 1 : 0);
        demo.SetGainType(DemoRain);
        demo.SetDemoValues();
        // With Full at 270 this leaves room for 35. A gain of 34 reaches 269, exactly one below
        // Full, and stays; 34.5 reaches 269.5 and is raised to 35.
        demo.SetAmount(2, 235);
        demo.SetDeliveredGain(c.delivered);
        // Typing marks the gain as a user entry. The mark survives only where the calculation
        // leaves the value alone, which the look column checks.
        demo.TypeEffectiveGain(c.effective);
        EXPECT_EQ(demo.CalculateEffectiveGains(), c.moved);
        EXPECT_FLOAT_EQ(demo.EffectiveGain(), c.expected);
        EXPECT_EQ(demo.EffectiveLook(), c.look);
    }
}

TEST_F(UpdateDemoTest, UseDWUBalancesTheWeekWithTheEstimate) {
    settings.SetEffectiveMethod(1, 3);
    settings.SetEffectiveDWU(0, 1);
    // Chopping is off so that the balance comes through uncut.
    settings.SetChopToFull(0);
    demo.SetGainType(DemoCyclic);
    demo.SetEstimatedDWU(6);
    demo.SetAmount(1, 240);
    demo.SetDay(1, 3);
    demo.SetAmount(8, 236);
    demo.SetDay(8, 10);
    // The level fell by 4 although 42 was used, so 38 must have come in.
    demo.CalculateEffectiveGains();
    // (236 - 240) + 7 days x 6.
    EXPECT_FLOAT_EQ(demo.EffectiveGain(), 38);
    EXPECT_EQ(demo.EffectiveLook(), LookCalculated);
}

// Source 0 takes the probe value unless it is negative, source 3 takes it only inside a range
// whose upper end 10 is included, and source 1 takes the estimate even when the probe value is
// usable.
TEST_F(UpdateDemoTest, DWUBySource) {
    struct Case {
        int source;
        float probe;
        std::optional<double> estimate;
        float expected;
    };
    const Case cases[] = {
        {0, -0.2f, 5, 5},          // a negative probe value falls back to the estimate
        {0, 4, 5, 4},              //
        {3, 10, 5, 10},            // on the maximum counts as inside
        {3, 10.1f, 5, 5},          //
        {3, 0.4f, 5, 5},           //
        {1, 4, 5, 5},              //
        {2, 4, 5, 0},              // no such source
        {0, -1, std::nullopt, 0},  // an empty estimate reads 0
        {3, 12, std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.source) + " " + std::to_string(c.probe));
        demo.SetDWU(1, c.probe);
        demo.SetEstimatedDWU(c.estimate);
        EXPECT_FLOAT_EQ(demo.DWUToUse(c.source), c.expected);
    }
}

TEST_F(UpdateDemoTest, StartingWeekSettlesInOnePass) {
    demo.Calculate();
    EXPECT_FLOAT_EQ(demo.DWU(2), 3);  // (246 - 235 + 10) / 7
    // Three and a half days at 3 a day take the level from 246 to 235.5 at day 11.5; the gain of
    // 10 then lifts it to 245.5.
    EXPECT_FLOAT_EQ(demo.Amount(2), 235.5f);
    EXPECT_FLOAT_EQ(demo.Amount(3), 245.5f);
    EXPECT_EQ(demo.Passes(), 1);
    ASSERT_FALSE(statuses.empty());
    EXPECT_EQ(statuses.front(), "Calculate...");
    EXPECT_EQ(statuses.back(), "");
}

// The gain sets the daily use, the use sets the level before the gain, and that level limits the
// next gain, one pass late. A gain of 10 gives level 235.5 and room 34.5; a gain of 100 gives use
// 111 / 7, level 190.5 and room 79.5. So the gains swing around a middle value, still too far
// apart to settle when the passes run out.
TEST_F(UpdateDemoTest, ChoppingAgainstTheProbeDWUSwingsUntilTheLimitOfPasses) {
    program.TraceEverything();
    settings.SetEffectiveMethod(0, 1);
    demo.SetDeliveredGain(100);
    demo.Calculate();
    EXPECT_TRUE(PassStartedWith(2, "100.000000"));
    EXPECT_TRUE(PassStartedWith(3, "34.500000"));
    EXPECT_TRUE(PassStartedWith(4, "79.500000"));
    EXPECT_EQ(demo.Passes(), 11);
    EXPECT_EQ(demo.Closing(), "Iterations = 11");
    EXPECT_EQ(statuses.back(), "Iterations = 11");
}

// The same swing, but 40 soon fits: the gain goes 10, 40, 34.5, 40, and the fourth pass leaves it
// at 40. The room by then is 49.5 or 46.75, so nothing is chopped any more.
TEST_F(UpdateDemoTest, ASmallerGainSettlesAndClearsTheStatus) {
    settings.SetEffectiveMethod(0, 1);
    demo.SetDeliveredGain(40);
    demo.Calculate();
    EXPECT_EQ(demo.Passes(), 4);
    EXPECT_FLOAT_EQ(demo.EffectiveGain(), 40);
    EXPECT_EQ(statuses.back(), "");
}

TEST_F(UpdateDemoTest, FloodFillsFromStressToFull) {
    settings.SetIrrigDWU(0);
    demo.SetGainType(DemoFlood);
    demo.SetDemoValues();
    EXPECT_FLOAT_EQ(demo.Amount(1), 229);
    demo.Calculate();
    // Stress at 210 is 19 below the starting 229, which at 30 / 7 a day takes about 4.43 days, so
    // the flood falls at about day 12.43.
    EXPECT_NEAR(demo.Day(2), 8 + 19 / (30.0 / 7), 1e-4);
    EXPECT_FLOAT_EQ(demo.Amount(2), 210);
    EXPECT_FLOAT_EQ(demo.Amount(3), 270);
    EXPECT_FLOAT_EQ(demo.EffectiveGain(), 60);
    // For a flood the delivered gain is a result and not an input, hence its calculated look.
    EXPECT_FLOAT_EQ(demo.DeliveredGain(), 66);
    EXPECT_EQ(demo.DeliveredLook(), LookCalculated);
}

TEST_F(UpdateDemoTest, EveryGainTypeAndMethodDraws) {
    // Relies on the gain types being consecutive numbers from DemoRain to DemoFlood; a type
    // numbered outside them would not be drawn here.
    for (int type = DemoRain; type <= DemoFlood; ++type) {
        for (int method = 0; method <= 2; ++method) {
            SCOPED_TRACE(std::to_string(type) + "/" + std::to_string(method));
            settings.SetPDWUMethod(static_cast<std::int16_t>(method));
            demo.SetGainType(type);
            demo.SetDemoValues();
            demo.Calculate();
            const std::string log = Draw();
            EXPECT_NE(log.find("\"Full=270"), std::string::npos);
            EXPECT_NE(log.find("\"Stress=210"), std::string::npos);
            // The readings' handles, orange.
            EXPECT_NE(log.find("brush=solid/FF8000"), std::string::npos);
            EXPECT_EQ(log.find("\"Rain\"") != std::string::npos, type == DemoRain);
            EXPECT_EQ(log.find("\"Flood\"") != std::string::npos, type == DemoFlood);
        }
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(UpdateDemoTest, PressesTakeHoldByDistance) {
    demo.Calculate();
    Draw();
    // The current reading: day 15, 235.
    EXPECT_EQ(demo.HitTestDemo(15.4, 231.1), 8);
    EXPECT_EQ(demo.HitTestDemo(15.5, 235), DragNone);
    // The first reading lies left of the picture, but its place still answers.
    EXPECT_LT(1.0, demo.ScaleLeft());
    // The top of the delivered bar: 235.5 + 10.
    EXPECT_EQ(demo.HitTestDemo(11.5, 245), DragDeliveredTop);
    EXPECT_EQ(demo.HitTestDemo(10, 268), DragFull);
    EXPECT_EQ(demo.HitTestDemo(10, 212), DragStress);
    demo.SetGainType(DemoFlood);
    demo.SetDemoValues();
    demo.Calculate();
    // A flood's delivered amount is calculated, so the top of its bar gives no hold for dragging.
    EXPECT_NE(demo.HitTestDemo(demo.Day(2), demo.Amount(2) + demo.DeliveredGain()), DragDeliveredTop);
}

TEST_F(UpdateDemoTest, ADraggedReadingStopsAtItsLimits) {
    demo.Calculate();
    Draw();
    ASSERT_TRUE(demo.MouseDown(15, 235));
    demo.MouseMove(15, 236);  // the first move only notes the pointer
    EXPECT_FLOAT_EQ(demo.Amount(8), 235);
    demo.MouseMove(15, 300);
    // The upper limit is 10 above Full (270), the lower one 10 below Stress (210).
    EXPECT_FLOAT_EQ(demo.Amount(8), 280);
    demo.SetDragLimits();
    demo.MouseMove(15, 150);
    EXPECT_FLOAT_EQ(demo.Amount(8), 200);
    demo.MouseUp();
    EXPECT_EQ(statuses.back(), "MUp:-1");
    EXPECT_FALSE(demo.Dragging());
}

TEST_F(UpdateDemoTest, TheDeliveredBarNeverDragsBelowItsFoot) {
    demo.Calculate();
    Draw();
    ASSERT_TRUE(demo.MouseDown(11.5, 245.5));
    // This move only notes the pointer; without it the next one would not drag.
    demo.MouseMove(11.5, 245.5);
    demo.MouseMove(11.5, 100);
    // The foot is at 235.5, so following the pointer to 100 would give a gain of -135.5; it is
    // held at 0 instead.
    EXPECT_FLOAT_EQ(demo.DeliveredGain(), 0);
    EXPECT_EQ(demo.DeliveredLook(), LookUserEntry);
    // The status tells the amount, not the bar's height.
    EXPECT_EQ(statuses.back().rfind("0", 0), 0u);
}

TEST_F(UpdateDemoTest, TheTopOfThePictureOnlyGrows) {
    demo.Calculate();
    Draw();
    EXPECT_DOUBLE_EQ(demo.ScaleTop(), 280);
    demo.SetAmount(9, 330);
    Draw();
    // The top goes 10 above the highest amount, 330, and stays there after the amount drops back,
    // since the model keeps it between drawings.
    EXPECT_DOUBLE_EQ(demo.ScaleTop(), 340);
    demo.SetAmount(9, 270);
    Draw();
    EXPECT_DOUBLE_EQ(demo.ScaleTop(), 340);
}

TEST_F(UpdateDemoTest, AContinuousGainIsSpreadOverTheWeek) {
    demo.SetGainType(DemoContinous);
    demo.SetDemoValues();
    Draw();
    // 14 over the 7 days of the week.
    EXPECT_DOUBLE_EQ(demo.DripRate(14), 2);
    const std::string label = demo.DripLabel(14);
    EXPECT_NE(label.find("14"), std::string::npos);
    EXPECT_NE(label.find("(2"), std::string::npos);
}

// The model stays in millimetres and only the labels convert. The unit text gives name, decimals
// and divisor: with "in,1,25.4" a Full of 270 reads 10.6, and with "in/day,2,25.4" a use of 3
// reads 0.12.
TEST_F(UpdateDemoTest, LabelsShowAmountsAndDailyUseInTheUsersUnits) {
    struct Case {
        const char* name;
        const char* amount;
        const char* dailyUse;
        std::vector<std::string> texts;
        const char* drip;
    };
    const Case cases[] = {
        {"millimetres",
         "mm,0,1",
         "mm/day,1,1",
         {"\"Full=270 mm\"", "\"Stress=210 mm\"", "\"3.0 mm/day\"", "\"235 mm\"", "\"10 mm\""},
         "14 mm (2.0 mm/day)"},
        {"inches",
         "in,1,25.4",
         "in/day,2,25.4",
         {"\"Full=10.6 in\"", "\"Stress=8.3 in\"", "\"0.12 in/day\"", "\"9.3 in\"", "\"0.4 in\""},
         "0.6 in (0.08 in/day)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUnitFromText(FormatCodeAmount, c.amount);
        SetUnitFromText(FormatCodeDwu, c.dailyUse);
        demo.SetGainType(DemoRain);
        demo.SetDemoValues();
        demo.Calculate();
        const std::string log = Draw();
        for (const std::string& text : c.texts) EXPECT_NE(log.find(text), std::string::npos) << text << "\n" << log;
        demo.SetGainType(DemoContinous);
        demo.SetDemoValues();
        Draw();
        EXPECT_EQ(demo.DripLabel(14), c.drip);
    }
}

}  // namespace
}  // namespace terva

/*
 * Tests what InitialiseParser leaves in the dictionary of the shared evaluator VQ(): owner texts,
 * dates and times from the program's clock, schedule and season limits, and the results of the
 * global formulas. Each test prepares the inputs first (owners, sources, formulas, clock), runs
 * the start-up, then looks the names up with their values and formats. Lookups depend on the
 * evaluator's current scope, so the tests switch it to Dictionary before reading. The last two
 * tests cover the global daily water use and the start-up run through the units hook.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "base/kernel/program_context.h"
#include "base/vb/vb_date.h"
#include "formulas/evaluate.h"
#include "formulas/global_formulas.h"
#include "formulas/parser_units.h"
#include "options/graph_options.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "runtime/units/units.h"
#include "support/test_program.h"

namespace terva {
namespace {

class FixedUpdateSettings : public IUpdateSettings {
public:
    // Limit 0 is read back as ScheduleDWULow and the other as ScheduleDWUHigh, so different values
    // show up a swap.
    double ScheduleDWULimit(int which) override { return which == 0 ? 2.5 : 7.5; }
    double ScheduleDeliveryLow() override { return 12; }
    double SeasonStartDate() override { return DateSerial(2024, 7, 1); }
    double SeasonEndDate() override { return DateSerial(2025, 6, 30); }
};

class ParserStartupTest : public test::ProgramTest {
protected:
    ParserStartupTest() { program.SetNow(DateSerial(2024, 3, 5) + TimeSerial(14, 5, 0)); }
    CEvaluate& vq() { return VQ(); }
    // Looks up in whatever scope is set and does not check that the name was found; call it after
    // Text or SetScope.
    std::string Format(std::string_view name) { return vq().VariableFormat(vq().GetSlot(name).index); }
    // Leaves the scope at Dictionary, which later lookups in the same test rely on.
    std::string Text(std::string_view name) {
        vq().SetScope(scope::Dictionary);
        const VarRef ref = vq().GetSlot(name);
        EXPECT_TRUE(ref.Found()) << name;
        return vq().GetTextVariable(ref);
    }
};

TEST_F(ParserStartupTest, PredefinedVariables) {
    // The shared folder, as the first run makes it.
    std::filesystem::create_directories(program.Home() + "Shared");
    // Only owners 1 and 16 are given; 2 and 17 must still exist as variables, with empty text.
    Owner(1, "Jo Bloggs");
    Owner(16, "jo@example.com");
    ASSERT_TRUE(vq().InitialiseParser());
    vq().SetScope(scope::Dictionary);
    struct Case {
        const char* name;
        const char* text;
        const char* format;
    } cases[] = {
        {"OWNER1", "Jo Bloggs", ""},
        {"OWNER2", "", ""},
        {"OWNER16", "jo@example.com", ""},
        {"OWNER17", "", ""},
        {"LXA", "10", "0"},
        {"D1", "05/03/2024 14:05:00", ""},
        {"D2", "05/03/2024", ""},
        {"D4", "Tuesday, 5 March 2024", ""},
        {"D6", "5 Mar 2024 14:05", ""},
        {"D7", "2024-03-05 14:05", ""},
        {"T1", "14:05", ""},
        {"NULL", "-32000", ""},
        {"ScheduleDWULow", "0", "DWU"},
        {"ScheduleDeliveryLow", "5", "AMT"},
        {"GSeasonStart", "0", "d mmm yyyy"},
        {"ForecastRain", "0", "AMT"},
        {"ForecastRain_T", "-", ""},
        {"ForecastET", "0", "DWU"},
        {"ForecastET_T", "-", ""},
    };
    EXPECT_EQ(Text("NotifyName"), GOptions().NotifyName());
    for (const Case& c : cases) {
        EXPECT_EQ(Text(c.name), c.text) << c.name;
        EXPECT_EQ(Format(c.name), c.format) << c.name;
    }
    // OWNER17 is the last of the owner variables.
    EXPECT_FALSE(vq().GetSlot("OWNER18").Found());
    EXPECT_EQ(vq().FindVariable("NULL"), -32000);
    EXPECT_EQ(vq().FindVariable("LXA"), 10);

    // Running it again re-assigns the same entries.
    const int count = vq().VariablesCount();
    // The clock moves to the next morning, so T1 shows that values are refreshed while the count
    // stays the same.
    program.SetNow(DateSerial(2024, 3, 6) + TimeSerial(9, 30, 0));
    ASSERT_TRUE(vq().InitialiseParser());
    EXPECT_EQ(vq().VariablesCount(), count);
    EXPECT_EQ(Text("T1"), "09:30");
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(ParserStartupTest, UpdateSettingsWhenPresent) {
    FixedUpdateSettings update;
    FormulaSources sources;
    // Only a pointer is kept here, so update has to live until the start-up has read it.
    sources.updateSettings = &update;
    // The sources must be in place before InitialiseParser; without update settings
    // ScheduleDeliveryLow is 5, as in the test above, and not 12.
    vq().SetSources(sources);
    ASSERT_TRUE(vq().InitialiseParser());
    vq().SetScope(scope::Dictionary);
    EXPECT_EQ(vq().FindVariable("ScheduleDWULow"), 2.5);
    EXPECT_EQ(vq().FindVariable("ScheduleDWUHigh"), 7.5);
    EXPECT_EQ(vq().FindVariable("ScheduleDeliveryLow"), 12);
    EXPECT_EQ(vq().FindVariable("GSeasonStart"), DateSerial(2024, 7, 1));
    EXPECT_EQ(vq().FindVariable("GSeasonEnd"), DateSerial(2025, 6, 30));
    EXPECT_EQ(Format("GSeasonEnd"), "d mmm yyyy");
}

TEST_F(ParserStartupTest, GlobalFormulasRunInOrderWithTheirFormats) {
    // BASE exists before the start-up, so TOTAL = 3 * 2 = 6, and DOUBLE = 6 * 2 = 12 shows that a
    // formula sees the result of the one before it.
    vq().AssignValue("BASE", 3, "DWU");
    CGlobalFormulas& g = GlobalFormulas();
    const char* formulas[][2] = {
        {"TOTAL = BASE * 2", "0.0"}, {"DOUBLE = TOTAL * 2", "AMT"},
        {"BASE + 1", "0.00"},  // assigns nothing: no format set
        {"WHEN = DATE", "d mmm"},    {"BAD = 1 +", "0"},
        {"WORSE = (", "0"},
    };
    for (const auto& f : formulas) {
        g.Add();
        // Add appends, so Count() is the number of the new formula.
        g.SetFormula(g.Count(), f[0]);
        g.SetVOMAFormat(g.Count(), f[1]);
    }
    // A scope that differs from the Dictionary scope used for reading, so that restoring it can be
    // seen.
    vq().SetScope(scope::Export);
    ASSERT_TRUE(vq().InitialiseParser());
    // The start-up ends with no source marked as used, and the scope restored.
    EXPECT_FALSE(vq().HasScope(scope::Dictionary | scope::Site | scope::Readings));
    EXPECT_EQ(vq().Scope(), scope::Export);
    vq().SetScope(scope::Dictionary);
    EXPECT_EQ(vq().FindVariable("TOTAL"), 6);
    EXPECT_EQ(vq().FindVariable("DOUBLE"), 12);
    EXPECT_NEAR(vq().FindVariable("WHEN"), DateSerial(2024, 3, 5) + TimeSerial(14, 5, 0), 1e-9);
    EXPECT_EQ(Format("TOTAL"), "0.0");
    EXPECT_EQ(Format("DOUBLE"), "AMT");
    // BASE keeps its own format although the formula BASE + 1 came with 0.00.
    EXPECT_EQ(Format("BASE"), "DWU");
    EXPECT_EQ(Format("WHEN"), "d mmm");
    // Two failing formulas: one box, the other traced.
    EXPECT_EQ(program.Messages().shown.size(), 1u);
}

TEST_F(ParserStartupTest, GlobalDailyWaterUse) {
    vq().AssignValue("A", 3);
    // A value other than 0, so that the reset by a run without a formula is visible.
    vq().SetGDWU(9);
    vq().SetScope(scope::Readings);
    vq().EvaluateGDWU();
    EXPECT_EQ(vq().GDWU(), 0);  // no formula
    // Unlike InitialiseParser, EvaluateGDWU does not put the earlier scope back but leaves
    // Dictionary.
    EXPECT_EQ(vq().Scope(), scope::Dictionary);
    // Without a formula no GDWU variable is made; it appears once A * 2 = 6 has been evaluated.
    EXPECT_FALSE(vq().GetSlot("GDWU").Found());
    vq().SetGDWUFormula("A * 2");
    vq().EvaluateGDWU();
    EXPECT_EQ(vq().GDWU(), 6);
    EXPECT_EQ(vq().FindVariable("GDWU"), 6);
}

TEST_F(ParserStartupTest, TheUnitsRunTheStartUpAndHandTheirVariables) {
    SetUnitsParser(&ParserUnitsHook());
    ASSERT_TRUE(LoadFormatCodes());
    // The test never calls InitialiseParser itself: LXA can be read below because InitialiseUnits
    // runs the start-up through the hook.
    InitialiseUnits();
    vq().SetScope(scope::Dictionary);
    EXPECT_EQ(Text("DWUU"), "mm/day");
    EXPECT_EQ(vq().FindVariable("PUMPRATEF"), 24);
    EXPECT_EQ(Text("LXA"), "10");
    SetUnitsParser(nullptr);
}

}  // namespace
}  // namespace terva

/*
 * Checks how a site's schedule is stored and read: the amount, the date, the water use and its
 * formula, the gauge, and the start and end of the season. Values come in as typed text, as
 * numbers or by field name, and end up in site fields, in cells of the latest reading or in the
 * option text. Options 51 and 52 tell whether the date and the amount were set by hand, and saving
 * either one updates its flag. The formula test also shares the evaluator's date, formula and
 * scope, which must be put back after a call.
 */
#include <gtest/gtest.h>

#include "base/vb/vb_date.h"
#include "formulas/evaluate.h"
#include "runtime/units/units.h"
#include "seasons/sites/site_values_fixture.h"

namespace terva {
namespace {

using test::SiteValuesTest;

class SiteScheduleTest : public SiteValuesTest {
protected:
    void Sprinkler() { Set({{"AREA", 4.0}, {"WATERVOL", 120.0}, {"WATERTIME", 0.25}}); }
};

TEST_F(SiteScheduleTest, ATypedRunTimeIsTheSameDepthInEveryDisplayUnit) {
    Sprinkler();
    for (int units : {0, 1, 2, 3}) {
        Sites().SetSiteOption(58, units);
        // A text with a colon is hours and minutes whatever the units. The pump gives 12 mm a day,
        // or 0.5 mm an hour, so 2.5 hours are 1.25 mm.
        Sites().SaveScheduleQuantity("2:30");
        EXPECT_DOUBLE_EQ(Sites().GetFieldD("SCHEDULEAMT"), 1.25) << units;
    }
}

TEST_F(SiteScheduleTest, QuantityInVolumeUnitsAndBack) {
    // 1 mm over 2 ha takes 20 kl, so 25 mm are 500 kl, which at 200 kl a day run for 2.5 days.
    Set({{"AREA", 2.0}, {"WATERVOL", 100.0}, {"WATERTIME", 0.5}, {"SCHEDULEAMT", 25.0}});
    Sites().SetIrrigationDisplayUnits(1);
    EXPECT_DOUBLE_EQ(Sites().ScheduleQuantity(), 500);
    EXPECT_DOUBLE_EQ(Sites().ScheduleVolume(), 500);
    EXPECT_DOUBLE_EQ(Sites().ScheduleTime(), 2.5);
    // The units are still volume, so the typed 500 is divided by 20 and gives the same 25 mm back.
    Sites().SaveScheduleQuantity("500");
    EXPECT_DOUBLE_EQ(Sites().GetFieldD("SCHEDULEAMT"), 25);
}

// The amount as the windows show it, its unit after it, is the amount: it
// was read as no number, and the schedule amount set by hand to 0.
TEST_F(SiteScheduleTest, AQuantityShownWithItsUnitIsTheQuantity) {
    Set({{"AREA", 2.0}, {"WATERVOL", 100.0}, {"WATERTIME", 0.5}});
    struct Case {
        int units;
        const char* shown;
        double depth;
    };
    // A comma can be a decimal sign or a thousands sign: "12,5" is 12.5, but "1,000" is one
    // thousand, or 50 mm at 20 kl per mm. A dash stands for no amount and gives 0.
    const Case cases[] = {
        {0, "45 mm", 45}, {0, "12,5 mm", 12.5}, {0, "30", 30}, {1, "500 Kl", 25}, {1, "1,000 Kl", 50}, {0, "-", 0},
    };
    for (const Case& c : cases) {
        Sites().SetIrrigationDisplayUnits(c.units);
        Sites().SaveScheduleQuantity(c.shown);
        EXPECT_DOUBLE_EQ(Sites().GetFieldD("SCHEDULEAMT"), c.depth) << c.shown;
    }
}

TEST_F(SiteScheduleTest, HandSetFlags) {
    Set({{"CRNTDATE", 45000.0}});
    struct Case {
        double date;
        int flag;
    };
    // A date before the site's current date is stored but does not count as set by hand; the
    // current date itself already does.
    for (const Case& c : {Case{44999.5, 0}, Case{45000, 1}, Case{45010, 1}}) {
        ASSERT_TRUE(Sites().SetScheduleDate(c.date));
        EXPECT_DOUBLE_EQ(Sites().GetFieldD("SCHEDULEDATE"), c.date);
        EXPECT_EQ(Sites().SiteOption(51), c.flag) << c.date;
    }
    // A negative amount hands the schedule back to the automatic one, while the 0 saved by name
    // below is a real amount set by hand.
    ASSERT_TRUE(Sites().SaveScheduleAmount(-1));
    EXPECT_EQ(Sites().SiteOption(52), 0);
    ASSERT_TRUE(Sites().SaveField2("scheduleamt", Variant("0")));
    EXPECT_EQ(Sites().SiteOption(52), 1);
    // Choosing drip days clears both flags, which were not both 0 before this call.
    Sites().SetScheduleDripDays(3);
    EXPECT_EQ(Sites().SiteOption(51) + Sites().SiteOption(52), 0);
    EXPECT_DOUBLE_EQ(Sites().DripDays(), 3);
}

// Whoever saves the schedule fields by name (a sites window cell, a
// layout's column) gets one rule: an empty date is no date, not day 0, and
// not one set by hand; the names are matched without case.
TEST_F(SiteScheduleTest, TheScheduleFieldsByNameAndAClearedDate) {
    Set({{"CRNTDATE", 45000.0}});
    for (const char* name : {"ESTDWU", "scheduleamt", "ScheduleDate"}) EXPECT_TRUE(CSites::IsScheduleField(name));
    for (const char* name : {"SCHEDULEQUANTITY", "CrntDate", ""}) EXPECT_FALSE(CSites::IsScheduleField(name));
    for (const Variant& cleared : {Variant(""), Variant::Null(), Variant()}) {
        // Each pass sets a real date first, so that the flag is 1 and clearing has something to
        // undo.
        ASSERT_TRUE(Sites().SaveField2("scheduledate", Variant("45010")));
        ASSERT_EQ(Sites().SiteOption(51), 1);
        ASSERT_TRUE(Sites().SaveField2("scheduledate", cleared));
        EXPECT_TRUE(Sites().GetField("SCHEDULEDATE").IsNull());
        EXPECT_EQ(Sites().SiteOption(51), 0);
    }
}

TEST_F(SiteScheduleTest, ScheduleAmountsInKeydataNeedAReading) {
    // With the option at 3, the amount is also written into the keydata of the latest reading: row
    // 103 of record 2 once there are two records. Saving succeeds without a reading too, but then
    // leaves the cells alone.
    Sites().SetSiteOption(47, 3);
    ASSERT_TRUE(Sites().SaveScheduleAmount(25));
    EXPECT_TRUE(readings->cells.empty());  // no reading: the fixed PWP record is never written
    readings->records.resize(2);
    ASSERT_TRUE(Sites().SaveScheduleAmount(25));
    EXPECT_EQ(readings->cells, (std::map<std::pair<int, long>, double>{{{103, 2}, 25.0}}));
}

TEST_F(SiteScheduleTest, EstimatedWaterUseGoesIntoTheLatestReading) {
    // The estimate has nowhere to go without a reading, so the save returns false. With three
    // readings it lands in row 7 of the third, and the site's own ESTDWU field stays empty.
    EXPECT_FALSE(Sites().SaveField2("estdwu", Variant("4.5")));
    EXPECT_TRUE(readings->cells.empty());
    readings->records.resize(3);
    EXPECT_TRUE(Sites().SaveField2("estdwu", Variant("4.5")));
    EXPECT_EQ(readings->cells.at({7, 3}), 4.5);
    EXPECT_EQ(readings->updates, std::vector<bool>{false});
    EXPECT_TRUE(Sites().GetField("ESTDWU").IsNull());
}

TEST_F(SiteScheduleTest, TargetsGaugesAndDripDays) {
    readings->upper = 120;
    readings->lower = 80;
    // Halfway between the lines at 120 and 80 is 100, and the choice made by option 48 does not
    // change that here.
    for (int option : {0, 1, 2, 3}) {
        Sites().SetSiteOption(48, option);
        EXPECT_DOUBLE_EQ(Sites().TargetAMT(45000), 100);
    }
    // The crop type decides which line means stress: the stored refill point of 70, or after the
    // change to an annual crop the lower line at 80.
    Set({{"REFILL", 70.0}});
    EXPECT_DOUBLE_EQ(Sites().StressAMT(45000), 70);  // permanent crop
    Sites().CropTypeSave(1, 0);
    EXPECT_DOUBLE_EQ(Sites().StressAMT(45000), 80);  // annual: the lower line

    Set({{"FULL", 120.0}, {"REFILL", 80.0}, {"PWP", 40.0}, {"LPRBAMT", 100.0}});
    // All start at -1, so that a 0 in the results is known to have been written.
    double base = -1, max = -1, current = -1, refill = -1;
    int state = -1;
    ASSERT_TRUE(Sites().GetGaugeValues(0, 0, 0, base, max, current, refill, state));
    // The gauge is scaled from refill to full, 80 to 120, so 100 lies at (100 - 80) / 40 = 0.5.
    EXPECT_EQ(std::vector<double>({base, max, current, refill}), std::vector<double>({0, 1, 0.5, 0}));
    EXPECT_EQ(state, 0);
    // Without a full point there is no scale, and the call says so by returning false.
    Set({{"FULL", 0.0}});
    EXPECT_FALSE(Sites().GetGaugeValues(0, 0, 0, base, max, current, refill, state));
    EXPECT_DOUBLE_EQ(Sites().DripDays(), 7);
}

TEST_F(SiteScheduleTest, WaterUseBySource) {
    EXPECT_EQ(Sites().ScheduleName(7), "unknown7");
    // Number 12 means the source chosen here, for the name and for the amount, so below it reads
    // the amount of source 2 from GPIAMT.
    Sites().SetScheduleWith(2);
    EXPECT_EQ(Sites().ScheduleName(12), "Historical DWU");
    Set({{"PPIAMT", 11.0}, {"GPIAMT", 13.0}, {"SCHEDULEAMT", 20.0}, {"PROBEDWU", 3.2}});
    EXPECT_DOUBLE_EQ(Sites().ScheduleAmount(12), 13);
    EXPECT_DOUBLE_EQ(Sites().ScheduleAmount(0), 11);
    EXPECT_DOUBLE_EQ(Sites().ScheduleAmount(4), 20);
    InitialiseUnits();
    EXPECT_EQ(Sites().DWU(0, 3).ToText(), "Probe DWU (3.2 mm/day)");

    // There are sixteen key rows; a choice past them gives 0 instead of reading a field that does
    // not exist.
    Sites().SetSiteOption(57, 17);
    EXPECT_DOUBLE_EQ(Sites().KeyRowDWU(), 0);
    Set({{"KEY2", "3.5"}});
    Sites().SetSiteOption(57, 2);
    EXPECT_DOUBLE_EQ(Sites().KeyRowDWU(), 3.5);
}

TEST_F(SiteScheduleTest, SchedulingFormulaOfEachSource) {
    Set({{"SITEGDWU", "2+3"}, {"KEYS", "A:Rain~B:Irri"}, {"LocationID", 4}});
    SiteHooks().locationNameByID = [](long id) { return "Loc" + std::to_string(id); };
    struct Case {
        int source;
        int keyRow;
        std::string formula;
        std::string tag;
    };
    // The tag comes back with the source number in braces; source 2 keeps the caller's text in
    // front of it and the others replace it. A key row of 0 falls back to the site's formula,
    // while row 2 has an item without a formula and gives an empty one.
    const Case cases[] = {
        {0, 0, "", "PDWU{0}"},         {1, 0, "2+3", "EDWU{1}"},   {2, 0, "2+3", "caller{2}"},
        {4, 0, "2+3", "KEYROW(0){4}"}, {4, 2, "", "KEYROW(2){4}"}, {5, 0, "Loc4", "FORECAST{5}"},
        {9, 0, "2+3", "UNKNOWN9{9}"},
    };
    for (const Case& c : cases) {
        Sites().SetScheduleWith(c.source);
        Sites().SetSiteOption(57, c.keyRow);
        std::string tag = "caller";
        EXPECT_EQ(Sites().SchedulingDWUFormula(tag), c.formula) << c.source;
        EXPECT_EQ(tag, c.tag);
    }
    // Only the formula part of the chosen keydata item changes.
    Sites().SetScheduleWith(4);
    Sites().SetSiteOption(57, 2);
    EXPECT_TRUE(Sites().SaveSchedulingDWUFormula("=K1*2"));
    EXPECT_EQ(Sites().GetFieldS("KEYS"), "A:Rain~=K1*2:Irri");
    // A "~" would split the item in two when the list is read back, so the formula is refused.
    EXPECT_FALSE(Sites().SaveSchedulingDWUFormula("=K1~K2"));
    // The list has two items; a third row has no item to change, and the stored text stays as it
    // is.
    Sites().SetSiteOption(57, 3);
    EXPECT_FALSE(Sites().SaveSchedulingDWUFormula("=K1"));
    EXPECT_EQ(Sites().GetFieldS("KEYS"), "A:Rain~=K1*2:Irri");
}

TEST_F(SiteScheduleTest, TheSitesFormulaAtADate) {
    CEvaluate& vq = VQ();
    vq.SetGDWUFormula("");
    vq.SetGDWU(6.5);
    EXPECT_DOUBLE_EQ(Sites().RDWU(0).Number(), 6.5);  // neither formula: the global value

    Set({{"SITEGDWU", "DOY(DATE)"}, {"CRNTDATE", 45000.0}});
    vq.SetCurrentDate(44000);
    vq.SetScope(1);
    // -1 keeps the evaluator's own date, 0 takes the site's CRNTDATE, and a real date is used as
    // given.
    EXPECT_DOUBLE_EQ(Sites().RDWU(-1).Number(), vq.Evaluate("DOY(44000)"));
    EXPECT_DOUBLE_EQ(vq.CurrentDate(), 44000);
    EXPECT_DOUBLE_EQ(Sites().RDWU(0).Number(), vq.Evaluate("DOY(45000)"));
    EXPECT_DOUBLE_EQ(vq.CurrentDate(), 44000);  // put back
    EXPECT_EQ(vq.Scope(), 1);
    vq.SetCurrentDate(0);
    Sites().RDWU(45000);
    EXPECT_DOUBLE_EQ(vq.CurrentDate(), 45000);  // a date of 0 is not restored

    // A site without its own formula edits the global one.
    Set({{"SITEGDWU", ""}});
    Sites().SaveDWUFormula("1+1");
    EXPECT_EQ(vq.GDWUFormula(), "1+1");
    EXPECT_EQ(Sites().SiteDWUFormula(), "1+1");
    EXPECT_TRUE(Sites().GetField("SITEGDWU").IsNull());
}

TEST_F(SiteScheduleTest, SeasonStartEndAndStartingAmount) {
    // With neither a current date nor a season end stored, the season runs 180 days either way
    // from now, time of day included.
    program.SetNow(45500.25);
    EXPECT_DOUBLE_EQ(Sites().SeasonEnd(), 45680.25);
    EXPECT_DOUBLE_EQ(Sites().SeasonStart(), 45320.25);
    // The start now counts back from CRNTDATE, 45000 - 180 = 44820, while a stored end is used as
    // it is.
    Set({{"CRNTDATE", 45000.0}, {"SEASONEND", 45100.0}});
    EXPECT_DOUBLE_EQ(Sites().SeasonStart(), 44820);
    EXPECT_DOUBLE_EQ(Sites().SeasonEnd(), 45100);

    Set({{"FULL", 120.0}, {"REFILL", 80.0}});
    // Halfway between the full and refill points: (120 + 80) / 2.
    EXPECT_DOUBLE_EQ(Sites().SeasonStartAmount(), 100);
    SiteHooks().scheduleFrom = [] { return 0; };
    // With the hook giving 0, row 3 of the first reading comes before the halfway value.
    readings->cells[{3, 1}] = 95;
    EXPECT_DOUBLE_EQ(Sites().SeasonStartAmount(), 95);
    Set({{"REFILL", 0.0}});
    readings->cells.clear();
    // With the refill point at 0 and no cell to read, the amount is a fixed 200, not half of FULL.
    EXPECT_DOUBLE_EQ(Sites().SeasonStartAmount(), 200);
}

}  // namespace
}  // namespace terva

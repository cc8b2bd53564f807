// The update pass over a site's readings: root-zone geometry and amounts,
// probe and estimated water use, the running RZ1 between probe readings,
// floods and chops at Full, partial passes and the update trace file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "../readings_fixture.h"
#include "base/kernel/program_context.h"
#include "db/data_hooks.h"
#include "options/graph_options.h"
#include "readings/calibrations.h"
#include "readings/effective/site_summary.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"
#include "readings/update_settings.h"
#include "runtime/settings/settings.h"
#include "support/keydata_options.h"

namespace terva {

void WireReadingsLayer();

namespace {

// One reading column: type, day, soil water at every depth (NaN: none).
struct Col {
    int type;
    double day;
    double vsw = NAN;
};

class UpdatePassTest : public test::ReadingsTest {
protected:
    void SetUp() override {
        ReadingsTest::SetUp();
        ResetUpdateStepHooks();
        UpdateSettings().SetDefaultUpdateSettings();
        UpdateSettings().SetChopToFull(0);
        UpdateSettings().SetPDWUMethod(1);
        UpdateSettings().SetIrrigDWU(0);
        // Zone 1 from 0 to 100 cm: an even soil water v gives RZ1 = 10 v.
        Site(10, "15~30~45~90", "RAIN~IRR~DRAIN~DIRR", "R10");
        sites.Set(10, "ZONES", "0-100~20-60~0-100");
    }
    void TearDown() override {
        ResetUpdateStepHooks();
        SiteSummarySave() = nullptr;
        ReadingsTest::TearDown();
    }

    // Loads the columns; the Full record holds 20 % at every depth (RZ1 200).
    void Columns(const std::vector<Col>& cols, double fullVsw = 20) {
        for (const auto& c : cols)
            Exec("INSERT INTO " + table + " (TYPE, DATE) VALUES (" + std::to_string(c.type) + ", " +
                 std::to_string(45000 + c.day) + ")");
        Load();
        for (long i = 1; i <= static_cast<long>(cols.size()); ++i) {
            if (!std::isnan(cols[static_cast<std::size_t>(i - 1)].vsw))
                Even(i, cols[static_cast<std::size_t>(i - 1)].vsw);
        }
        Even(-2, fullVsw);
    }
    // Each column's stamp after the pass's start and its mark, the journal
    // of the pass in order, the first changed column and the stamps taken;
    // with cells, every cell's text first.
    std::vector<std::string> StampsAndJournal(std::uint64_t since, bool cells = false) {
        std::vector<std::string> all;
        if (cells)
            for (int r = 1; r <= store.FieldCount(); ++r)
                for (long c = -3; c <= store.RecordCount(); ++c) all.push_back(store.Cell(r, c).ToText());
        for (long c = -3; c <= store.RecordCount(); ++c) {
            const std::uint64_t stamp = store.ColumnStamp(c);
            all.push_back(std::to_string(stamp > since ? stamp - since : 0) + "/" +
                          std::to_string(store.ColumnDirty(c)));
        }
        // The pass's sort by date starts the journal again; its entries'
        // stamps are told by how many come after each stamp since.
        std::vector<long> journal;
        std::string entries = store.ColumnsChangedSince(store.LayoutStamp(), journal) ? "journal" : "none";
        for (const long c : journal) entries += " " + std::to_string(c);
        for (std::uint64_t stamp = store.LayoutStamp(); stamp <= store.LatestStamp(); ++stamp) {
            store.ColumnsChangedSince(stamp, journal);
            entries += " " + std::to_string(journal.size());
        }
        all.push_back(entries);
        all.push_back(std::to_string(store.FirstDirty()) + "/" + std::to_string(store.LatestStamp() - since));
        return all;
    }
    // A traced pass writes every cell through the store, one by one; a
    // quiet one takes its in-place paths.
    static void TraceEveryWrite(bool traced) {
        if (traced)
            Program().SetTraceSink(std::make_unique<test::RecordingTrace>());
        else
            Program().SetTraceSink(std::make_unique<test::ErrorsOnlyTrace>());
    }
    // What a quiet and a traced script left after each pass, entry by entry.
    static void ExpectSamePasses(const std::vector<std::vector<std::string>>& quiet,
                                 const std::vector<std::vector<std::string>>& traced, const std::string& name) {
        ASSERT_EQ(quiet.size(), traced.size()) << name;
        for (std::size_t pass = 0; pass < quiet.size(); ++pass) {
            ASSERT_EQ(quiet[pass].size(), traced[pass].size()) << name << ", pass " << pass + 1;
            for (std::size_t i = 0; i < quiet[pass].size(); ++i)
                EXPECT_EQ(quiet[pass][i], traced[pass][i]) << name << ", pass " << pass + 1 << ", entry " << i;
        }
    }
    // The next case on a site of its own, so nothing of the last case's
    // store is saved into it.
    void Fresh() {
        const long id = ++lastSite;
        table = "R" + std::to_string(id);
        ASSERT_TRUE(CheckTableAndDatabase(table, "READINGS.DEF", file));
        sites.sites[id] = sites.sites[10];
        sites.Set(id, "From", table);
        sites.current = id;
    }
    void Even(long column, double vsw) {
        for (int d = 1; d <= 4; ++d) store.SetCell(store.FirstProbeRow() + d - 1, column, Variant(vsw));
    }
    bool Run(bool wholeSeason = true) {
        UpdateEngine().SetReadings(store);
        return UpdateEngine().UpdateReadingsPrivate(wholeSeason);
    }
    double At(int row, long column) {
        double v = -99999;
        EXPECT_TRUE(store.GetValueRC(row, column, v)) << "row " << row << " column " << column;
        return v;
    }
    static std::string KeydataOptions() { return test::KeydataSiteOptions(); }
    std::string table = "R10";
    long lastSite = 100;

    bool Logged(const std::string& text) {
        for (const auto& line : program.Trace().lines)
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    bool Has(int row, long column) {
        double v = 0;
        return store.GetValueRC(row, column, v);
    }
};

TEST_F(UpdatePassTest, DepthIncrementsSplitEachZoneBetweenItsDepths) {
    struct Case {
        std::string depths, zones;
        int zone;
        std::vector<double> increments;
    } cases[] = {
        {"15~30~45~90", "0-60~20-60", 1, {22.5, 15, 22.5, 0}},
        {"15~30~45~90", "0-60~20-60", 2, {0, 17.5, 22.5, 0}},
        {"10~20~30~40~60~80~100", "", 3, {15, 10, 10, 15, 20, 20, 40}},  // default zones
        {"30~60", "40-50", 1, {5, 5}},                                   // between two depths
        {"30~60", "0-20", 1, {20, 0}},                                   // above the first
        {"30~60", "80-100", 1, {0, 20}},                                 // below the last
        {"20~40", "40-40", 1, {0, 0}},
    };
    for (const auto& c : cases) {
        sites.Set(10, "DEPTHS", c.depths);
        sites.Set(10, "ZONES", c.zones);
        Load();
        for (std::size_t i = 0; i < c.increments.size(); ++i)
            EXPECT_DOUBLE_EQ(store.DepthIncrement(c.zone, static_cast<int>(i + 1)), c.increments[i])
                << c.depths << " " << c.zones << " zone " << c.zone << " depth " << i + 1;
    }
}

TEST_F(UpdatePassTest, SkippedZoneHoldsNoIncrementsOfAnEarlierSite) {
    Load();
    EXPECT_GT(store.DepthIncrement(2, 2), 0);
    sites.Set(10, "ZONES", "0-60");
    sites.Set(10, "NAME", "changed");
    Load();
    for (int d = 1; d <= 4; ++d) EXPECT_EQ(store.DepthIncrement(2, d), 0) << d;
}

TEST_F(UpdatePassTest, RootZonesFromDepthValuesWithMissingDepthsFilled) {
    sites.Set(10, "ZONES", "0-60~20-60");
    Columns({{1, 0}, {1, 1}, {1, 2}});
    const int r = store.FirstProbeRow();
    const double vsw[] = {30, 28, 26, 24};
    for (int d = 0; d < 4; ++d) {
        store.SetCell(r + d, 1, Variant(vsw[d]));
        if (d != 1) store.SetCell(r + d, 2, Variant(vsw[d]));
        store.SetCell(r + d, 3, Variant::Null());
    }
    ASSERT_TRUE(Run());
    EXPECT_NEAR(At(store.RZ1Row(), 1), 168.0, 1e-9);
    EXPECT_NEAR(At(store.RZ1Row(), 2), 165.0, 1e-9);  // 30 cm takes 45 cm's 26
    for (int k = 0; k < 3; ++k) EXPECT_FALSE(Has(store.RZ1Row() + k, 3)) << k;
}

TEST_F(UpdatePassTest, FixedRecordsZonesReadTheirDepthsAsStored) {
    // The fixed records' depth cells hold soil water as typed: never
    // calibrated, a blank one filled from its neighbours, a number typed as
    // text read as the number.
    sites.Set(10, "ZONES", "0-60~20-60");
    struct Case {
        const char* name;
        std::vector<Variant> depths;
        double rz1;  // NAN: no root zone
    } const cases[] = {
        {"numbers", {Variant(30.0), Variant(28.0), Variant(26.0), Variant(24.0)}, 168.0},
        {"a blank depth", {Variant(30.0), Variant::Null(), Variant(26.0), Variant(24.0)}, 165.0},
        {"an empty first depth", {Variant(), Variant(28.0), Variant(26.0), Variant(24.0)}, 163.5},
        {"a depth typed as text", {Variant(30.0), Variant(std::string("28")), Variant(26.0), Variant(24.0)}, 168.0},
        {"every depth blank", {Variant::Null(), Variant::Null(), Variant::Null(), Variant::Null()}, NAN},
    };
    for (long fixed : {-2L, -1L, 0L}) {
        for (const auto& c : cases) {
            Fresh();
            Columns({{1, 0, 20}, {1, 1, 20}});
            for (int d = 0; d < 4; ++d) store.SetCell(store.FirstProbeRow() + d, fixed, c.depths[d]);
            ASSERT_TRUE(Run()) << c.name;
            if (std::isnan(c.rz1)) {
                for (int k = 0; k < 3; ++k) EXPECT_FALSE(Has(store.RZ1Row() + k, fixed)) << c.name << " " << fixed;
            } else {
                EXPECT_NEAR(At(store.RZ1Row(), fixed), c.rz1, 1e-9) << c.name << " " << fixed;
            }
        }
    }
}

TEST_F(UpdatePassTest, SeventeenDepthsAreReportedWithoutACrash) {
    sites.Set(10, "DEPTHS", "10~20~30~40~50~60~70~80~90~100~110~120~130~140~150~160~170");
    store.SetParentSites(&sites);
    store.RefreshReadings(0);
    EXPECT_TRUE(Logged("at most 16"));
}

TEST_F(UpdatePassTest, ProbeWaterUseFromTwoReadingsAndTheGainsBetween) {
    struct Case {
        const char* name;
        std::vector<Col> cols;
        int method;
        double pdwu;
    } cases[] = {
        {"no gain", {{1, 0, 18}, {1, 5, 16}}, 1, 4},
        {"rain 10, calculated", {{1, 0, 18}, {3, 2}, {1, 5, 16}}, 1, 6},
    };
    for (const auto& c : cases) {
        Fresh();
        Columns(c.cols);
        UpdateSettings().SetPDWUMethod(static_cast<std::int16_t>(c.method));
        UpdateSettings().SetIrrigDWU(1);
        store.SetCell(store.EDwuRow(), 1, Variant(3.0));
        if (c.cols.size() == 3) store.SetCell(store.EffectiveRow(), 2, Variant(10.0));
        ASSERT_TRUE(Run()) << c.name;
        const long last = static_cast<long>(c.cols.size());
        EXPECT_NEAR(At(store.PDwuRow(), last), c.pdwu, 1e-9) << c.name;
        EXPECT_FALSE(Has(store.PDwuRow(), 1)) << c.name;  // the first reading has no earlier one
    }
}

TEST_F(UpdatePassTest, ProbeWaterUseOfTheCurrentReadingByAnotherMethod) {
    Columns({{1, 0, 18}, {3, 2}, {1, 5, 16}});
    UpdateSettings().SetPDWUMethod(2);
    UpdateSettings().SetIrrigDWU(1);
    store.SetCell(store.EDwuRow(), 1, Variant(3.0));
    store.SetCell(store.EffectiveRow(), 2, Variant(10.0));
    ASSERT_TRUE(Run());
    store.SetCell(store.PDwuRow(), 3, Variant());
    ASSERT_FALSE(Has(store.PDwuRow(), 3));
    store.SetCurrentColumn(3);
    store.SetUserCurrentProfile();
    store.CalculatePDWUBetweenProbes_Z(1);
    // As the whole pass gives it with method 1 (the rain between counted);
    // the settings keep their own method.
    EXPECT_NEAR(At(store.PDwuRow(), 3), 6, 1e-9);
    EXPECT_EQ(UpdateSettings().PDWUMethod(), 2);
}

TEST_F(UpdatePassTest, ProbesOnTheSameDayTakeTheUserChoiceAndFillNothing) {
    program.TraceEverything();
    UpdateSettings().SetIrrigDWU(1);
    UpdateEngine().TraceOptions().gainDWUTrace = 1;
    Columns({{1, 0, 18}, {1, 0, 16}});
    store.SetCell(store.EDwuRow(), 1, Variant(3.0));
    ASSERT_TRUE(Run());
    UpdateEngine().TraceOptions().gainDWUTrace = 0;
    EXPECT_TRUE(Logged("Previous was probe, so UserChoiceDWU(1)=3.00"));
    EXPECT_FALSE(Has(store.PDwuRow(), 2));
}

TEST_F(UpdatePassTest, ColumnsBetweenProbesCarryTheRunningRZ1) {
    Columns({{1, 0, 15}, {14, 2}, {3, 4}, {14, 6}, {1, 10, 10}});
    store.SetCell(store.EffectiveRow(), 3, Variant(20.0));
    ASSERT_TRUE(Run());
    EXPECT_NEAR(At(store.PDwuRow(), 5), 7, 1e-9);
    EXPECT_NEAR(At(store.RZ1Row(), 2), 136, 1e-9);
    EXPECT_NEAR(At(store.RZ1Row(), 3), 142, 1e-9);
    EXPECT_NEAR(At(store.RZ1Row(), 4), 128, 1e-9);
    EXPECT_NEAR(At(store.PDwuRow(), 4), 7, 1e-9);
    EXPECT_NEAR(At(store.DeficitRow(), 4), 72, 1e-9);
}

TEST_F(UpdatePassTest, EstimateContinuesTheTwoPreviousReadings) {
    struct Case {
        double older, newer, estimate;
    } cases[] = {{25, 20, 72}, {25, 25.1, 100.4}, {25, 25.25, 101.4}};
    for (const auto& c : cases) {
        Fresh();
        // Zone 2 from 20 to 60 cm: RZ2 = 4 v.
        Columns({{1, 0, c.older}, {1, 10, c.newer}, {14, 14}});
        ASSERT_TRUE(Run());
        EXPECT_NEAR(At(store.RZ1Row() + 1, 3), c.estimate, 1e-9) << c.newer;
    }
}

TEST_F(UpdatePassTest, EstimatedWaterUseCarriesForward) {
    Columns({{1, 0, 15}, {3, 1}, {14, 2}, {1, 3, 14}});
    store.SetCell(store.EDwuRow(), 2, Variant(4.5));
    ASSERT_TRUE(Run());
    EXPECT_FALSE(Has(store.EDwuRow(), 1));
    EXPECT_EQ(At(store.EDwuRow(), 3), 4.5);
    EXPECT_EQ(At(store.EDwuRow(), 4), 4.5);
}

TEST_F(UpdatePassTest, EstimatedWaterUseCarriesOnlyFromTheColumnJustBefore) {
    struct Case {
        std::string name;
        std::vector<Col> cols;
        std::vector<std::pair<long, double>> estimates;
        long typeless;                 // a column whose type is made 0; 0 for none
        std::vector<double> expected;  // by column; NaN: none
    } cases[] = {
        {"a later estimate carries on instead",
         {{1, 0, 15}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {1, 5, 14}},
         {{2, 4.5}, {4, 6}},
         0,
         {NAN, 4.5, 4.5, 6, 6, 6}},
        // A column without a type is passed over with its error: nothing is
        // copied into it, so there is nothing to copy after it.
        {"nothing past a column passed over",
         {{1, 0, 15}, {3, 1}, {3, 2}, {3, 3}, {1, 4, 14}},
         {{2, 4.5}},
         3,
         {NAN, 4.5, NAN, NAN, NAN}},
    };
    for (const auto& c : cases) {
        Fresh();
        Columns(c.cols);
        if (c.typeless > 0) store.SetCell(store.TypeRow(), c.typeless, Variant(0.0));
        for (const auto& [column, value] : c.estimates) store.SetCell(store.EDwuRow(), column, Variant(value));
        ASSERT_TRUE(Run()) << c.name;
        for (long col = 1; col <= static_cast<long>(c.expected.size()); ++col) {
            const double want = c.expected[static_cast<std::size_t>(col - 1)];
            if (std::isnan(want))
                EXPECT_FALSE(Has(store.EDwuRow(), col)) << c.name << " column " << col;
            else
                EXPECT_EQ(At(store.EDwuRow(), col), want) << c.name << " column " << col;
        }
    }
}

// Untraced, the search for the previous probe reading reads the period's
// gains only where its water use is kept: a flood keeps the user's choice
// when a gain came before it and the readings' own fall when none did. Each
// case ends as it does traced.
TEST_F(UpdatePassTest, AnUntracedPassWorksOutAFloodPeriodAsATracedOne) {
    UpdateSettings().SetIrrigDWU(1);
    struct Case {
        const char* name;
        std::vector<Col> columns;
        double gain;
    } cases[] = {
        {"a gain, then a flood", {{1, 0, 15}, {3, 1}, {26, 5}, {1, 10, 18}}, 4},
        {"a flood alone", {{1, 0, 15}, {14, 1}, {26, 5}, {1, 10, 18}}, 0},
        {"gains alone", {{1, 0, 15}, {3, 1}, {2, 5}, {1, 10, 18}}, 4},
    };
    const auto pass = [&](const Case& c, bool traced) {
        TraceEveryWrite(traced);
        Fresh();
        Columns(c.columns);
        if (c.gain > 0) store.SetCell(store.EffectiveRow(), 2, Variant(c.gain));
        store.SetCell(store.EDwuRow(), 1, Variant(2.0));
        EXPECT_TRUE(Run()) << c.name;
        std::vector<std::string> all;
        for (int r = 1; r <= store.FieldCount(); ++r)
            for (long col = 1; col <= store.RecordCount(); ++col) all.push_back(store.Cell(r, col).ToText());
        return all;
    };
    for (const auto& c : cases) {
        const std::vector<std::string> quiet = pass(c, false), traced = pass(c, true);
        ASSERT_EQ(quiet.size(), traced.size()) << c.name;
        for (std::size_t i = 0; i < quiet.size(); ++i) EXPECT_EQ(quiet[i], traced[i]) << c.name << ", cell " << i;
    }
}

TEST_F(UpdatePassTest, FloodFillsToFullAndDeliversTheDifference) {
    UpdateSettings().SetIrrigDWU(1);
    // The rain of 0 counts as a gain, so the flood rule picks the user's DWU.
    Columns({{1, 0, 15}, {3, 1}, {26, 5}, {1, 10, 18}});
    store.SetCell(store.EffectiveRow(), 2, Variant(0.0));
    store.SetCell(store.EDwuRow(), 1, Variant(2.0));
    ASSERT_TRUE(Run());
    EXPECT_NEAR(At(store.DeliveredRow(), 3), 60, 1e-9);
    EXPECT_NEAR(At(store.RZ1Row(), 3), 140, 1e-9);
    EXPECT_NEAR(At(store.RZ1Row() + 1, 3), At(store.RZ1Row() + 1, -2), 1e-9);
    // From Full at day 5 down to 180 at day 10.
    EXPECT_NEAR(At(store.PDwuRow(), 4), 4, 1e-9);
}

TEST_F(UpdatePassTest, GainChoppedAtFull) {
    struct Case {
        int chop;
        double rz1, effective;
    } cases[] = {{1, 200, 12}, {0, 213, 25}};
    for (const auto& c : cases) {
        Fresh();
        UpdateSettings().SetChopToFull(static_cast<std::int16_t>(c.chop));
        Columns({{1, 0, 19}, {3, 1}, {1, 10, 19.5}});
        store.SetCell(store.EffectiveRow(), 2, Variant(25.0));
        ASSERT_TRUE(Run());
        EXPECT_NEAR(At(store.RZ1Row(), 2), c.rz1, 1e-9) << c.chop;
        EXPECT_NEAR(At(store.EffectiveRow(), 2), c.effective, 1e-9) << c.chop;
    }
}

// A rain cut at Full keeps what was recorded: every pass cuts it from the
// recorded amount, so run again the pass leaves every row as it was.
TEST_F(UpdatePassTest, RainCutAtFullKeepsItsRecordedAmountPassAfterPass) {
    UpdateSettings().SetChopToFull(1);
    // Full 200; the rain of 25 a day after a reading of 190 would take the
    // soil to 213, and the end reading lies just below Full.
    Columns({{1, 0, 19}, {3, 1}, {1, 10, 19.5}});
    store.SetCell(store.EffectiveRow(), 2, Variant(25.0));
    ASSERT_TRUE(Run());
    EXPECT_NEAR(At(store.EffectiveRow(), 2), 12, 1e-9);
    EXPECT_EQ(store.RecordedGain(2), 25);
    std::vector<Variant> first;
    for (int r = 1; r <= store.FieldCount(); ++r)
        for (long c = 1; c <= 3; ++c) first.push_back(store.Cell(r, c));
    for (int pass = 2; pass <= 10; ++pass) {
        ASSERT_TRUE(Run());
        EXPECT_EQ(store.RecordedGain(2), 25) << "pass " << pass;
        EXPECT_EQ(At(store.EffectiveRow(), 2),
                  first[static_cast<std::size_t>((store.EffectiveRow() - 1) * 3 + 1)].Number())
            << "pass " << pass;
        std::size_t i = 0;
        for (int r = 1; r <= store.FieldCount(); ++r)
            for (long c = 1; c <= 3; ++c, ++i)
                EXPECT_EQ(store.Cell(r, c).ToText(), first[i].ToText())
                    << "pass " << pass << " row " << r << " column " << c;
    }
    // Kept through a save and a load.
    ASSERT_TRUE(store.SaveReadings());
    Load();
    EXPECT_EQ(store.RecordedGain(2), 25);
    EXPECT_NEAR(At(store.EffectiveRow(), 2), 12, 1e-9);

    // Without the cut the recorded amount is the effective one again.
    UpdateSettings().SetChopToFull(0);
    ASSERT_TRUE(Run());
    EXPECT_EQ(At(store.EffectiveRow(), 2), 25);
    EXPECT_EQ(store.RecordedGain(2), 25);
    UpdateSettings().SetChopToFull(1);
    ASSERT_TRUE(Run());
    EXPECT_NEAR(At(store.EffectiveRow(), 2), 12, 1e-9);

    // An effective amount the user types is the new recorded one.
    store.SetCell(store.EffectiveRow(), 2, Variant(8.0));
    EXPECT_EQ(store.RecordedGain(2), 8);
    ASSERT_TRUE(Run());
    EXPECT_EQ(At(store.EffectiveRow(), 2), 8);
    EXPECT_EQ(store.RecordedGain(2), 8);
}

// Files written before the recorded amount was kept hold no amount above 0
// in a gain's second row: what is stored is what was recorded.
TEST_F(UpdatePassTest, AGainOfAnOlderFileIsRecordedAsStored) {
    UpdateSettings().SetChopToFull(1);
    for (const Variant& second : {Variant::Null(), Variant(0.0), Variant(-0.6)}) {
        Fresh();
        Columns({{1, 0, 19}, {3, 1}, {1, 10, 19.5}});
        store.SetCell(store.EffectiveRow(), 2, Variant(25.0));
        store.SetCell(store.RecordedGainRow(), 2, second);
        EXPECT_EQ(store.RecordedGain(2), 25) << second.ToText();
        ASSERT_TRUE(Run());
        EXPECT_NEAR(At(store.EffectiveRow(), 2), 12, 1e-9) << second.ToText();
        EXPECT_EQ(store.RecordedGain(2), 25) << second.ToText();
    }
}

TEST_F(UpdatePassTest, KeydataGainsChoppedRainFirst) {
    sites.Set(10, "OPTIONS", KeydataOptions());
    UpdateSettings().SetChopToFull(1);
    int chops = 0;
    UpdateStepHooks().chopKeydataGainsToFull = [&](CUpdateEngine&) { ++chops; };
    struct Case {
        double rain, irrigation, choppedRain, choppedIrrigation;
    } cases[] = {{8, 12, 0, 10}, {4, 10, 0, 10}, {5, 5, 5, 5}};
    for (const auto& c : cases) {
        Fresh();
        // Full 100; the end reading leaves no water use, so the keydata column
        // starts from 90.
        Columns({{1, 0, 9}, {12, 0}, {1, 10, 11}}, 10);
        ASSERT_GT(store.ERRow(), 0);
        store.SetCell(store.ERRow(), 2, Variant(c.rain));
        store.SetCell(store.EIRow(), 2, Variant(c.irrigation));
        ASSERT_TRUE(Run());
        EXPECT_EQ(At(store.ERRow(), 2), c.choppedRain) << c.rain << "/" << c.irrigation;
        EXPECT_EQ(At(store.EIRow(), 2), c.choppedIrrigation) << c.rain << "/" << c.irrigation;
        EXPECT_NEAR(At(store.RZ1Row(), 2), 90 + c.choppedRain + c.choppedIrrigation, 1e-9);
    }
    EXPECT_GT(chops, 0);
}

// A rain cut at Full on a keydata site leaves the period's water use as
// its gains after the cut give it, so run again (through a save and a
// load) the pass cuts nothing more and moves no cell.
TEST_F(UpdatePassTest, KeydataGainCutAtFullSettlesInOnePass) {
    sites.Set(10, "OPTIONS", KeydataOptions());
    Fresh();
    UpdateSettings().SetChopToFull(1);
    // Full 200: 25 of rain and 3 of irrigation a day after a reading of 186
    // overfill the soil; the next reading, 4 days on, is 182.
    Columns({{1, 0, 18.6}, {12, 1}, {1, 5, 18.2}});
    store.SetCell(store.ERRow(), 2, Variant(25.0));
    store.SetCell(store.EIRow(), 2, Variant(3.0));
    ASSERT_TRUE(Run());
    const double rain = At(store.ERRow(), 2), irrigation = At(store.EIRow(), 2);
    EXPECT_LT(rain, 25);
    EXPECT_EQ(irrigation, 3);
    // The water use is the balance of the readings and the gains as cut.
    const double dwu = At(store.PDwuRow(), 3);
    EXPECT_NEAR(dwu, (186 - 182 + rain + irrigation) / 5, 1e-9);
    EXPECT_NEAR(At(store.PDwuRow(), 2), dwu, 1e-9);
    EXPECT_NEAR(At(store.RZ1Row(), 2), 186 - dwu + rain + irrigation, 1e-9);
    EXPECT_LE(At(store.RZ1Row(), 2), 201);
    std::vector<std::string> first;
    for (int r = 1; r <= store.FieldCount(); ++r)
        for (long c = 1; c <= 3; ++c) first.push_back(store.Cell(r, c).ToText());
    for (int pass = 2; pass <= 3; ++pass) {
        ASSERT_TRUE(store.SaveReadings());
        Load();
        ASSERT_TRUE(Run());
        std::size_t i = 0;
        for (int r = 1; r <= store.FieldCount(); ++r)
            for (long c = 1; c <= 3; ++c, ++i)
                EXPECT_EQ(store.Cell(r, c).ToText(), first[i]) << "pass " << pass << " row " << r << " column " << c;
    }
}

// However many fills a keydata period takes before its cuts at Full end,
// the pass leaves the period's water use as the balance of the readings
// and the gains as cut, and a pass run again moves no cell. Full 200, a
// reading of 186 and one of 182 five days on; the gains a day after the
// first reading, or at the second one.
TEST_F(UpdatePassTest, KeydataPeriodIsFilledAgainUntilItsGainsAreNoLongerCut) {
    sites.Set(10, "OPTIONS", KeydataOptions());
    UpdateSettings().SetChopToFull(1);
    struct Case {
        const char* what;
        long column;
        double rain, irrigation;
        // The program's steps run after every fill: the chop along the
        // depletion line cuts the rain of the second reading.
        bool steps;
    } cases[] = {
        // Over Full by 35.6, 7.1 and 1.4 at the first three fills.
        {"rain cut at three fills", 2, 60, 3, false},
        // The rain of 0 is written as it is: only the irrigation changes.
        {"irrigation alone cut", 2, 0, 28, false},
        {"rain cut by the chop step", 3, 40, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        ResetUpdateStepHooks();
        if (c.steps) {
            SiteSummarySave() = [](ISiteSource*, const FieldPairs&, int) { return true; };
            WireReadingsLayer();
        }
        Columns({{1, 0, 18.6}, {12, 1}, {1, 5, 18.2}});
        store.SetCell(store.ERRow(), c.column, Variant(c.rain));
        store.SetCell(store.EIRow(), c.column, Variant(c.irrigation));
        ASSERT_TRUE(Run());
        const double rain = At(store.ERRow(), c.column), irrigation = At(store.EIRow(), c.column);
        EXPECT_LT(rain + irrigation, c.rain + c.irrigation);
        EXPECT_EQ(rain == c.rain, c.rain == 0);
        EXPECT_NEAR(At(store.PDwuRow(), 3), (186 - 182 + rain + irrigation) / 5, 1e-9);
        std::vector<std::string> first;
        for (int r = 1; r <= store.FieldCount(); ++r)
            for (long col = 1; col <= 3; ++col) first.push_back(store.Cell(r, col).ToText());
        ASSERT_TRUE(store.SaveReadings());
        Load();
        ASSERT_TRUE(Run());
        std::size_t i = 0;
        for (int r = 1; r <= store.FieldCount(); ++r)
            for (long col = 1; col <= 3; ++col, ++i)
                EXPECT_EQ(store.Cell(r, col).ToText(), first[i]) << "row " << r << " column " << col;
    }
}

// A keydata site whose later columns have no RZ1 yet (a table never
// updated) ends its first update with the gains it would have had from any
// earlier RZ1 there: a rain is cut only against an RZ1 its own period gave
// the column before. Full 200; readings of 180, 190 and 170 on days 0, 5
// and 10; rains of 15 on day 7 and, after the last reading, on day 11. The
// chop after the first period found no RZ1 before either rain; from 190
// carried on it cut both to 10. Their own periods take neither over Full.
TEST_F(UpdatePassTest, KeydataRainAfterColumnsWithoutRZ1IsCutOnlyFromItsOwnPeriod) {
    sites.Set(10, "OPTIONS", KeydataOptions());
    UpdateSettings().SetChopToFull(1);
    SiteSummarySave() = [](ISiteSource*, const FieldPairs&, int) { return true; };
    WireReadingsLayer();
    const std::vector<Col> cols = {{1, 0, 18}, {12, 1}, {1, 5, 19}, {12, 6}, {12, 7}, {1, 10, 17}, {12, 11}};
    const auto cells = [&] {
        std::vector<std::string> all;
        for (int r = 1; r <= store.FieldCount(); ++r)
            for (long c = 1; c <= store.RecordCount(); ++c) all.push_back(store.Cell(r, c).ToText());
        return all;
    };
    std::vector<std::string> fromBlank;
    // The RZ1 cells as the table holds them before the update: blank, or
    // what an earlier update left.
    for (const double earlier : {double{NAN}, 100.0, 150.0}) {
        SCOPED_TRACE(std::isnan(earlier) ? "blank RZ1" : "earlier RZ1 " + std::to_string(earlier));
        Fresh();
        Columns(cols);
        if (!std::isnan(earlier))
            for (long c = 1; c <= store.RecordCount(); ++c) store.SetCell(store.RZ1Row(), c, Variant(earlier));
        store.SetCell(store.ERRow(), 5, Variant(15.0));
        store.SetCell(store.ERRow(), 7, Variant(15.0));
        ASSERT_TRUE(Run());
        EXPECT_EQ(At(store.ERRow(), 5), 15);
        EXPECT_EQ(At(store.ERRow(), 7), 15);
        // The period's water use from the rain it keeps: 190 - 170 + 15 over 5 days.
        EXPECT_NEAR(At(store.PDwuRow(), 6), 7, 1e-9);
        const std::vector<std::string> first = cells();
        if (fromBlank.empty())
            fromBlank = first;
        else
            EXPECT_TRUE(first == fromBlank);
        // Updated again, as it is and saved and loaded, nothing moves.
        ASSERT_TRUE(Run());
        EXPECT_TRUE(cells() == first);
        ASSERT_TRUE(store.SaveReadings());
        Load();
        ASSERT_TRUE(Run());
        EXPECT_TRUE(cells() == first);
    }
}

// A gain cut at Full, run again, is written with the amounts it holds: its
// column keeps its change stamp, so the save and the steps that pass by
// unchanged columns leave it alone. A new amount still moves it.
TEST_F(UpdatePassTest, AGainCutAgainToTheSameAmountKeepsItsStamp) {
    UpdateSettings().SetChopToFull(1);
    Columns({{1, 0, 19}, {3, 1}, {3, 2}, {1, 10, 19.5}});
    store.SetCell(store.EffectiveRow(), 2, Variant(25.0));
    store.SetCell(store.EffectiveRow(), 3, Variant(2.0));
    ASSERT_TRUE(Run());
    ASSERT_LT(At(store.EffectiveRow(), 2), 25);
    for (int round = 0; round < 2; ++round) {
        const std::uint64_t cut = store.ColumnStamp(2), plain = store.ColumnStamp(3);
        ASSERT_TRUE(Run());
        EXPECT_EQ(store.ColumnStamp(2), cut) << round;
        EXPECT_EQ(store.ColumnStamp(3), plain) << round;
        ASSERT_TRUE(store.SaveReadings());
        Load();
        ASSERT_TRUE(Run());
    }
    const std::uint64_t before = store.ColumnStamp(2);
    store.SetCell(store.EffectiveRow(), 2, Variant(8.0));
    EXPECT_GT(store.ColumnStamp(2), before);
    EXPECT_EQ(store.RecordedGain(2), 8);
}

// A site passed again and again, untraced, leaves out the walk of a period
// that is as the last pass left it; whatever then changes (a gain, a
// reading, Full, the chop, or a step after the walk writing into the
// period), the next pass ends with every cell, mark and stamp as a traced
// pass, which walks every period, leaves them. With its gains in keydata
// rows and in columns.
// A settled pass leaves the deficits it would write again as they are; a
// change between passes to Full, a reading or a deficit itself is worked
// into them at the next pass.
TEST_F(UpdatePassTest, EveryPassLeavesEachDeficitFullLessItsRootZone) {
    // Quiet, as a pass that keeps what it wrote runs.
    Program().SetTraceSink(std::make_unique<test::ErrorsOnlyTrace>());
    Columns({{1, 0, 18.6}, {3, 1}, {3, 2}, {1, 5, 18.2}, {3, 6}, {1, 10, 17.9}, {3, 12}});
    store.SetCell(store.EffectiveRow(), 2, Variant(25.0));
    store.SetCell(store.EffectiveRow(), 5, Variant(4.0));
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a deficit written over", [&] { store.SetCell(store.DeficitRow(), 3, Variant(55.0)); }},
        {"a deficit blanked", [&] { store.SetCell(store.DeficitRow(), 6, Variant()); }},
        {"Full", [&] { Even(-2, 18.5); }},
        {"a reading", [&] { Even(4, 18.0); }},
        {"a last column's root zone", [&] { store.SetCell(store.RZ1Row(), 7, Variant(150.0)); }},
    };
    const auto check = [&](const std::string& name) {
        const double full = At(store.RZ1Row(), -2);
        for (long c = 1; c <= store.RecordCount(); ++c) {
            double rz1 = 0, deficit = 0;
            ASSERT_TRUE(store.GetValueRC(store.RZ1Row(), c, rz1)) << name << ", column " << c;
            ASSERT_TRUE(store.GetValueRC(store.DeficitRow(), c, deficit)) << name << ", column " << c;
            EXPECT_DOUBLE_EQ(deficit, full - rz1) << name << ", column " << c;
        }
    };
    for (int pass = 1; pass <= 3; ++pass) {
        ASSERT_TRUE(Run());
        check("pass " + std::to_string(pass));
    }
    for (const auto& [name, change] : changes) {
        change();
        ASSERT_TRUE(Run()) << name;
        check(name);
        ASSERT_TRUE(Run()) << name;
        check(name + ", again");
    }
}

TEST_F(UpdatePassTest, AnUntracedPassAgainEndsAsATracedOneAfterAnyChange) {
    const std::string options = KeydataOptions();
    bool keydata = true;
    UpdateSettings().SetChopToFull(1);
    bool stepWrites = false;
    UpdateStepHooks().chopKeydataGainsToFull = [&](CUpdateEngine& engine) {
        if (stepWrites && engine.Col() == 4) store.SetCell(store.EIRow(), 3, Variant(6.0));
    };
    const std::vector<std::pair<std::string, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a gain", [&] { store.SetCell(keydata ? store.ERRow() : store.EffectiveRow(), 3, Variant(10.0)); }},
        {"a reading", [&] { Even(4, 18.0); }},
        {"Full", [&] { Even(-2, 18.5); }},
        {"the chop off", [&] { UpdateSettings().SetChopToFull(0); }},
        {"the chop on", [&] { UpdateSettings().SetChopToFull(1); }},
        {"a step's write", [&] { stepWrites = true; }},
        {"nothing again", [&] { stepWrites = false; }},
    };
    using Cells = std::vector<std::string>;
    // Every cell, each column's marks and whether the pass changed it, and
    // the pass's stamps.
    std::uint64_t since = 0;
    const auto cells = [&] {
        Cells all;
        for (int r = 1; r <= store.FieldCount(); ++r)
            for (long c = -3; c <= store.RecordCount(); ++c) all.push_back(store.Cell(r, c).ToText());
        for (long c = 1; c <= store.RecordCount(); ++c)
            all.push_back(std::to_string(store.ColumnDirty(c)) + "/" + std::to_string(store.ColumnStamp(c) > since));
        all.push_back(std::to_string(store.FirstDirty()) + "/" + std::to_string(store.LatestStamp() - since));
        return all;
    };
    const auto run = [&] {
        since = store.LatestStamp();
        return Run();
    };
    const auto script = [&](bool traced) {
        TraceEveryWrite(traced);
        sites.Set(10, "OPTIONS", keydata ? options : std::string());
        Fresh();
        UpdateSettings().SetChopToFull(1);
        stepWrites = false;
        // Full 200; the rain after the first reading overfills the soil.
        const int gain = keydata ? 12 : 3;
        Columns({{1, 0, 18.6}, {gain, 1}, {gain, 2}, {1, 5, 18.2}, {gain, 6}, {gain, 8}, {1, 10, 17.9}});
        if (keydata) {
            store.SetCell(store.ERRow(), 2, Variant(25.0));
            store.SetCell(store.EIRow(), 2, Variant(3.0));
            store.SetCell(store.ERRow(), 3, Variant(2.0));
            store.SetCell(store.EIRow(), 6, Variant(4.0));
        } else {
            store.SetCell(store.EffectiveRow(), 2, Variant(25.0));
            store.SetCell(store.EffectiveRow(), 3, Variant(2.0));
            store.SetCell(store.EffectiveRow(), 6, Variant(4.0));
        }
        std::vector<Cells> after;
        for (int pass = 0; pass < 3; ++pass) {
            EXPECT_TRUE(run());
            after.push_back(cells());
        }
        for (const auto& [name, change] : changes) {
            change();
            EXPECT_TRUE(run()) << name;
            after.push_back(cells());
            EXPECT_TRUE(run()) << name;
            after.push_back(cells());
        }
        return after;
    };
    for (const bool inKeyRows : {true, false}) {
        keydata = inKeyRows;
        const std::vector<Cells> quiet = script(false), traced = script(true);
        ASSERT_EQ(quiet.size(), traced.size());
        for (std::size_t step = 0; step < quiet.size(); ++step) {
            const std::string name = (keydata ? "keydata, " : "columns, ") +
                                     (step < 3 ? "pass " + std::to_string(step + 1) : changes[(step - 3) / 2].first);
            ASSERT_EQ(quiet[step].size(), traced[step].size()) << name;
            for (std::size_t i = 0; i < quiet[step].size(); ++i)
                EXPECT_EQ(quiet[step][i], traced[step][i]) << name << ", cell " << i;
        }
    }
}

// A quiet pass writes a period's cells in place and makes their marks
// together at its end; a traced one writes every cell through the store,
// one by one. Both leave the same stamps, marks and change journal, also
// where a write through the store falls among a period's columns: a gain
// cut at Full, a cut undone, a flood filled.
TEST_F(UpdatePassTest, AQuietPassLeavesTheStampsAndJournalOfWritesMadeOneByOne) {
    UpdateSettings().SetIrrigDWU(1);
    const auto marks = [&](std::uint64_t since) { return StampsAndJournal(since); };
    const auto script = [&](bool traced) {
        TraceEveryWrite(traced);
        Fresh();
        UpdateSettings().SetChopToFull(1);
        // Full 200: the rain of 30 two days after the reading of 186 is
        // cut, the flood fills the soil again before the last reading; each
        // after another column of its period.
        Columns({{1, 0, 18.6}, {3, 1}, {3, 2}, {2, 3}, {1, 5, 18.2}, {3, 6}, {26, 7}, {3, 8}, {1, 10, 17.9}});
        store.SetCell(store.EffectiveRow(), 2, Variant(2.0));
        store.SetCell(store.EffectiveRow(), 3, Variant(30.0));
        store.SetCell(store.EffectiveRow(), 4, Variant(1.0));
        store.SetCell(store.EffectiveRow(), 6, Variant(3.0));
        store.SetCell(store.EffectiveRow(), 8, Variant(4.0));
        store.SetCell(store.EDwuRow(), 1, Variant(2.0));
        std::vector<std::vector<std::string>> after;
        // The first pass cuts, the one without the chop undoes the cut.
        for (const int chop : {1, 1, 0}) {
            UpdateSettings().SetChopToFull(static_cast<std::int16_t>(chop));
            const std::uint64_t since = store.LatestStamp();
            EXPECT_TRUE(Run());
            after.push_back(marks(since));
            // The rain is cut, then its cut undone.
            if (chop == 1)
                EXPECT_LT(At(store.EffectiveRow(), 3), 30);
            else
                EXPECT_EQ(At(store.EffectiveRow(), 3), 30);
        }
        return after;
    };
    const auto quiet = script(false), traced = script(true);
    ASSERT_EQ(quiet.size(), traced.size());
    for (std::size_t pass = 0; pass < quiet.size(); ++pass) {
        ASSERT_EQ(quiet[pass].size(), traced[pass].size()) << "pass " << pass + 1;
        for (std::size_t i = 0; i < quiet[pass].size(); ++i)
            EXPECT_EQ(quiet[pass][i], traced[pass][i]) << "pass " << pass + 1 << ", entry " << i;
    }
}

// A quiet pass walks a keydata period from its cells in place, when every
// cell it reads or writes is a number or a blank; a traced one through the
// walk's steps. Both leave the same cells, stamps, marks and change journal:
// with an estimate and a probe column without counts among the period's
// columns, a gain cut at Full (from which the period's own steps walk on),
// a text where a water use goes, and a period too long to walk plainly.
TEST_F(UpdatePassTest, AQuietKeydataPeriodLeavesWhatTheWalksStepsLeave) {
    struct Case {
        std::string name;
        std::vector<Col> cols;
        // Rain and irrigation by column.
        std::vector<std::pair<long, std::pair<double, double>>> gains;
        long textAt = 0;
    };
    std::vector<Col> longPeriod{{1, 0, 18.6}};
    for (int c = 1; c <= 70; ++c) longPeriod.push_back({12, c * 0.1});
    longPeriod.push_back({1, 7.5, 17.9});
    const Case cases[] = {
        {"estimate and probe without counts",
         {{1, 0, 18.6}, {12, 1}, {14, 2}, {1, 3}, {12, 4}, {1, 5, 18.2}, {12, 6}, {1, 8, 17.9}},
         {{2, {2, 1}}, {5, {0, 3}}, {7, {4, 0}}}},
        {"a cut at Full",
         {{1, 0, 18.6}, {12, 1}, {12, 2}, {14, 3}, {12, 4}, {1, 5, 18.2}},
         {{2, {1, 0}}, {3, {35, 3}}, {5, {2, 1}}}},
        {"a text water use", {{1, 0, 18.6}, {12, 1}, {12, 2}, {1, 5, 18.2}}, {{2, {2, 1}}}, 3},
        {"a long period", longPeriod, {{3, {1, 1}}, {40, {30, 0}}}},
    };
    const auto marks = [&](std::uint64_t since) { return StampsAndJournal(since, true); };
    const auto script = [&](const Case& c, bool traced) {
        TraceEveryWrite(traced);
        sites.Set(10, "OPTIONS", KeydataOptions());
        Fresh();
        UpdateSettings().SetChopToFull(1);
        Columns(c.cols);
        for (const auto& [column, gain] : c.gains) {
            store.SetCell(store.ERRow(), column, Variant(gain.first));
            store.SetCell(store.EIRow(), column, Variant(gain.second));
        }
        if (c.textAt > 0) store.SetCell(store.PDwuRow(), c.textAt, Variant(std::string("none")));
        std::vector<std::vector<std::string>> after;
        for (int pass = 0; pass < 2; ++pass) {
            const std::uint64_t since = store.LatestStamp();
            EXPECT_TRUE(Run()) << c.name;
            after.push_back(marks(since));
        }
        return after;
    };
    for (const Case& c : cases) ExpectSamePasses(script(c, false), script(c, true), c.name);
}

// A quiet pass writes the deficits along their row in place while each
// RZ1 and deficit cell is a number or a blank, and goes on one by one
// through the store where one is not; a traced one writes each through the
// store. Both leave the same cells, stamps, marks and change journal.
TEST_F(UpdatePassTest, QuietDeficitsLeaveWhatDeficitsWrittenOneByOneLeave) {
    struct Case {
        std::string name;
        // A text in the deficit row, or a number as a text in the RZ1 row of
        // a column no walk writes (0: none).
        long textDeficitAt = 0, textRZ1At = 0;
    };
    const Case cases[] = {
        {"numbers and blanks"},
        {"a text deficit", 3},
        {"a text RZ1", 0, 4},
        {"both", 7, 4},
    };
    const auto marks = [&](std::uint64_t since) { return StampsAndJournal(since, true); };
    const auto script = [&](const Case& c, bool traced) {
        TraceEveryWrite(traced);
        Fresh();
        // Column 4 has a type no walk writes; the columns after the last
        // reading are filled after the deficits and written again.
        Columns({{1, 0, 18.6}, {3, 1}, {3, 2}, {9, 3}, {3, 4}, {1, 5, 18.2}, {3, 6}, {3, 7}, {1, 8, 17.9}, {3, 9}});
        store.SetCell(store.EffectiveRow(), 2, Variant(2.0));
        if (c.textDeficitAt > 0) store.SetCell(store.DeficitRow(), c.textDeficitAt, Variant(std::string("none")));
        if (c.textRZ1At > 0) store.SetCell(store.RZ1Row(), c.textRZ1At, Variant(std::string("150")));
        std::vector<std::vector<std::string>> after;
        for (int pass = 0; pass < 2; ++pass) {
            const std::uint64_t since = store.LatestStamp();
            EXPECT_TRUE(Run()) << c.name;
            after.push_back(marks(since));
        }
        return after;
    };
    for (const Case& c : cases) ExpectSamePasses(script(c, false), script(c, true), c.name);
}

// Counts under serial 4999 or 4997 (slope 0.002, intercept 1: 12000 is 25 %
// soil water) or 4998 (slope 0.001) at every depth of two probe readings,
// the soil type 1 at each.
class CalibratedZonesTest : public UpdatePassTest {
protected:
    void SetUp() override {
        UpdatePassTest::SetUp();
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        cals = CalibrationsDatabaseName();
        Database db;
        ASSERT_TRUE(CreateDatabaseFile(cals, db));
        ASSERT_TRUE(CheckTableAndDatabase("CALIBRATIONS", "CALIBS.DEF", cals));
        Calibration("INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (4999, 1, 0.002, 1)");
        Calibration("INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (4998, 1, 0.001, 1)");
        Calibration("INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (4997, 1, 0.002, 1)");
        SaveSharedSetting("Calibrations", "SNOption", Variant("0"));
        sites.Set(10, "HORIZONS", "1~1~1~1");
    }
    void Calibration(const std::string& sql) { ASSERT_TRUE(DoActionQuery(sql, cals)); }
    void Counts(long column, double count, double serial) {
        for (int d = 0; d < 4; ++d) store.SetCell(store.FirstProbeRow() + d, column, Variant(count));
        store.SetCell(store.SNRow(), column, Variant(serial));
    }
    std::string cals;
};

// A pass again after a change that gives a probe reading other root zones
// works them out from the change, never keeps the last pass's: the
// reading's counts or serial, the calibrations' equations (as the
// calibrations window leaves them when it closes), equations found for a
// serial that had none, or the site's zones.
TEST_F(CalibratedZonesTest, APassAfterAChangeWorksOutTheZonesAgain) {
    // Untraced, as a user's pass runs: every shortcut taken.
    Program().SetTraceSink(std::make_unique<test::ErrorsOnlyTrace>());
    struct Case {
        const char* what;
        double serial;
        std::function<void()> change;
        // RZ1 of the first reading before and after (NaN for none), and of
        // the second after.
        double before, after, secondAfter = 250;
    } cases[] = {
        {"a count", 4999, [&] { store.SetCell(store.FirstProbeRow(), 1, Variant(7000.0)); }, 250, 227.5},
        {"the serial", 4999, [&] { store.SetCell(store.SNRow(), 1, Variant(4998.0)); }, 250, 130},
        {"the slope", 4997,
         [&] {
             Calibration("UPDATE CALIBRATIONS SET Slope = 0.003 WHERE Serial = 4997");
             Calibrations().Initialise();
         },
         250, 370},
        {"equations for a serial without", 1234,
         [&] {
             Calibration("INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (1234, 1, 0.002, 1)");
         },
         NAN, 250},
        {"the zones", 4999,
         [&] {
             // Saved and loaded again, so that the passes leave the
             // columns as loaded: their cells then tell nothing of the zones.
             ASSERT_TRUE(store.SaveReadings());
             Load();
             ASSERT_TRUE(Run());
             ASSERT_TRUE(Run());
             ASSERT_NEAR(At(store.RZ1Row(), 1), 250, 1e-3);
             sites.Set(sites.current, "ZONES", "0-50~20-60~0-100");
             Load();
         },
         250, 125, 125},
    };
    for (const auto& c : cases) {
        Fresh();
        Columns({{1, 0}, {1, 1}});
        Counts(1, 12000, c.serial);
        Counts(2, 12000, 4999);
        const auto rz1 = [&] {
            double value = NAN;
            return store.GetValueRC(store.RZ1Row(), 1, value) ? value : NAN;
        };
        // Twice: the second pass finds the zones as the first left them.
        for (int pass = 0; pass < 2; ++pass) {
            ASSERT_TRUE(Run()) << c.what;
            if (std::isnan(c.before))
                EXPECT_TRUE(std::isnan(rz1())) << c.what;
            else
                EXPECT_NEAR(rz1(), c.before, 1e-3) << c.what;  // the slope is held as a float
        }
        c.change();
        ASSERT_TRUE(Run()) << c.what;
        EXPECT_NEAR(rz1(), c.after, 1e-3) << c.what;
        EXPECT_NEAR(At(store.RZ1Row(), 2), c.secondAfter, 1e-3) << c.what;
    }
}

// Two readings windows open on sites of other soil types: a pass of either
// converts under its own site's soil types, not those of the site loaded
// last, and a repeat of the same store sets nothing again.
TEST_F(CalibratedZonesTest, APassConvertsUnderItsOwnSitesSoilTypes) {
    Program().SetTraceSink(std::make_unique<test::ErrorsOnlyTrace>());
    // Soil type 2 of serial 4999 has half the slope: 12000 is 13 %.
    Calibration("INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (4999, 2, 0.001, 1)");
    Fresh();
    const long siteA = sites.current;
    Columns({{1, 0}, {1, 1}});
    Counts(1, 12000, 4999);
    Counts(2, 12000, 4999);
    CVCRData& a = store;
    CVCRData b;
    Fresh();
    // Fewer horizons than depths: the depth past them has no soil type
    // (its count is its soil water), not the one site A gave it.
    sites.Set(sites.current, "HORIZONS", "2~2~2");
    Exec("INSERT INTO " + table + " (TYPE, DATE, R1, R2, R3, R4, SN) VALUES (1, 45000, 12000, 12000, 12000, 13, 4999)");
    b.SetParentSites(&sites);
    ASSERT_TRUE(b.RefreshReadings(0));
    sites.current = siteA;
    const auto pass = [&](CVCRData& readings) {
        UpdateEngine().SetReadings(readings);
        EXPECT_TRUE(UpdateEngine().UpdateReadingsPrivate(true));
        double value = NAN;
        return readings.GetValueRC(readings.RZ1Row(), 1, value) ? value : NAN;
    };
    // 25 % and 13 % soil water at every depth.
    const double rz1A = 250, rz1B = 130;
    struct Step {
        const char* what;
        CVCRData& readings;
        double rz1;
    } steps[] = {
        {"A after B's load", a, rz1A},
        {"A again", a, rz1A},
        {"B", b, rz1B},
        {"A after B's pass", a, rz1A},
    };
    for (const Step& step : steps) EXPECT_NEAR(pass(step.readings), step.rz1, 1e-3) << step.what;
    // The cells shown convert under their own store's soil types too.
    double shown = NAN;
    ASSERT_TRUE(b.GetValueRC(b.FirstProbeRow(), 1, shown));
    EXPECT_NEAR(shown, 13, 1e-4);
    ASSERT_TRUE(a.GetValueRC(a.FirstProbeRow(), 1, shown));
    EXPECT_NEAR(shown, 25, 1e-4);
    // A repeat of the same store leaves the calibrations' answers as they
    // were, so its kept root zones stay usable.
    const std::uint64_t stamp = Calibrations().AnswersStamp();
    EXPECT_NEAR(pass(a), rz1A, 1e-3);
    EXPECT_EQ(Calibrations().AnswersStamp(), stamp);
}

TEST_F(UpdatePassTest, PartialPassStartsAtTheProbeBeforeTheFirstChange) {
    struct Case {
        long firstDirty;
        bool fixedRecomputed;
    } cases[] = {{7, false}, {1, true}};
    for (const auto& c : cases) {
        Fresh();
        Columns({{3, 0}, {1, 1, 15}, {3, 2}, {3, 3}, {1, 4, 14}, {3, 5}, {3, 6}, {3, 7}, {3, 8}});
        ASSERT_TRUE(Run());
        store.SetCell(store.RZ1Row(), -2, Variant(999.0));
        store.SetCell(store.PDwuRow(), 2, Variant(555.0));
        store.SetCell(store.RZ1Row(), 6, Variant(555.0));
        store.SetFirstDirty(c.firstDirty);
        UpdateSettings().SetDisplayMode(3);
        ASSERT_TRUE(Run(false));
        EXPECT_EQ(UpdateSettings().DisplayMode(), 3);
        UpdateSettings().SetDisplayMode(0);
        EXPECT_EQ(store.FirstDirty(), 10000000);
        EXPECT_EQ(At(store.RZ1Row(), -2), c.fixedRecomputed ? 200 : 999) << c.firstDirty;
        // The first probe's own period lies before the probe at column 5.
        EXPECT_EQ(At(store.PDwuRow(), 2) == 555, !c.fixedRecomputed) << c.firstDirty;
        // The period ending at column 5 is filled again, and the columns after it.
        EXPECT_NEAR(At(store.RZ1Row(), 3), 150 - 10.0 / 3, 1e-9) << c.firstDirty;
        EXPECT_NEAR(At(store.RZ1Row(), 6), 140 - 10.0 / 3, 1e-9) << c.firstDirty;
    }
}

// With no column changed since the last pass or the load, a pass that is
// not for the whole season recomputes no reading column; the columns after
// the last reading are still filled from its water use.
TEST_F(UpdatePassTest, NothingChangedRecomputesNoReadingColumn) {
    for (const long firstDirty : {10000000L, CVCRData::kNoneDirty}) {
        Fresh();
        Columns({{1, 0, 15}, {3, 2}, {1, 4, 14}, {3, 5}});
        ASSERT_TRUE(Run());
        store.SetCell(store.RZ1Row(), 2, Variant(555.0));
        store.SetCell(store.PDwuRow(), 3, Variant(2.0));
        store.SetFirstDirty(firstDirty);
        ASSERT_TRUE(Run(false));
        EXPECT_EQ(At(store.RZ1Row(), 2), 555) << firstDirty;
        EXPECT_EQ(At(store.PDwuRow(), 3), 2) << firstDirty;
        EXPECT_NEAR(At(store.RZ1Row(), 4), 140 - 2, 1e-9) << firstDirty;
        EXPECT_EQ(store.FirstDirty(), 10000000);
    }
}

TEST_F(UpdatePassTest, ColumnsAfterTheLastReadingHaveTheDeficitOfTheirRZ1) {
    Columns({{1, 0, 15}, {3, 2}, {1, 4, 14}, {3, 5}, {2, 7}});
    ASSERT_TRUE(Run());
    for (long c = 4; c <= 5; ++c) EXPECT_NEAR(At(store.DeficitRow(), c), 200 - At(store.RZ1Row(), c), 1e-9) << c;
}

TEST_F(UpdatePassTest, EmptyFullFieldWritesNoDeficits) {
    Columns({{1, 0, 15}, {3, 2}, {1, 4, 14}});
    ASSERT_TRUE(Run());
    store.SetCell(store.DeficitRow(), 3, Variant::Null());
    store.SetFirstDirty(3);
    ASSERT_TRUE(Run(false));
    EXPECT_FALSE(Has(store.DeficitRow(), 3));
}

// Before a probe reading has its counts the columns around it have no root
// zone to show: not 0, and no deficit from Full worked out from it. Once
// the first has counts the columns run on from it as after a last reading;
// typed in later, the second's counts fill them as usual.
TEST_F(UpdatePassTest, ColumnsWithoutAReadingRootZoneShowMissing) {
    const int types[] = {3, 2, 12};  // rain, irrigation, keydata
    for (const int type : types) {
        Fresh();
        // Between the two readings and after the second.
        Columns({{1, 0}, {type, 4}, {1, 10}, {type, 12}});
        const auto missing = [&](const char* state) {
            for (const long c : {2L, 4L}) {
                EXPECT_FALSE(Has(store.RZ1Row(), c)) << type << " " << state << " column " << c;
                EXPECT_FALSE(Has(store.DeficitRow(), c)) << type << " " << state << " column " << c;
                EXPECT_FALSE(Has(store.PDwuRow(), c)) << type << " " << state << " column " << c;
            }
            EXPECT_FALSE(Has(store.PDwuRow(), 3)) << type << " " << state;
        };
        ASSERT_TRUE(Run());
        missing("no counts");
        Even(1, 18);
        ASSERT_TRUE(Run());
        for (const long c : {2L, 4L}) {
            ASSERT_TRUE(Has(store.RZ1Row(), c)) << type << " column " << c;
            EXPECT_NEAR(At(store.DeficitRow(), c), 200 - At(store.RZ1Row(), c), 1e-9) << type << " column " << c;
        }
        EXPECT_NEAR(At(store.RZ1Row(), 2), 180 - 4 * At(store.PDwuRow(), 2), 1e-9) << type;
        EXPECT_FALSE(Has(store.RZ1Row(), 3)) << type;
        EXPECT_FALSE(Has(store.DeficitRow(), 3)) << type;
        Even(3, 16);
        ASSERT_TRUE(Run());
        // 180 to 160 over 10 days.
        EXPECT_NEAR(At(store.PDwuRow(), 2), 2, 1e-9) << type;
        EXPECT_NEAR(At(store.RZ1Row(), 2), 172, 1e-9) << type;
        EXPECT_NEAR(At(store.DeficitRow(), 2), 28, 1e-9) << type;
        EXPECT_NEAR(At(store.PDwuRow(), 3), 2, 1e-9) << type;
        EXPECT_NEAR(At(store.DeficitRow(), 4), 200 - At(store.RZ1Row(), 4), 1e-9) << type;
    }
}

// A probe column inserted before its counts are typed is no reading yet:
// the other columns keep the root zone, water use and deficit the readings
// give them without it, and it shows no root zone or deficit of its own.
TEST_F(UpdatePassTest, AProbeColumnWithoutCountsLeavesThePeriodItFallsIn) {
    // Readings at days 0 and 10, rain at 4 and 12, irrigation at 13.
    const std::vector<Col> columns = {{1, 0, 18}, {3, 4}, {1, 10, 16}, {3, 12}, {2, 13}};
    const struct {
        const char* where;
        double day;
    } cases[] = {{"between the readings", 6}, {"after the last reading", 11}, {"after the last column", 14}};
    struct Figures {
        bool rz1, pdwu, deficit;
        double values[3];
    };
    const auto figures = [&](long c) {
        Figures f{Has(store.RZ1Row(), c), Has(store.PDwuRow(), c), Has(store.DeficitRow(), c), {0, 0, 0}};
        if (f.rz1) f.values[0] = At(store.RZ1Row(), c);
        if (f.pdwu) f.values[1] = At(store.PDwuRow(), c);
        if (f.deficit) f.values[2] = At(store.DeficitRow(), c);
        return f;
    };
    Fresh();
    Columns(columns);
    ASSERT_TRUE(Run());
    std::vector<Figures> without;
    for (long c = 1; c <= static_cast<long>(columns.size()); ++c) without.push_back(figures(c));
    ASSERT_TRUE(without[1].rz1 && without[3].rz1 && without[4].rz1);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.where);
        Fresh();
        std::vector<Col> with = columns;
        const auto at = std::find_if(with.begin(), with.end(), [&](const Col& c) { return c.day > k.day; });
        const long empty = static_cast<long>(at - with.begin()) + 1;
        with.insert(at, Col{1, k.day});
        Columns(with);
        ASSERT_TRUE(Run());
        EXPECT_FALSE(Has(store.RZ1Row(), empty));
        EXPECT_FALSE(Has(store.DeficitRow(), empty));
        for (long c = 1; c <= static_cast<long>(columns.size()); ++c) {
            const Figures f = figures(c < empty ? c : c + 1);
            const Figures& w = without[static_cast<std::size_t>(c - 1)];
            ASSERT_EQ(f.rz1, w.rz1) << "column " << c;
            ASSERT_EQ(f.pdwu, w.pdwu) << "column " << c;
            ASSERT_EQ(f.deficit, w.deficit) << "column " << c;
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(f.values[i], w.values[i], 1e-9) << "column " << c << " row " << i;
        }
    }
    // New counts at the later reading: the pass from the change starts at
    // the reading before the empty column, so the rain before that column
    // gets the deficit of its new root zone too.
    SCOPED_TRACE("counts changed after an empty column");
    Fresh();
    // A pass from a change reads Full from the site's record.
    sites.Set(sites.current, "FULL", "200");
    Columns({{1, 0, 18}, {3, 4}, {1, 6}, {1, 10, 16}});
    ASSERT_TRUE(Run());
    Even(4, 14);
    store.SetFirstDirty(4);
    ASSERT_TRUE(Run(false));
    // 180 to 140 over 10 days.
    EXPECT_NEAR(At(store.RZ1Row(), 2), 164, 1e-9);
    EXPECT_NEAR(At(store.DeficitRow(), 2), 36, 1e-9);
}

// The pass shows the hourglass while it works and puts the pointer back.
TEST_F(UpdatePassTest, ThePassShowsTheHourglassUntilItEnds) {
    std::vector<int> during;
    UpdateStepHooks().totalGains = [&](CUpdateEngine&) { during.push_back(program.Messages().pointer); };
    Columns({{1, 0, 15}, {3, 2}});
    program.Messages().pointer = vbDefault;
    ASSERT_TRUE(Run());
    EXPECT_EQ(during, std::vector<int>{vbHourglass});
    EXPECT_EQ(program.Messages().pointer, vbDefault);
}

TEST_F(UpdatePassTest, ResultStepsRunInOrderEachRepetition) {
    std::vector<std::string> steps;
    auto& hooks = UpdateStepHooks();
    hooks.effectiveGains = [&](CUpdateEngine&) { return steps.push_back("effective"), true; };
    hooks.totalGains = [&](CUpdateEngine&) { steps.push_back("totals"); };
    hooks.doPredictions = [&](CUpdateEngine&) { return steps.push_back("predict"), true; };
    hooks.specialFunctions = [&](CUpdateEngine& e) {
        steps.push_back("special");
        e.Readings()->SetCalculateEffectiveRequired(true);
    };
    hooks.updateSiteData = [&](CUpdateEngine&) {
        steps.push_back("summary");
        return true;
    };
    Columns({{1, 0, 15}});
    UpdateSettings().SetMultipleUpdates(2);
    ASSERT_TRUE(Run());
    // The predictions start from the pass's own summary.
    const std::vector<std::string> once = {"totals", "summary", "predict", "special", "effective", "summary"};
    std::vector<std::string> expected = {"effective"};
    for (int i = 0; i < 2; ++i) expected.insert(expected.end(), once.begin(), once.end());
    EXPECT_EQ(steps, expected);
}

// A type or date written over a reading's period of 150 to 100 with a 20 mm
// rain: what the period's water use must then read.
struct TypeOrDateWrite {
    const char* what;
    int row;  // 0 the type row, 1 the date row
    long column;
    Variant value;
    double pdwu;
};
const TypeOrDateWrite kTypeOrDateWrites[] = {
    // The rain becomes an estimate: no gain in the period.
    {"type", 0, 2, Variant(14), (150.0 - 100) / 10},
    // The second reading ten days later: the same fall over twenty days.
    {"date", 1, 4, Variant::Date(45020), (150.0 - 100 + 20) / 20},
};

// The pass keeps the columns' types and dates at hand: one a step writes
// between two repetitions must be what the next repetition reads.
TEST_F(UpdatePassTest, ATypeOrDateWrittenByAStepIsReadByTheNextRepetition) {
    for (const auto& c : kTypeOrDateWrites) {
        Fresh();
        Columns({{1, 0, 15}, {3, 2}, {14, 6}, {1, 10, 10}});
        store.SetCell(store.EffectiveRow(), 2, Variant(20.0));
        int calls = 0;
        UpdateStepHooks().specialFunctions = [&](CUpdateEngine& e) {
            if (calls++ == 0) {
                CVCRData& s = *e.Readings();
                s.SetCell(c.row == 0 ? s.TypeRow() : s.DateRow(), c.column, c.value);
            }
        };
        UpdateSettings().SetMultipleUpdates(2);
        ASSERT_TRUE(Run());
        EXPECT_EQ(calls, 2) << c.what;
        EXPECT_NEAR(At(store.PDwuRow(), 4), c.pdwu, 1e-9) << c.what;
    }
}

// The store keeps that table for its next pass: a type or date written
// between two passes must be what the next pass reads.
TEST_F(UpdatePassTest, ATypeOrDateWrittenBetweenPassesIsReadByTheNextPass) {
    for (const auto& c : kTypeOrDateWrites) {
        Fresh();
        Columns({{1, 0, 15}, {3, 2}, {14, 6}, {1, 10, 10}});
        store.SetCell(store.EffectiveRow(), 2, Variant(20.0));
        ASSERT_TRUE(Run());
        EXPECT_NEAR(At(store.PDwuRow(), 4), (150.0 - 100 + 20) / 10, 1e-9) << c.what;
        store.SetCell(c.row == 0 ? store.TypeRow() : store.DateRow(), c.column, c.value);
        ASSERT_TRUE(Run());
        EXPECT_NEAR(At(store.PDwuRow(), 4), c.pdwu, 1e-9) << c.what;
    }
}

TEST_F(UpdatePassTest, ColumnWithoutTypeIsSkippedAndTraced) {
    Columns({{1, 0, 15}, {3, 1}, {1, 2, 14}});
    store.SetCell(store.TypeRow(), 2, Variant::Null());
    ASSERT_TRUE(Run());
    EXPECT_TRUE(Logged("OKCol:Site=10:Type error:col="));
    EXPECT_NEAR(At(store.PDwuRow(), 3), 5, 1e-9);
}

TEST_F(UpdatePassTest, RecalculateFlagsMarkDeliveredGainsOnce) {
    Columns({{1, 0, 15}, {3, 1}, {2, 2}, {1, 3, 14}});
    store.SetCell(store.DeliveredRow(), 2, Variant(12.0));
    store.SetCell(store.DeliveredRow(), 3, Variant(30.0));
    UpdateSettings().SetReCalculateEffective(0, 1);
    ASSERT_TRUE(Run());
    EXPECT_EQ(store.Cell(store.DeliveredRow(), 2).Number(), -12);
    EXPECT_EQ(store.Cell(store.DeliveredRow(), 3).Number(), 30);
    EXPECT_EQ(UpdateSettings().ReCalculateEffective(0), 0);
}

TEST_F(UpdatePassTest, UserChoiceOfWaterUse) {
    Columns({{1, 0, 15}});
    UpdateSettings().SetScheduleDWULimitText(0, "0.5");
    UpdateSettings().SetScheduleDWULimitText(1, "10");
    UpdateEngine().SetReadings(store);
    struct Case {
        int choice;
        Variant pdwu;
        double expected;
    } cases[] = {{3, Variant(12.0), 3}, {3, Variant(10.0), 10},  {3, Variant(0.5), 0.5}, {7, Variant(5.0), 0},
                 {0, Variant(-0.1), 3}, {0, Variant::Null(), 0}, {1, Variant(5.0), 3}};
    for (const auto& c : cases) {
        store.SetCell(store.PDwuRow(), 1, c.pdwu);
        store.SetCell(store.EDwuRow(), 1, Variant(3.0));
        EXPECT_DOUBLE_EQ(UpdateEngine().UserChoiceDWU(1, c.choice), c.expected) << c.choice;
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST_F(UpdatePassTest, TraceFileOpensWithItsHeaderOnlyWhileABoxIsTicked) {
    std::string options(70, 'G');
    options[40] = 'H';
    options[41] = 'K';
    sites.Set(10, "OPTIONS", options);
    Columns({{1, 0, 15}});
    CUpdateEngine& engine = UpdateEngine();
    engine.SetReadings(store);
    const std::string file = program.Home() + "UPDATE.TXT";
    engine.UpdateTrace("quiet");
    engine.CloseTraceFile();
    EXPECT_TRUE(ReadAll(file).empty());

    engine.TraceOptions().gainDWUTrace = 1;
    engine.UpdateTrace("line one");
    engine.CloseTraceFile();
    const std::string text = ReadAll(file);
    EXPECT_EQ(text.rfind("-----------------\r\nUpdate trace on:", 0), 0u) << text;
    const std::string rest =
        "Calculate PDWU assuming effective gains are correct\r\nDelIrri in row: K4\r\nEffIrri in row: K0\r\n"
        "Delivered Irrigations being used to calculate PDWU instead of effective\r\nDelRain in row: K0\r\n"
        "EffRain in row: K0\r\nDelivered rains being used to calculate PDWU instead of effective\r\n---\r\nline one\r\n";
    EXPECT_NE(text.find(rest), std::string::npos) << text;
    EXPECT_EQ(text.find("quiet"), std::string::npos);
}

TEST(WaterBalance, SmallFormulas) {
    EXPECT_DOUBLE_EQ(WaterUseRate(200, 165, 10, 17, 0), 5);
    EXPECT_DOUBLE_EQ(WaterUseRate(200, 165, 10, 17, 14), 7);
    EXPECT_EQ(WaterUseRate(200, 165, 10, 10.005, 0), 0);
    EXPECT_EQ(WaterUseRate(200, 165, 10, 9, 0), 0);
    EXPECT_DOUBLE_EQ(AmountBalance(100, 90, 0, 5, 4, 3), 13);
    double at = -1;
    EXPECT_DOUBLE_EQ(DateReachingLevel(270, 1, 210, 30, 5, at), 13);
    EXPECT_DOUBLE_EQ(at, 210);
    EXPECT_DOUBLE_EQ(DateReachingLevel(270, 1, 210, 10, 5, at), 10);
    EXPECT_DOUBLE_EQ(at, 225);
    EXPECT_DOUBLE_EQ(DateReachingLevel(270, 1, 210, 30, 0.05, at), 1);
    double rain = 0, irrigation = 0;
    GetGainPositions(false, 1, rain, irrigation);
    EXPECT_DOUBLE_EQ(rain, 3.0 / 7.0);
    EXPECT_DOUBLE_EQ(irrigation, 4.0 / 7.0);
    GetGainPositions(true, 1, rain, irrigation);
    EXPECT_DOUBLE_EQ(rain + irrigation, 1.0);
    GetGainPositions(true, 3, rain, irrigation);
    EXPECT_DOUBLE_EQ(rain * irrigation, 1.0);
}

}  // namespace
}  // namespace terva

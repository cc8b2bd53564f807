// The summary a site's SITES record gets after an update, and the gain
// totals and latest-period variables behind it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "base/vb/locale_profile.h"
#include "formulas/evaluate.h"
#include "gains_fixture.h"
#include "readings/effective/site_summary.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"
#include "readings/update_settings.h"
#include "runtime/units/units.h"
#include "support/decimal_comma.h"

namespace terva {

void WireReadingsLayer();

namespace {

class SiteSummaryTest : public test::GainsTest {
protected:
    void SetUp() override {
        GainsTest::SetUp();
        ResetUpdateStepHooks();
        SiteSummarySave() = [this](ISiteSource*, const FieldPairs& pairs, int count) {
            ++saves;
            EXPECT_EQ(count, kSummaryPlaces);
            EXPECT_EQ(pairs.size(), static_cast<std::size_t>(kSummaryPlaces));
            for (const FieldPair& p : pairs) {
                if (!SkippedFieldName(p.name)) saved[p.name.ToText()] = p.value;
            }
            return true;
        };
    }
    void TearDown() override {
        ResetUpdateStepHooks();
        GainsTest::TearDown();
    }

    bool Summarise() {
        UpdateEngine().SetReadings(store);
        return TotalGains(UpdateEngine()) && UpdateSiteData(UpdateEngine());
    }
    int R1() { return store.EffectiveRow(); }
    int R3() { return store.DeliveredRow(); }
    int RZ1() { return store.RZ1Row(); }
    double Number(const std::string& field) {
        EXPECT_TRUE(saved.count(field)) << field;
        const Variant& v = saved[field];
        EXPECT_FALSE(v.IsNull()) << field;
        return v.Number();
    }
    bool IsNull(const std::string& field) { return saved.count(field) && saved[field].IsNull(); }
    double Variable(const char* name) {
        VQ().SetScope(scope::Dictionary);
        return VQ().FindVariable(name);
    }

    std::map<std::string, Variant> saved;
    int saves = 0;
};

TEST_F(SiteSummaryTest, GainColumnsGiveLastIrrigationRainAfterItAndTotals) {
    // probe, rain before the irrigation, irrigation day 5, probe, rains on
    // days 7 and 9.
    Build({{1, 0}, {3, 2}, {2, 5}, {1, 6}, {3, 7}, {3, 9}});
    for (long c = 1; c <= 6; ++c) Set(RZ1(), c, 90 + c);
    Set(R3(), 2, -5);
    Set(R1(), 2, 3);
    Set(R3(), 3, 30);
    Set(R1(), 3, 25);
    Set(R3(), 5, 8);
    Set(R1(), 5, 6);
    Set(R3(), 6, 4);
    Set(R1(), 6, 4);
    ASSERT_TRUE(Summarise());
    EXPECT_EQ(saves, 1);

    EXPECT_DOUBLE_EQ(Number("LIRRDRAIN"), 12);
    EXPECT_DOUBLE_EQ(Number("LIRRERAIN"), 10);
    EXPECT_DOUBLE_EQ(Number("LIRRAMT"), 93);
    EXPECT_DOUBLE_EQ(Number("LIRRDATE"), 45005);
    EXPECT_DOUBLE_EQ(Number("LIRREAMT"), 25);
    EXPECT_DOUBLE_EQ(Number("LIRRDAMT"), 30);
    EXPECT_DOUBLE_EQ(Number("CRNTAMT"), 96);
    EXPECT_DOUBLE_EQ(Number("CRNTDATE"), 45009);
    EXPECT_DOUBLE_EQ(Number("LPRBAMT"), 94);
    EXPECT_DOUBLE_EQ(Number("LPRBDATE"), 45006);
    EXPECT_DOUBLE_EQ(Number("PREVAMT"), 91);
    EXPECT_DOUBLE_EQ(Number("PREVDATE"), 45000);
    EXPECT_DOUBLE_EQ(Number("RZ1START"), 91);
    // A negative delivered amount counts by its size in the totals.
    EXPECT_DOUBLE_EQ(Number("DelivRain"), 17);
    EXPECT_DOUBLE_EQ(Number("EffRain"), 13);
    EXPECT_DOUBLE_EQ(Number("DelivIrri"), 30);
    EXPECT_DOUBLE_EQ(Number("EffIrri"), 25);
    EXPECT_DOUBLE_EQ(Number("NumRain"), 3);
    EXPECT_DOUBLE_EQ(Number("NumIrri"), 1);
    EXPECT_DOUBLE_EQ(Number("YEAR"), 7);  // the season of the sites
    EXPECT_DOUBLE_EQ(Number("RZ1Top"), 0);
    EXPECT_DOUBLE_EQ(Number("RZ1Bottom"), 70);
    EXPECT_FALSE(saved["RZTEXT1"].ToText().empty());
    // The latest period runs from the last reading before column N.
    EXPECT_DOUBLE_EQ(Variable("LastDelivRain"), 12);
    EXPECT_DOUBLE_EQ(Variable("LastEffecRain"), 10);
    EXPECT_DOUBLE_EQ(Variable("LastDelivIrri"), 0);
}

TEST_F(SiteSummaryTest, LatestPeriodKeepsSignsAndSkipsEstimates) {
    // The reading in column N does not end the period; the estimate does not
    // either.
    Build({{1, 0}, {3, 1}, {14, 2}, {2, 3}, {1, 4}});
    Set(R3(), 2, -6);
    Set(R1(), 2, 5);
    Set(R3(), 4, 20);
    Set(R1(), 4, 18);
    ASSERT_TRUE(Summarise());
    EXPECT_DOUBLE_EQ(Variable("LastDelivRain"), -6);
    EXPECT_DOUBLE_EQ(Variable("LastEffecRain"), 5);
    EXPECT_DOUBLE_EQ(Variable("LastDelivIrri"), 20);
    EXPECT_DOUBLE_EQ(Variable("LastEffecIrri"), 18);
    EXPECT_DOUBLE_EQ(Number("DelivRain"), 6);
}

TEST_F(SiteSummaryTest, WithoutIrrigationOrSecondProbeFieldsAreCleared) {
    Build({{3, 0}, {1, 1}, {3, 2}});
    Set(R3(), 1, 5);
    Set(R3(), 3, 7);
    Set(RZ1(), 2, 88);
    ASSERT_TRUE(Summarise());
    for (const char* f :
         {"LIRRAMT", "LIRRDATE", "LIRREAMT", "LIRRDAMT", "LIRRERAIN", "LIRRDRAIN", "PREVAMT", "PREVDATE"})
        EXPECT_TRUE(IsNull(f)) << f;
    EXPECT_DOUBLE_EQ(Number("LPRBAMT"), 88);
    EXPECT_DOUBLE_EQ(Number("NumIrri"), 0);
}

// Probe columns without a root zone (no counts typed yet) are no readings:
// the last and previous probe readings are the ones with counts, so a
// column inserted for the next reading does not make the site "read" on
// its date.
TEST_F(SiteSummaryTest, ProbeColumnsWithoutARootZoneAreNotTheLatestReadings) {
    Build({{1, 0}, {1, 3}, {3, 4}, {1, 5}, {1, 6}});
    Set(RZ1(), 1, 91);
    Set(RZ1(), 3, 93);
    Set(RZ1(), 4, 92);
    ASSERT_TRUE(Summarise());
    EXPECT_DOUBLE_EQ(Number("LPRBAMT"), 92);
    EXPECT_DOUBLE_EQ(Number("LPRBDATE"), 45005);
    EXPECT_DOUBLE_EQ(Number("PREVAMT"), 91);
    EXPECT_DOUBLE_EQ(Number("PREVDATE"), 45000);
}

// The current soil water is the last one worked out: the probe columns at
// the end still waiting for their counts (no root zones) give none of its
// zones a blank, read as 0, nor their own date.
TEST_F(SiteSummaryTest, TheCurrentSoilWaterSkipsProbeColumnsWaitingForCounts) {
    Build({{1, 0}, {1, 3}, {3, 4}, {1, 5}, {1, 6}});
    for (int zone = 0; zone < 3; ++zone) {
        Set(RZ1() + zone, 1, 91 + 10 * zone);
        Set(RZ1() + zone, 2, 92 + 10 * zone);
        Set(RZ1() + zone, 3, 93 + 10 * zone);
    }
    ASSERT_TRUE(Summarise());
    const struct {
        const char* field;
        double value;
    } cases[] = {{"CRNTAMT", 93}, {"RZAMT2", 103}, {"RZAMT3", 113}, {"CRNTDATE", 45004}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Number(c.field), c.value) << c.field;
}

// Gains after the last reading carry a root zone 1 of their own but no
// deeper zones: the second and third zones are the latest ones worked out,
// where a rain and an irrigation in the last columns left both blank.
TEST_F(SiteSummaryTest, TheDeeperZonesAreTheLatestWorkedOutWhenGainsEndTheSeason) {
    Build({{1, 0}, {1, 3}, {3, 4}, {2, 5}});
    for (long c = 1; c <= 4; ++c) Set(RZ1(), c, 90 + c);
    for (long c = 1; c <= 2; ++c) {
        Set(RZ1() + 1, c, 100 + c);
        Set(RZ1() + 2, c, 110 + c);
    }
    ASSERT_TRUE(Summarise());
    const struct {
        const char* field;
        double value;
    } cases[] = {{"CRNTAMT", 94}, {"RZAMT2", 102}, {"RZAMT3", 112}};
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(Number(c.field), c.value) << c.field;
}

TEST_F(SiteSummaryTest, KeydataRowsCountRainInTheIrrigationsColumn) {
    UseKeyRows();
    Build({{1, 0}, {23, 2}, {23, 4}});
    const int k = store.KeyRow();  // DR, ER, DI, EI
    Set(k + 2, 2, 40);             // irrigation without an effective amount
    Set(k, 2, 5);
    Set(k + 1, 2, 4);
    Set(k, 3, -3);
    Set(k + 1, 3, 2);
    Set(RZ1(), 2, 120);
    ASSERT_TRUE(Summarise());
    EXPECT_DOUBLE_EQ(Number("LIRRAMT"), 120);
    EXPECT_DOUBLE_EQ(Number("LIRRDAMT"), 40);
    EXPECT_TRUE(IsNull("LIRREAMT"));
    EXPECT_DOUBLE_EQ(Number("LIRRDRAIN"), 8);
    EXPECT_DOUBLE_EQ(Number("LIRRERAIN"), 6);
    EXPECT_DOUBLE_EQ(Number("NumRain"), 2);
    EXPECT_DOUBLE_EQ(Number("NumIrri"), 1);
    EXPECT_DOUBLE_EQ(Number("DelivRain"), 8);
    // KEY1..KEY4 from the last column; no place for items that do not exist.
    EXPECT_DOUBLE_EQ(Number("KEY1"), -3);
    EXPECT_DOUBLE_EQ(Number("KEY2"), 2);
    EXPECT_TRUE(IsNull("KEY3"));
    EXPECT_FALSE(saved.count("KEY5"));
    // The last column's keydata gains are the latest period.
    EXPECT_DOUBLE_EQ(Variable("LastDelivRain"), -3);
    EXPECT_DOUBLE_EQ(Variable("LastDelivIrri"), 0);
}

// The totals of gain columns count each amount as the store reads it, in
// every display mode: numbers, texts, blanks and numbers out of range.
class GainTotalsByModeTest : public SiteSummaryTest, public ::testing::WithParamInterface<int> {};

TEST_P(GainTotalsByModeTest, CountWhatTheStoreReads) {
    Build({{1, 0}, {3, 1}, {3, 2}, {3, 3}, {2, 4}, {2, 5}, {1, 6}});
    Set(R1(), 2, 5);
    Set(R3(), 2, -6);
    store.SetCell(R1(), 3, Variant("7"));
    store.SetCell(R3(), 3, Variant::Null());
    Set(R1(), 4, 2e30);
    Set(R3(), 5, 30);
    Set(R1(), 5, 25);
    store.SetCell(R3(), 6, Variant("12"));
    UpdateSettings().SetDisplayMode(static_cast<std::int16_t>(GetParam()));
    double rain[2] = {0, 0}, irrigation[2] = {0, 0};
    for (long c = 2; c <= 6; ++c) {
        double v = 0;
        double* sums = c <= 4 ? rain : irrigation;
        if (store.GetValueRC(R1(), c, v)) sums[0] += v;
        if (store.GetValueRC(R3(), c, v)) sums[1] += std::fabs(v);
    }
    ASSERT_TRUE(Summarise());
    UpdateSettings().SetDisplayMode(0);
    EXPECT_DOUBLE_EQ(Number("EffRain"), rain[0]);
    EXPECT_DOUBLE_EQ(Number("DelivRain"), rain[1]);
    EXPECT_DOUBLE_EQ(Number("EffIrri"), irrigation[0]);
    EXPECT_DOUBLE_EQ(Number("DelivIrri"), irrigation[1]);
    if (GetParam() == 0) {
        // A number out of range is none; the typed texts are amounts.
        EXPECT_DOUBLE_EQ(rain[0], 12);
        EXPECT_DOUBLE_EQ(rain[1], 6);
        EXPECT_DOUBLE_EQ(irrigation[0], 25);
        EXPECT_DOUBLE_EQ(irrigation[1], 42);
    }
}

INSTANTIATE_TEST_SUITE_P(DisplayModes, GainTotalsByModeTest, ::testing::Values(0, 1, 2, 6));

// The totals tell the summary where the last irrigation is; an irrigation
// entered between the two is still found, in gain columns and keydata rows.
class IrrigationAfterTotalsTest : public SiteSummaryTest, public ::testing::WithParamInterface<bool> {};

TEST_P(IrrigationAfterTotalsTest, IsFoundByTheSummary) {
    const bool keyRows = GetParam();
    if (keyRows) UseKeyRows();
    Build({{1, 0}, {keyRows ? 23 : 3, 2}, {1, 4}});
    Set(RZ1(), 2, 120);
    UpdateEngine().SetReadings(store);
    ASSERT_TRUE(TotalGains(UpdateEngine()));
    ASSERT_TRUE(UpdateSiteData(UpdateEngine()));
    EXPECT_TRUE(IsNull("LIRRDAMT"));
    // The walk back found none and left the engine at the first column.
    EXPECT_EQ(UpdateEngine().Col(), 1);

    ASSERT_TRUE(TotalGains(UpdateEngine()));
    if (keyRows) {
        Set(store.KeyRow() + 2, 2, 40);
    } else {
        Set(store.TypeRow(), 2, 2);
        Set(R3(), 2, 40);
    }
    ASSERT_TRUE(UpdateSiteData(UpdateEngine()));
    EXPECT_DOUBLE_EQ(Number("LIRRDAMT"), 40);
    EXPECT_DOUBLE_EQ(Number("LIRRAMT"), 120);
    EXPECT_EQ(UpdateEngine().Col(), 2);
}

INSTANTIATE_TEST_SUITE_P(GainsKept, IrrigationAfterTotalsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "KeydataRows" : "GainColumns"; });

TEST_F(SiteSummaryTest, SiteWithoutReadingsWritesNoCurrentValues) {
    UseKeyRows();
    Build({});
    Set(RZ1(), 0, 55);
    ASSERT_TRUE(Summarise());
    for (const char* f : {"CRNTAMT", "CRNTDATE", "RZ1START", "RZAMT2", "KEY1", "LPRBAMT"}) EXPECT_TRUE(IsNull(f)) << f;
    EXPECT_DOUBLE_EQ(Number("PWP"), 55);
}

TEST_F(SiteSummaryTest, ZoneWithoutDashKeepsStoredBounds) {
    sites.Set(10, "ZONES", "70~25-70~");
    Build({{1, 0}});
    ASSERT_TRUE(Summarise());
    EXPECT_FALSE(saved.count("RZ1Top"));
    EXPECT_FALSE(saved.count("RZ1Bottom"));
    EXPECT_TRUE(saved.count("RZTEXT3"));
}

TEST_F(SiteSummaryTest, KeydataBeyondSeventeenHasNoPlace) {
    std::string keys;
    for (int i = 1; i <= 18; ++i) {
        if (i > 16) Exec("ALTER TABLE R10 ADD COLUMN K" + std::to_string(i) + " DOUBLE");
        keys += "I" + std::to_string(i) + "~";
    }
    sites.Set(10, "KEYS", keys);
    Build({{1, 0}});
    ASSERT_EQ(store.NumKeys(), 18);
    Set(store.KeyRow() + 16, 1, 17);
    Set(store.KeyRow() + 17, 1, 18);
    ASSERT_TRUE(Summarise());
    EXPECT_DOUBLE_EQ(Number("KEY17"), 17);
    EXPECT_FALSE(saved.count("KEY18"));
    EXPECT_DOUBLE_EQ(Number("YEAR"), 7);  // not overwritten by an item
}

// The predictions read the site's summary: they start from this pass's,
// whether or not they then succeed, and a failed run writes nothing after.
TEST_F(SiteSummaryTest, PredictionsStartFromThisPassesSummary) {
    Build({{1, 0}, {2, 1}});
    UpdateEngine().SetReadings(store);
    bool predicted = false;
    int savesSeen = -1;
    UpdateStepHooks().doPredictions = [&](CUpdateEngine&) {
        savesSeen = saves;
        return predicted;
    };
    EXPECT_FALSE(PredictAndUpdateSiteData(UpdateEngine()));
    EXPECT_EQ(savesSeen, 1);
    EXPECT_EQ(saves, 1);
    predicted = true;
    EXPECT_TRUE(PredictAndUpdateSiteData(UpdateEngine()));
    EXPECT_EQ(savesSeen, 2);
    EXPECT_EQ(saves, 3);
}

// The summary after the predictions is made from what they left: a cell it
// reads, the site's zones, the keydata rows' gains, or nothing changed.
struct PredictionsChange {
    enum Kind { LatestRootZone, Zones, KeydataIrrigation, Nothing } kind;
    const char* field;
    double after;
    // Fields the change moves too.
    std::vector<std::string> moved;
};

class SummaryAfterPredictionsTest : public SiteSummaryTest, public ::testing::WithParamInterface<PredictionsChange> {};

TEST_P(SummaryAfterPredictionsTest, ShowsWhatTheyChanged) {
    const PredictionsChange& c = GetParam();
    const bool keyRows = c.kind == PredictionsChange::KeydataIrrigation;
    sites.Set(10, "ZONES", "0-100~20-60~0-100");
    if (keyRows) UseKeyRows();
    Build({{1, 0}, {23, 2}, {1, 4}});
    Set(RZ1(), 3, 66);
    if (keyRows) Set(store.KeyRow() + 2, 2, 20);
    UpdateEngine().SetReadings(store);
    std::map<std::string, Variant> before;
    UpdateStepHooks().doPredictions = [&](CUpdateEngine&) {
        before = saved;
        switch (c.kind) {
            case PredictionsChange::LatestRootZone: Set(RZ1(), 3, 77); break;
            case PredictionsChange::Zones: sites.Set(10, "ZONES", "10-40~20-60~0-100"); break;
            case PredictionsChange::KeydataIrrigation: Set(store.KeyRow() + 2, 2, 35); break;
            case PredictionsChange::Nothing: break;
        }
        return true;
    };
    ASSERT_TRUE(PredictAndUpdateSiteData(UpdateEngine()));
    ASSERT_EQ(saves, 2);
    EXPECT_DOUBLE_EQ(Number(c.field), c.after);
    // Everything else as the first summary had it.
    for (const auto& [field, value] : before) {
        const bool moved = std::find(c.moved.begin(), c.moved.end(), field) != c.moved.end();
        if (field == c.field || moved) {
            if (c.kind != PredictionsChange::Nothing) {
                EXPECT_FALSE(saved[field] == value) << field;
            }
        } else {
            EXPECT_TRUE(saved[field] == value) << field;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, SummaryAfterPredictionsTest,
    ::testing::Values(PredictionsChange{PredictionsChange::LatestRootZone, "CRNTAMT", 77, {"LPRBAMT"}},
                      PredictionsChange{PredictionsChange::Zones, "RZ1Top", 10, {"RZ1Bottom", "RZTEXT1"}},
                      PredictionsChange{PredictionsChange::KeydataIrrigation, "LIRRDAMT", 35, {}},
                      PredictionsChange{PredictionsChange::Nothing, "CRNTAMT", 66, {}}));

TEST_F(SiteSummaryTest, UpdatePassAndStoreRequestWriteTheSummary) {
    WireReadingsLayer();
    Build({{1, 0}, {3, 1}});
    Set(R3(), 2, 6);
    UpdateEngine().SetReadings(store);
    std::map<std::string, Variant> seen;
    UpdateStepHooks().doPredictions = [&](CUpdateEngine&) {
        seen = saved;
        return true;
    };
    ASSERT_TRUE(UpdateEngine().UpdateReadingsPrivate(true));
    // Once before the predictions, so that they start from it, once after.
    EXPECT_EQ(saves, 2);
    EXPECT_DOUBLE_EQ(Number("NumRain"), 1);
    EXPECT_DOUBLE_EQ(Number("DelivRain"), 6);
    ASSERT_TRUE(seen.count("DelivRain"));
    EXPECT_DOUBLE_EQ(seen["DelivRain"].Number(), 6);
    store.PredictAndUpdateSite();
    EXPECT_EQ(saves, 4);
}

// The zone labels are kept from one pass to the next: a decimal mark changed
// between two passes shows in the second one's summary.
TEST_F(SiteSummaryTest, ZoneLabelsFollowTheDecimalMarkBetweenPasses) {
    WireReadingsLayer();
    Build({{1, 0}, {3, 1}, {1, 2}});
    SetUnitDecimals(FormatCodeDepth, 1);
    UpdateEngine().SetReadings(store);
    ASSERT_TRUE(UpdateEngine().UpdateReadingsPrivate(true));
    EXPECT_EQ(saved["RZTEXT1"].ToText(), "0.0-70.0 cm");
    SetLocale(test::DecimalComma(Locale()));
    ASSERT_TRUE(UpdateEngine().UpdateReadingsPrivate(true));
    EXPECT_EQ(saved["RZTEXT1"].ToText(), "0,0-70,0 cm");
    EXPECT_EQ(saved["RZTEXT3"].ToText(), "0,0-130,0 cm");
}

}  // namespace
}  // namespace terva

namespace terva {
namespace {

// A keydata site's totals are kept from one pass to the next: a change of
// any of their cells, of the columns or of the loaded store between passes
// must be counted.
class KeptTotalsTest : public SiteSummaryTest {
public:
    using GainsTest::gains;
    using GainsTest::Reload;
    using GainsTest::Set;
    using GainsTest::store;
    using ReadingsTest::Count;
    using ReadingsTest::Exec;

    void Season() {
        UseKeyRows();
        Build({{1, 0}, {12, 1}, {12, 2}, {1, 3}});
        Set(gains.diRow, 2, 30);
        Set(gains.eiRow, 2, 25);
        Set(gains.drRow, 3, 10);
        Set(gains.erRow, 3, 8);
    }
    // As in a pass after the store's first: what it counts is kept.
    bool Totals() {
        store.NotePassed();
        UpdateEngine().SetReadings(store);
        return TotalGains(UpdateEngine());
    }
    // The totals as the cells read now, column by column.
    GainTotals Counted() {
        GainTotals t;
        for (long c = 1; c <= store.RecordCount(); ++c) {
            double g = 0;
            t.lastDeliveredIrrigation = t.lastEffectiveIrrigation = t.lastDeliveredRain = t.lastEffectiveRain = 0;
            if (store.GetValueRC(gains.diRow, c, g)) {
                ++t.irrigations;
                t.deliveredIrrigation += std::fabs(g);
                t.lastDeliveredIrrigation = g;
            }
            if (store.GetValueRC(gains.eiRow, c, g)) t.effectiveIrrigation += g, t.lastEffectiveIrrigation = g;
            if (store.GetValueRC(gains.drRow, c, g)) {
                ++t.rains;
                t.deliveredRain += std::fabs(g);
                t.lastDeliveredRain = g;
            }
            if (store.GetValueRC(gains.erRow, c, g)) t.effectiveRain += g, t.lastEffectiveRain = g;
        }
        return t;
    }
};

struct TotalsChange {
    const char* what;
    void (*change)(KeptTotalsTest&);
};

class KeptTotalsChangeTest : public KeptTotalsTest, public ::testing::WithParamInterface<TotalsChange> {};

TEST_P(KeptTotalsChangeTest, AChangeBetweenPassesIsCounted) {
    Season();
    ASSERT_TRUE(Totals());
    ASSERT_TRUE(Totals());
    ASSERT_DOUBLE_EQ(LastGainTotals().deliveredIrrigation, 30);
    GetParam().change(*this);
    const GainTotals expected = Counted();
    ASSERT_TRUE(Totals());
    EXPECT_TRUE(LastGainTotals() == expected);
    EXPECT_EQ(UpdateEngine().Col(), store.RecordCount());
    ASSERT_TRUE(Totals());
    EXPECT_TRUE(LastGainTotals() == expected);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptTotalsChangeTest,
    ::testing::Values(TotalsChange{"nothing", [](KeptTotalsTest&) {}},
                      TotalsChange{"a delivered irrigation", [](KeptTotalsTest& t) { t.Set(t.gains.diRow, 3, 12); }},
                      TotalsChange{"an effective irrigation", [](KeptTotalsTest& t) { t.Set(t.gains.eiRow, 2, 20); }},
                      TotalsChange{"a delivered rain", [](KeptTotalsTest& t) { t.Set(t.gains.drRow, 2, 6); }},
                      TotalsChange{"an effective rain", [](KeptTotalsTest& t) { t.Set(t.gains.erRow, 4, 3); }},
                      TotalsChange{"a column added",
                                   [](KeptTotalsTest& t) {
                                       const long c = t.store.AddColumn();
                                       t.store.SetCell(t.store.TypeRow(), c, Variant(12));
                                       t.Set(t.store.DateRow(), c, 45004);
                                       t.Set(t.gains.diRow, c, 5);
                                   }},
                      // The same cells saved and loaded, kept again, then one loaded
                      // with another amount entered in the file since: the stamps start
                      // again, the cells are others.
                      TotalsChange{"the store loaded again",
                                   [](KeptTotalsTest& t) {
                                       ASSERT_TRUE(t.store.SaveReadings());
                                       t.Reload();
                                       ASSERT_TRUE(t.Totals());
                                       ASSERT_TRUE(t.Totals());
                                       t.Exec("UPDATE R10 SET K3 = 50 WHERE K3 = 30");
                                       ASSERT_EQ(t.Count("K3 = 50"), 1);
                                       t.Reload();
                                   }}),
    [](const ::testing::TestParamInfo<TotalsChange>& info) { return test::CaseName(info.param.what); });

// The same for a site with its gains in columns: a probe, a rain, an
// irrigation, a probe and a rain.
class KeptColumnTotalsTest : public KeptTotalsTest {
public:
    void Season() {
        Build({{1, 0}, {3, 1}, {2, 2}, {1, 3}, {3, 4}});
        SetGain(2, 10, 8);
        SetGain(3, 30, 25);
        SetGain(5, 6, 5);
    }
    void SetGain(long column, double delivered, double effective) {
        Set(store.DeliveredRow(), column, delivered);
        Set(store.EffectiveRow(), column, effective);
    }
};

struct ColumnTotalsChange {
    const char* what;
    void (*change)(KeptColumnTotalsTest&);
    // Delivered and effective irrigation and rain, the counts, and the last
    // period's delivered and effective rain.
    double irrigation, effectiveIrrigation, rain, effectiveRain;
    int irrigations, rains;
    double lastRain, lastEffectiveRain;
};

class KeptColumnTotalsChangeTest : public KeptColumnTotalsTest,
                                   public ::testing::WithParamInterface<ColumnTotalsChange> {};

TEST_P(KeptColumnTotalsChangeTest, AChangeBetweenPassesIsCounted) {
    Season();
    ASSERT_TRUE(Totals());
    ASSERT_TRUE(Totals());
    ASSERT_DOUBLE_EQ(LastGainTotals().deliveredIrrigation, 30);
    const ColumnTotalsChange& c = GetParam();
    c.change(*this);
    for (int pass = 1; pass <= 2; ++pass) {
        ASSERT_TRUE(Totals());
        const GainTotals& t = LastGainTotals();
        EXPECT_DOUBLE_EQ(t.deliveredIrrigation, c.irrigation) << pass;
        EXPECT_DOUBLE_EQ(t.effectiveIrrigation, c.effectiveIrrigation) << pass;
        EXPECT_DOUBLE_EQ(t.deliveredRain, c.rain) << pass;
        EXPECT_DOUBLE_EQ(t.effectiveRain, c.effectiveRain) << pass;
        EXPECT_EQ(t.irrigations, c.irrigations) << pass;
        EXPECT_EQ(t.rains, c.rains) << pass;
        EXPECT_DOUBLE_EQ(t.lastDeliveredRain, c.lastRain) << pass;
        EXPECT_DOUBLE_EQ(t.lastEffectiveRain, c.lastEffectiveRain) << pass;
        EXPECT_EQ(UpdateEngine().Col(), store.RecordCount()) << pass;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Changes, KeptColumnTotalsChangeTest,
    ::testing::Values(
        ColumnTotalsChange{"nothing", [](KeptColumnTotalsTest&) {}, 30, 25, 16, 13, 1, 2, 6, 5},
        ColumnTotalsChange{"an effective irrigation",
                           [](KeptColumnTotalsTest& t) { t.Set(t.store.EffectiveRow(), 3, 20); }, 30, 20, 16, 13, 1, 2,
                           6, 5},
        ColumnTotalsChange{"a delivered rain", [](KeptColumnTotalsTest& t) { t.Set(t.store.DeliveredRow(), 5, 9); }, 30,
                           25, 19, 13, 1, 2, 9, 5},
        ColumnTotalsChange{"a rain made an irrigation",
                           [](KeptColumnTotalsTest& t) { t.store.SetCell(t.store.TypeRow(), 2, Variant(2)); }, 40, 33,
                           6, 5, 2, 1, 6, 5},
        ColumnTotalsChange{"a rain added",
                           [](KeptColumnTotalsTest& t) {
                               const long c = t.store.AddColumn();
                               t.store.SetCell(t.store.TypeRow(), c, Variant(3));
                               t.Set(t.store.DateRow(), c, 45005);
                               t.SetGain(c, 4, 3);
                           },
                           30, 25, 20, 16, 1, 3, 10, 8}),
    [](const ::testing::TestParamInfo<ColumnTotalsChange>& info) { return test::CaseName(info.param.what); });

}  // namespace
}  // namespace terva

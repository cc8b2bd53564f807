// The chop at Full remembers, within a pass, the columns it left as they
// were: it looks again only at columns that changed, and a whole update pass
// ends with the same cells whether it remembers or not.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/kernel/program_context.h"
#include "gains_fixture.h"
#include "readings/effective/chop_to_full.h"
#include "readings/effective/site_summary.h"
#include "readings/update/update_engine.h"
#include "readings/update/update_steps.h"

namespace terva {

void WireReadingsLayer();

namespace {

// Errors only while quiet (the trace off), else every line.
class SwitchedTrace : public ITraceSink {
public:
    void WriteLine(std::string_view) override {}
    bool Admits(int, int lineType) const override { return !quiet || lineType == TraceError; }
    bool quiet = true;
};

class ChopCacheTest : public test::GainsTest {
public:
    // The cases below change these.
    using GainsTest::gains;
    using GainsTest::Set;
    using GainsTest::store;

protected:
    void SetUp() override {
        GainsTest::SetUp();
        UseKeyRows();
        UpdateSettings().SetChopToFull(1);
        auto sink = std::make_unique<SwitchedTrace>();
        trace = sink.get();
        Program().SetTraceSink(std::move(sink));
    }
    // Probe reading on day 0 (RZ1 99), keydata rain of 12 three days later:
    // 99 - 2 x 3 = 93 before the rain, 7 of it fits below Full 100.
    void RainPeriod() {
        Build({{1, 0}, {14, 3}});
        Set(store.RZ1Row(), -2, 100);
        Set(store.RZ1Row(), 1, 99);
        Set(gains.erRow, 2, 12);
        gains.startColumn = 2;
        gains.pass = 1;
        gains.dwu = [this](long, int) {
            ++looks;
            return 2.0;
        };
    }
    bool Chop() { return HandleChopToFull(store, gains, &cache); }

    SwitchedTrace* trace = nullptr;
    ChopCache cache;
    int looks = 0;
};

TEST_F(ChopCacheTest, UnchangedColumnIsNotLookedAtAgain) {
    RainPeriod();
    ASSERT_TRUE(Chop());
    EXPECT_DOUBLE_EQ(Get(gains.erRow, 2), 7);
    // The cut rain was saved: one more look finds it at rest.
    ASSERT_TRUE(Chop());
    const int settled = looks;
    ASSERT_TRUE(Chop());
    EXPECT_EQ(looks, settled);
    EXPECT_DOUBLE_EQ(Get(gains.erRow, 2), 7);
}

TEST_F(ChopCacheTest, ChangesMakeTheColumnBeLookedAtAgain) {
    struct Case {
        const char* what;
        void (*change)(ChopCacheTest&);
        double rainAfter;
    } cases[] = {
        // 101 - 6 = 95 before the rain: 5 of the 7 fit.
        {"RZ1 of the column before", [](ChopCacheTest& t) { t.Set(t.store.RZ1Row(), 1, 101); }, 5},
        {"the rain itself", [](ChopCacheTest& t) { t.Set(t.gains.erRow, 2, 20); }, 7},
        // Full 98: 5 of the 7 fit.
        {"the Full record", [](ChopCacheTest& t) { t.Set(t.store.RZ1Row(), -2, 98); }, 5},
        // A probe column places the rain at 3/7 of the interval.
        {"where rain falls", [](ChopCacheTest& t) { t.gains.columnType = 1; }, 100 - (99 - 6.0 * 3 / 7)},
        {"another pass", [](ChopCacheTest& t) { t.gains.pass = 2; }, 7},
        // The rows a look reads are kept from call to call: the rains are
        // read from the new row. Last: the row stays for what follows.
        {"the rains read from another row",
         [](ChopCacheTest& t) {
             t.gains.erRow = t.gains.drRow;
             t.Set(t.gains.erRow, 2, 20);
         },
         7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RainPeriod();
        ASSERT_TRUE(Chop());
        ASSERT_TRUE(Chop());
        const int settled = looks;
        c.change(*this);
        ASSERT_TRUE(Chop());
        EXPECT_GT(looks, settled);
        EXPECT_NEAR(Get(gains.erRow, 2), c.rainAfter, 1e-9);
        store.SetLoaded(false);
        Exec("DELETE FROM R10");
    }
}

TEST_F(ChopCacheTest, RainAfterAColumnWithoutRZ1IsCutOnlyOnceThatColumnHasOne) {
    // Column 2 has no RZ1: column 3's rain is left as it is, whatever start
    // column 1 leaves.
    Build({{1, 0}, {14, 1}, {14, 3}});
    Set(store.RZ1Row(), -2, 100);
    Set(store.RZ1Row(), 1, 97);
    Set(gains.erRow, 3, 12);
    gains.startColumn = 2;
    dwu = 2;
    ASSERT_TRUE(Chop());
    EXPECT_DOUBLE_EQ(Get(gains.erRow, 3), 12);
    ASSERT_TRUE(Chop());
    // 101 - 2 x 2 = 97 before the rain would leave 3 of it.
    Set(store.RZ1Row(), 1, 101);
    ASSERT_TRUE(Chop());
    EXPECT_DOUBLE_EQ(Get(gains.erRow, 3), 12);
    // Its own RZ1 before it: 95 - 2 x 2 = 91, so 9 of it fits.
    Set(store.RZ1Row(), 2, 95);
    ASSERT_TRUE(Chop());
    EXPECT_DOUBLE_EQ(Get(gains.erRow, 3), 9);
}

// Column 3 has no RZ1 before it: its rain of 12 is left as it is whatever
// start column 1 leaves, so a new start is passed on to it without a look,
// also one that would cut the rain of a column with an RZ1 before it.
struct CarriedStart {
    const char* what;
    double rz1;
};

class ChopCacheCarriedStartTest : public ChopCacheTest, public ::testing::WithParamInterface<CarriedStart> {};

TEST_P(ChopCacheCarriedStartTest, ColumnsCarryingTheStartArePassedAndTheirRainLeftUncut) {
    const CarriedStart& c = GetParam();
    Build({{1, 0}, {14, 1}, {14, 3}});
    Set(store.RZ1Row(), -2, 100);
    Set(store.RZ1Row(), 1, 90);
    Set(gains.erRow, 3, 12);
    gains.startColumn = 2;
    gains.dwu = [this](long, int) {
        ++looks;
        return 2.0;
    };
    ASSERT_TRUE(Chop());
    ASSERT_TRUE(Chop());
    EXPECT_DOUBLE_EQ(Get(gains.erRow, 3), 12);
    const int settled = looks;
    Set(store.RZ1Row(), 1, c.rz1);
    ASSERT_TRUE(Chop());
    EXPECT_DOUBLE_EQ(Get(gains.erRow, 3), 12);
    // Column 2, after the changed column, is looked at; column 3 is not.
    EXPECT_EQ(looks - settled, 1);
}

INSTANTIATE_TEST_SUITE_P(Starts, ChopCacheCarriedStartTest,
                         ::testing::Values(CarriedStart{"lower", 85}, CarriedStart{"higher but below Full", 93},
                                           // 101 - 4 = 97 before the rain would leave 3 of it.
                                           CarriedStart{"over Full", 101}));

// Column 3's irrigation of 20 after a column with or without an RZ1 of its
// own; column 1's RZ1 (and column 2's, where it has one) rises from 90
// between chops. Without an RZ1 before it the irrigation is left as it is
// whatever start is carried to it, so the remembered column passed by must
// end as a look at every column leaves it.
struct RisingStart {
    const char* what;
    bool drip;
    bool rz1Before;
    double rz1;
    double irrigationAfter;
};

class ChopCacheRisingStartTest : public ChopCacheTest, public ::testing::WithParamInterface<RisingStart> {};

TEST_P(ChopCacheRisingStartTest, IrrigationEndsAsALookAtEveryColumnLeavesIt) {
    const RisingStart& c = GetParam();
    Build({{1, 0}, {14, 1}, {14, 3}});
    gains.drip = c.drip;
    gains.pass = 1;
    gains.startColumn = 2;
    dwu = 2;
    Set(store.RZ1Row(), -2, 100);
    Set(store.RZ1Row(), 1, 90);
    if (c.rz1Before) Set(store.RZ1Row(), 2, 90);
    Set(gains.eiRow, 3, 20);
    ASSERT_TRUE(Chop());
    ASSERT_TRUE(Chop());
    EXPECT_DOUBLE_EQ(Get(gains.eiRow, 3), 20);
    Set(store.RZ1Row(), 1, c.rz1);
    if (c.rz1Before) Set(store.RZ1Row(), 2, c.rz1);
    ASSERT_TRUE(Chop());
    auto cells = [this] {
        std::vector<Variant> all;
        for (int r = 1; r <= store.FieldCount(); ++r)
            for (long col = -2; col <= store.RecordCount(); ++col) all.push_back(store.Cell(r, col));
        return all;
    };
    const std::vector<Variant> remembered = cells();
    EXPECT_NEAR(Get(gains.eiRow, 3), c.irrigationAfter, 1e-9);
    // The trace on: every column looked at from the same cells.
    trace->quiet = false;
    ASSERT_TRUE(Chop());
    EXPECT_TRUE(cells() == remembered);
    EXPECT_NEAR(Get(gains.eiRow, 3), c.irrigationAfter, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Starts, ChopCacheRisingStartTest,
                         ::testing::Values(
                             // Over Full is above 101: 103 - 2 x 2 = 99 at the end crosses it.
                             RisingStart{"no RZ1 before, line crossing Full", false, false, 103, 20},
                             RisingStart{"no RZ1 before, over Full at both ends", false, false, 110, 20},
                             // Drip: 2 - 20 / 2 = -8 a day, so 95 + 16 = 111 at the end.
                             RisingStart{"no RZ1 before, drip line crossing Full", true, false, 95, 20},
                             // From 103 to 99 the line meets Full 3/4 in: 1 of the 4 of use.
                             RisingStart{"RZ1 before, line crossing Full", false, true, 103, 1},
                             RisingStart{"RZ1 before, over Full at both ends", false, true, 110, 0}),
                         [](const ::testing::TestParamInfo<RisingStart>& info) {
                             return test::CaseName(info.param.what);
                         });

// On a drip site the irrigation a look cuts sets the line it is cut by, so
// a column whose look changed it is looked at again at the next chop, even
// with nothing else changed: the chop ends where a look at every column
// ends, chop after chop. From 103 over Full the irrigation of 20 is cut to
// 0; with none the line falls 2 a day and crosses Full, so 1 is kept; with
// 1 it ends at Full, so 0 again.
TEST_F(ChopCacheTest, ADripColumnWhoseIrrigationWasCutIsLookedAtAgain) {
    const auto chops = [this](bool remembered) {
        Build({{1, 0}, {14, 1}, {14, 3}});
        gains.drip = true;
        gains.pass = 1;
        gains.startColumn = 2;
        dwu = 2;
        Set(store.RZ1Row(), -2, 100);
        Set(store.RZ1Row(), 1, 103);
        Set(store.RZ1Row(), 2, 103);
        Set(gains.eiRow, 3, 20);
        trace->quiet = remembered;
        std::vector<double> irrigation;
        for (int i = 0; i < 3; ++i) {
            EXPECT_TRUE(Chop());
            irrigation.push_back(Get(gains.eiRow, 3));
        }
        store.SetLoaded(false);
        Exec("DELETE FROM R10");
        return irrigation;
    };
    const std::vector<double> everyColumn = chops(false);
    // The second chop cuts what the first one left.
    ASSERT_NE(everyColumn[0], everyColumn[1]);
    EXPECT_EQ(chops(true), everyColumn);
}

// Rains of 12 at columns 3, 5 and 7; column 1 and 4 have an RZ1, so only
// column 5's rain is tested (against column 4's, less 2 of use) until the
// columns before 3 and 7 get one. After each change the remembered chop
// must leave the cells as a look at every column does, also where the walk
// passes the columns that only carry the start on in one step: it must stop
// at a changed one.
TEST_F(ChopCacheTest, CarriedColumnsPassedInOneStepStopWhereTheyMust) {
    Build({{1, 0}, {14, 1}, {14, 2}, {14, 3}, {14, 4}, {14, 5}, {14, 6}, {14, 7}});
    gains.pass = 1;
    gains.startColumn = 2;
    dwu = 2;
    Set(store.RZ1Row(), -2, 100);
    Set(store.RZ1Row(), 1, 90);
    Set(store.RZ1Row(), 4, 90);
    for (const long c : {3, 5, 7}) Set(gains.erRow, c, 12);
    auto cells = [this] {
        std::vector<Variant> all;
        for (int r = 1; r <= store.FieldCount(); ++r)
            for (long col = -2; col <= store.RecordCount(); ++col) all.push_back(store.Cell(r, col));
        return all;
    };
    struct Step {
        const char* what;
        long rz1Column;
        double rz1;
        long rainColumn;
        double rain;
        double rainsAfter[3];
    } steps[] = {
        {"nothing cut from 90", 0, 0, 0, 0, {12, 12, 12}},
        // Carried on, column 1's 101 would cut column 3's rain to 1, and
        // column 4's 90 the new rain of 30 to 12.
        {"a rain changed among the carried columns", 1, 101, 7, 30, {12, 12, 30}},
        // 95 - 2 = 93 before column 5's rain: 7 of it fits.
        {"the rain after column 4 cut", 4, 95, 0, 0, {12, 7, 30}},
        // 99 - 2 = 97 before column 7's rain: 3 of it fits.
        {"column 6 given an RZ1", 6, 99, 0, 0, {12, 7, 3}},
        // 93 - 2 = 91 before column 3's rain: 9 of it fits.
        {"column 2 given an RZ1", 2, 93, 0, 0, {9, 7, 3}},
        {"the same starts again", 0, 0, 0, 0, {9, 7, 3}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        if (step.rz1Column > 0) Set(store.RZ1Row(), step.rz1Column, step.rz1);
        if (step.rainColumn > 0) Set(gains.erRow, step.rainColumn, step.rain);
        ASSERT_TRUE(Chop());
        const std::vector<Variant> remembered = cells();
        EXPECT_DOUBLE_EQ(Get(gains.erRow, 3), step.rainsAfter[0]);
        EXPECT_DOUBLE_EQ(Get(gains.erRow, 5), step.rainsAfter[1]);
        EXPECT_DOUBLE_EQ(Get(gains.erRow, 7), step.rainsAfter[2]);
        // The trace on: every column looked at from the same cells.
        trace->quiet = false;
        ASSERT_TRUE(Chop());
        trace->quiet = true;
        EXPECT_TRUE(cells() == remembered);
    }
}

TEST_F(ChopCacheTest, TraceOnLooksAtEveryColumn) {
    RainPeriod();
    ASSERT_TRUE(Chop());
    ASSERT_TRUE(Chop());
    const int settled = looks;
    trace->quiet = false;
    ASSERT_TRUE(Chop());
    EXPECT_GT(looks, settled);
}

// Within a pass the chop goes by what the pass read of the trace at its
// start; the next pass asks again, so a section switched on in between
// makes its chops look at every column.
TEST_F(ChopCacheTest, TheNextPassSeesASectionSwitchedOn) {
    RainPeriod();
    gains.tracing = 0;
    ASSERT_TRUE(Chop());
    ASSERT_TRUE(Chop());
    trace->quiet = false;
    gains.pass = 2;
    ASSERT_TRUE(Chop());
    const int first = looks;
    ASSERT_TRUE(Chop());
    EXPECT_GT(looks, first);
}

// A pass's first chop over a store its periods have not reached yet: the
// columns with no RZ1 before them save nothing, and the next chops go by
// what the first found of them. Column 5 has column 4's RZ1 before it, 95
// less 2 of use: 7 of its rain of 12 fits; columns 6 and 7 have none. Each
// chop leaves the cells as a look at every column does.
TEST_F(ChopCacheTest, FirstChopPassingColumnsWithoutAnRZ1BeforeThemEndsAsALookAtEach) {
    Build({{1, 0}, {14, 1}, {14, 2}, {14, 3}, {14, 4}, {14, 5}, {14, 6}});
    Set(store.RZ1Row(), -2, 100);
    Set(store.RZ1Row(), 1, 99);
    Set(store.RZ1Row(), 4, 95);
    for (long c = 1; c <= 7; ++c) {
        Set(store.PDwuRow(), c, 2);
        Set(store.EDwuRow(), c, 2);
    }
    for (const long c : {5, 6, 7}) Set(gains.erRow, c, 12);
    Set(gains.eiRow, 6, 3.5);
    Set(gains.eiRow, 7, 4.25);
    gains.startColumn = 1;
    gains.pass = 1;
    gains.dwuReadsRows = true;
    gains.dwu = nullptr;
    gains.tracing = 0;
    UpdateSettings().SetEffectiveDWU(0, 0);
    const auto cells = [this] {
        std::vector<Variant> all;
        for (int r = 1; r <= store.FieldCount(); ++r)
            for (long col = -2; col <= store.RecordCount(); ++col) all.push_back(store.Cell(r, col));
        return all;
    };
    const std::vector<Variant> start = cells();
    // Two chops: the pass's first, and one after column 6's period is
    // worked out (96 - 2 = 94 before column 7's rain: 6 of it fits).
    const auto chops = [&](bool remembered) {
        trace->quiet = remembered;
        std::vector<std::vector<Variant>> after;
        EXPECT_TRUE(Chop());
        after.push_back(cells());
        EXPECT_DOUBLE_EQ(Get(gains.erRow, 5), 7);
        EXPECT_DOUBLE_EQ(Get(gains.erRow, 6), 12);
        EXPECT_DOUBLE_EQ(Get(gains.erRow, 7), 12);
        Set(store.RZ1Row(), 6, 96);
        EXPECT_TRUE(Chop());
        after.push_back(cells());
        EXPECT_DOUBLE_EQ(Get(gains.erRow, 7), 6);
        return after;
    };
    const std::vector<std::vector<Variant>> remembered = chops(true);
    // The same cells again, every column looked at.
    const std::int16_t source = store.HandleDeliveredGainSource();
    store.SetHandleDeliveredGainSource(1);
    std::size_t i = 0;
    for (int r = 1; r <= store.FieldCount(); ++r)
        for (long col = -2; col <= store.RecordCount(); ++col) store.SetCell(r, col, start[i++]);
    store.SetHandleDeliveredGainSource(source);
    EXPECT_TRUE(chops(false) == remembered);
}

// Whole passes over a season of probe readings and keydata gains, some
// cut at Full: the same cells with the trace off (remembered columns) as
// with the trace on (every column looked at every time).
class ChopCachePassTest : public ChopCacheTest {
protected:
    void SetUp() override {
        ChopCacheTest::SetUp();
        ResetUpdateStepHooks();
        SiteSummarySave() = [](ISiteSource*, const FieldPairs&, int) { return true; };
        WireReadingsLayer();
        UpdateSettings().SetDefaultUpdateSettings();
        UpdateSettings().SetChopToFull(1);
        UpdateSettings().SetPDWUMethod(1);
        UpdateSettings().SetEffectiveMethod(0, 3);
        UpdateSettings().SetEffectiveMethod(1, 3);
        sites.Set(10, "DEPTHS", "15~30~45~90");
        sites.Set(10, "ZONES", "0-100~20-60~0-100");
    }
    void TearDown() override {
        ResetUpdateStepHooks();
        SiteSummarySave() = nullptr;
        ChopCacheTest::TearDown();
    }

    // A probe reading every 4th day (RZ1 = 10 x soil water, Full 200);
    // irrigation and rain entered as delivered, or as effective amounts,
    // between them; some columns of a type the pass gives no RZ1.
    void Season(int days) {
        std::vector<Col> cols;
        for (int day = 0; day <= days; ++day) {
            const int k = day % 4;
            cols.push_back({k == 0 ? 1 : (day % 7 == 5 ? 23 : 12), static_cast<double>(day)});
        }
        Build(cols);
        ASSERT_EQ(store.RecordCount(), static_cast<long>(cols.size()));
        const double vsw[] = {17, 23, 19, 26, 21, 18, 24, 20, 25, 16, 22, 27, 19};
        for (long c = 1; c <= store.RecordCount(); ++c) {
            const bool probe = (c - 1) % 4 == 0;
            if (probe)
                for (int d = 0; d < 4; ++d) Set(store.FirstProbeRow() + d, c, vsw[((c - 1) / 4) % 13]);
            if (!probe && c % 3 == 0) Set(gains.diRow, c, -30);
            if (!probe && c % 5 == 2) Set(gains.drRow, c, -8);
            if (!probe && c % 7 == 3) Set(gains.erRow, c, 14);
            if (!probe && c % 9 == 4) Set(gains.eiRow, c, 25);
        }
        for (int d = 0; d < 4; ++d) Set(store.FirstProbeRow() + d, -2, 20);
    }
    std::vector<Variant> Cells() {
        std::vector<Variant> cells;
        for (int r = 1; r <= store.FieldCount(); ++r)
            for (long c = -2; c <= store.RecordCount(); ++c) cells.push_back(store.Cell(r, c));
        return cells;
    }
    void Restore(const std::vector<Variant>& cells) {
        const std::int16_t source = store.HandleDeliveredGainSource();
        store.SetHandleDeliveredGainSource(1);
        std::size_t i = 0;
        for (int r = 1; r <= store.FieldCount(); ++r)
            for (long c = -2; c <= store.RecordCount(); ++c) store.SetCell(r, c, cells[i++]);
        store.SetHandleDeliveredGainSource(source);
    }
    std::vector<Variant> Pass(bool quiet, const std::vector<Variant>& from) {
        Restore(from);
        trace->quiet = quiet;
        UpdateEngine().SetReadings(store);
        EXPECT_TRUE(UpdateEngine().UpdateReadingsPrivate(true));
        return Cells();
    }
    void SameCells(int irrigationMode, int days = 48, int repetitions = 1) {
        UpdateEngine().SiteServices().irrigationMode = [irrigationMode] { return irrigationMode; };
        UpdateSettings().SetMultipleUpdates(static_cast<std::int16_t>(repetitions));
        Season(days);
        const std::vector<Variant> start = Cells();
        const std::vector<Variant> remembered = Pass(true, start);
        const std::vector<Variant> everyColumn = Pass(false, start);
        ASSERT_EQ(remembered.size(), everyColumn.size());
        int differ = 0;
        for (std::size_t i = 0; i < remembered.size(); ++i) {
            EXPECT_TRUE(remembered[i] == everyColumn[i])
                << "cell " << i << ": " << remembered[i].ToText() << " / " << everyColumn[i].ToText();
            if (!(remembered[i] == start[i])) ++differ;
        }
        EXPECT_GT(differ, 0);
        // Some effective irrigation entered as 25 was cut at Full.
        bool cut = false;
        for (long c = 4; c <= store.RecordCount(); c += 9) {
            double v = 0;
            if (store.GetValueRC(gains.eiRow, c, v) && v < 25) cut = true;
        }
        EXPECT_TRUE(cut);
        // A second remembering pass from the same start matches again.
        EXPECT_TRUE(Pass(true, start) == everyColumn);
    }
};

TEST_F(ChopCachePassTest, SameCellsWithAndWithoutRemembering) { SameCells(0); }

// A drip site's chop depends on the irrigation it cuts.
TEST_F(ChopCachePassTest, SameCellsOnADripSite) { SameCells(2); }

// Seasons long enough for many walks to pass by most of them.
TEST_F(ChopCachePassTest, SameCellsOverALongSeason) { SameCells(0, 400); }
TEST_F(ChopCachePassTest, SameCellsOverALongDripSeason) { SameCells(2, 400); }

// A pass repeated: each repetition's chops start from what the last one's
// remembered, across the steps that wrote between them.
TEST_F(ChopCachePassTest, SameCellsOverRepeatedUpdates) { SameCells(0, 48, 3); }
TEST_F(ChopCachePassTest, SameCellsOverRepeatedUpdatesOnADripSite) { SameCells(2, 48, 3); }

}  // namespace
}  // namespace terva

namespace terva {
namespace {

// The chop after the last probe reading goes by what its looks found at the
// pass before: a change between passes of anything a look reads must make it
// look again.
class ChopTrailsTest : public ChopCacheTest {
public:
    // The cases below use these.
    using GainsTest::Get;
    using GainsTest::Reload;
    using ReadingsTest::Count;
    using ReadingsTest::Exec;

    // Probe reading on day 0 (RZ1 99, water use 2 a day), keydata rain of
    // 12 three days later, a column on day 5 with RZ1 99.5: 99 - 2 x 3 = 93
    // before the rain, 7 of it fits below Full 100.
    void ThreePeriods() {
        Build({{1, 0}, {14, 3}, {14, 5}});
        Set(store.RZ1Row(), -2, 100);
        Set(store.RZ1Row(), 1, 99);
        Set(store.RZ1Row(), 3, 99.5);
        for (long c = 1; c <= 3; ++c) {
            Set(store.PDwuRow(), c, 2);
            Set(store.EDwuRow(), c, 2);
        }
        Set(gains.erRow, 2, 12);
        gains.startColumn = 1;
        gains.columnType = 14;
        // The pass's water use read from its rows, as a pass without an
        // update trace reads it.
        gains.dwuReadsRows = true;
        gains.dwu = nullptr;
        gains.tracing = 0;
        UpdateSettings().SetEffectiveDWU(0, 0);
    }
    // One pass's chop after its last probe reading, by the store's trail.
    bool PassChop() {
        ++gains.pass;
        return HandleChopToFull(store, gains, nullptr, &trails);
    }

protected:
    ChopTrails trails;
};

struct TrailChange {
    const char* what;
    void (*change)(ChopTrailsTest&);
    // Where the rain is after the change, and how much of it is left.
    long rainColumn;
    double rainAfter;
};

class ChopTrailsChangeTest : public ChopTrailsTest, public ::testing::WithParamInterface<TrailChange> {};

TEST_P(ChopTrailsChangeTest, AChangeBetweenPassesIsLookedAt) {
    const TrailChange& c = GetParam();
    ThreePeriods();
    ASSERT_TRUE(PassChop());
    ASSERT_TRUE(PassChop());
    ASSERT_TRUE(PassChop());
    ASSERT_DOUBLE_EQ(Get(gains.erRow, 2), 7);
    c.change(*this);
    ASSERT_TRUE(PassChop());
    EXPECT_NEAR(Get(gains.erRow, c.rainColumn), c.rainAfter, 1e-9);
    // What it found then holds for the pass after.
    ASSERT_TRUE(PassChop());
    EXPECT_NEAR(Get(gains.erRow, c.rainColumn), c.rainAfter, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChopTrailsChangeTest,
    ::testing::Values(
        // 101 - 6 = 95 before the rain: 5 of the 7 fit.
        TrailChange{"RZ1 of the column before", [](ChopTrailsTest& t) { t.Set(t.store.RZ1Row(), 1, 101); }, 2, 5},
        TrailChange{"the rain itself", [](ChopTrailsTest& t) { t.Set(t.gains.erRow, 2, 20); }, 2, 7},
        // 99 - 1 x 3 = 96 before the rain.
        TrailChange{"the water use of the column before", [](ChopTrailsTest& t) { t.Set(t.store.PDwuRow(), 1, 1); }, 2,
                    4},
        TrailChange{"the estimated water use, when chosen",
                    [](ChopTrailsTest& t) {
                        UpdateSettings().SetEffectiveDWU(0, 1);
                        ASSERT_TRUE(t.PassChop());
                        ASSERT_TRUE(t.PassChop());
                        t.Set(t.store.EDwuRow(), 1, 1);
                    },
                    2, 4},
        // Two days: 99 - 4 = 95.
        TrailChange{"the column's date", [](ChopTrailsTest& t) { t.Set(t.store.DateRow(), 2, 45002); }, 2, 5},
        // Full 98: 5 of the 7 fit.
        TrailChange{"the Full record", [](ChopTrailsTest& t) { t.Set(t.store.RZ1Row(), -2, 98); }, 2, 5},
        // A probe column places the rain at 3/7 of the interval.
        TrailChange{"where rain falls", [](ChopTrailsTest& t) { t.gains.columnType = 1; }, 2, 100 - (99 - 6.0 * 3 / 7)},
        // On a drip site 6 of irrigation over three days meets the use of 2
        // a day: nothing is used before the rain, 1 of it fits.
        TrailChange{"irrigation on a drip site",
                    [](ChopTrailsTest& t) {
                        t.gains.drip = true;
                        ASSERT_TRUE(t.PassChop());
                        ASSERT_TRUE(t.PassChop());
                        t.Set(t.gains.eiRow, 2, 6);
                    },
                    2, 1},
        TrailChange{"drip switched on under an irrigation",
                    [](ChopTrailsTest& t) {
                        t.Set(t.gains.eiRow, 2, 6);
                        ASSERT_TRUE(t.PassChop());
                        t.gains.drip = true;
                    },
                    2, 1},
        // The day-5 column moved before the rain by a sort: 99.5 - 2 x 2 =
        // 95.5 before it, 4.5 of the 7 fit.
        TrailChange{"a sort that moves a column",
                    [](ChopTrailsTest& t) {
                        t.Set(t.store.DateRow(), 3, 45001);
                        t.store.SortReadings("DATE");
                    },
                    3, 4.5},
        // Loaded again from the file, whose rain was entered there since:
        // the stamps start again, the cells are others.
        TrailChange{"the store loaded again",
                    [](ChopTrailsTest& t) {
                        // Passes over the cells as saved and loaded, then
                        // the same cells but the rain loaded again.
                        ASSERT_TRUE(t.store.SaveReadings());
                        t.Reload();
                        ASSERT_TRUE(t.PassChop());
                        ASSERT_TRUE(t.PassChop());
                        t.Exec("UPDATE R10 SET K2 = 12 WHERE K2 = 7");
                        ASSERT_EQ(t.Count("K2 = 12"), 1);
                        t.Reload();
                        ASSERT_DOUBLE_EQ(t.Get(t.gains.erRow, 2), 12);
                    },
                    2, 7}),
    [](const ::testing::TestParamInfo<TrailChange>& info) { return test::CaseName(info.param.what); });

// The marks a first chop once a pass leaves for the next pass to go by:
// known where its look changed nothing, an anchor where the look started
// from the RZ1 before the column, written where it saved.
struct FirstMarks {
    const char* what;
    double rain;
    std::array<std::uint8_t, 3> marks;
};

class ChopTrailsFirstMarksTest : public ChopTrailsTest, public ::testing::WithParamInterface<FirstMarks> {};

TEST_P(ChopTrailsFirstMarksTest, EachColumnIsMarkedAsItsLookFoundIt) {
    ThreePeriods();
    Set(gains.erRow, 2, GetParam().rain);
    ASSERT_TRUE(PassChop());
    const ChopTrails::Trail* trail = trails.Find(store);
    ASSERT_NE(trail, nullptr);
    ASSERT_GE(trail->marks.size(), 4u);
    for (long c = 1; c <= 3; ++c)
        EXPECT_EQ(trail->marks[static_cast<std::size_t>(c)], GetParam().marks[static_cast<std::size_t>(c - 1)])
            << "column " << c;
}

constexpr std::uint8_t kKnownAnchor = ChopTrails::kKnown | ChopTrails::kAnchor;

INSTANTIATE_TEST_SUITE_P(
    Rains, ChopTrailsFirstMarksTest,
    ::testing::Values(
        // 93 + 3 stays under Full: nothing saved; the last column has no
        // RZ1 before it.
        FirstMarks{"a rain that fits", 3, {kKnownAnchor, kKnownAnchor, ChopTrails::kKnown}},
        // 12 cut to 7 at the second column, which is looked at again.
        FirstMarks{
            "a rain cut at Full", 12, {kKnownAnchor, ChopTrails::kAnchor | ChopTrails::kWrote, ChopTrails::kKnown}}),
    [](const ::testing::TestParamInfo<FirstMarks>& info) { return test::CaseName(info.param.what); });

// A chop that would repeat the last one, which saved nothing, over the same
// cells is left out: any change of what its looks read must make it walk.
struct RepeatChange {
    const char* what;
    void (*change)(ChopTrailsTest&);
    double rainAfter;
};

class ChopRepeatsTest : public ChopTrailsTest, public ::testing::WithParamInterface<RepeatChange> {
protected:
    bool RepeatedChop() {
        ++gains.pass;
        return HandleChopToFull(store, gains, nullptr, &trails, &repeats);
    }
    ChopRepeats repeats;
};

TEST_P(ChopRepeatsTest, AChangeAfterAWalkThatSavedNothingIsChopped) {
    const RepeatChange& c = GetParam();
    // 80 - 2 x 3 = 74 before the rain of 12: nothing to cut.
    ThreePeriods();
    Set(store.RZ1Row(), 1, 80);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(RepeatedChop());
    ASSERT_DOUBLE_EQ(Get(gains.erRow, 2), 12);
    c.change(*this);
    ASSERT_TRUE(RepeatedChop());
    EXPECT_NEAR(Get(gains.erRow, 2), c.rainAfter, 1e-9);
    ASSERT_TRUE(RepeatedChop());
    EXPECT_NEAR(Get(gains.erRow, 2), c.rainAfter, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, ChopRepeatsTest,
    ::testing::Values(
        // 99 - 6 = 93 before the rain: 7 of it fits.
        RepeatChange{"RZ1 of the column before", [](ChopTrailsTest& t) { t.Set(t.store.RZ1Row(), 1, 99); }, 7},
        // 74 + 30 is over Full: 26 fits.
        RepeatChange{"the rain itself", [](ChopTrailsTest& t) { t.Set(t.gains.erRow, 2, 30); }, 26},
        RepeatChange{"the Full record", [](ChopTrailsTest& t) { t.Set(t.store.RZ1Row(), -2, 80); }, 6},
        // The sort of columns already in order that ends every pass leaves
        // the store's record of changes empty.
        RepeatChange{"the rain, then a sort moving nothing",
                     [](ChopTrailsTest& t) {
                         t.Set(t.gains.erRow, 2, 30);
                         t.store.SortReadings("DATE");
                     },
                     26}),
    [](const ::testing::TestParamInfo<RepeatChange>& info) { return test::CaseName(info.param.what); });

}  // namespace
}  // namespace terva

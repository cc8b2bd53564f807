// Typed text read back into what the store keeps, the one cell write and the
// whole-column edits.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "options/graph_options.h"
#include "readings/calibrations.h"
#include "readings/update_settings.h"
#include "readings_fixture.h"
#include "runtime/units/units.h"

namespace terva {
namespace {

// A site that shows irrigation in hours: a quantity of time is a tenth of
// the depth (1 mm takes 2.4 hours).
class TimeIrrigation : public ISiteIrrigation {
public:
    std::int16_t IrrigationFormatCode(std::int16_t) override { return 23; }
    double IrrigationQuantity(double amount, std::int16_t) override { return amount / 10; }
    double IrrigationDepth(double quantity, std::int16_t) override { return quantity * 10; }
};

class EditTest : public test::ReadingsTest {
protected:
    void SetUp() override {
        ReadingsTest::SetUp();
        const std::string cals = CalibrationsDatabaseName();
        Database db;
        ASSERT_TRUE(CreateDatabaseFile(cals, db));
        ASSERT_TRUE(CheckTableAndDatabase("CALIBRATIONS", "CALIBS.DEF", cals));
        ASSERT_TRUE(DoActionQuery(
            "INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (4999, 1, 0.002, 1)", cals));
        sites.Set(10, "HORIZONS", "1~1~1");
        AddReadings({1, 3, 2, 1});
        Exec("UPDATE R10 SET SN = 4999 WHERE ID = 1");
        Load();
        r1 = store.FirstProbeRow();
        ASSERT_TRUE(store.SaveReadings());
    }
    void TearDown() override {
        SetSiteIrrigation(nullptr);
        ReadingsTest::TearDown();
    }
    void Mode(int mode) { UpdateSettings().SetDisplayMode(static_cast<std::int16_t>(mode)); }

    int r1 = 0;
};

TEST_F(EditTest, TypedSoilWaterIsStoredAsTheCount) {
    store.SetFirstDirty(CVCRData::kNoneDirty);
    store.SetText(r1, 1, "25");
    EXPECT_NEAR(store.Cell(r1, 1).Number(), 12000, 0.01);
    EXPECT_EQ(store.Text(r1, 1), "25.0");
    EXPECT_TRUE(store.ColumnDirty(1));
    EXPECT_EQ(store.FirstDirty(), 1);
    EXPECT_TRUE(store.ReadingsDirty());
}

// Counts typed where soil water is taken: the store tells the soil water
// the text stands for only there, and keeps a count as typed when asked to.
TEST_F(EditTest, TypedSoilWaterIsToldOnlyWhereItTurnsIntoACount) {
    EXPECT_DOUBLE_EQ(store.TypedSoilWater(r1, 1, "2400").value_or(-1), 2400);
    EXPECT_FALSE(store.TypedSoilWater(r1, 0, "2400")) << "a fixed record holds soil water";
    EXPECT_FALSE(store.TypedSoilWater(store.KeyRow(), 1, "2400")) << "not a depth";
    EXPECT_FALSE(store.TypedSoilWater(r1, 1, ""));
    Mode(1);
    EXPECT_FALSE(store.TypedSoilWater(r1, 1, "2400")) << "the counts display takes counts";
    Mode(0);
    store.SetCountText(r1, 1, "2400");
    EXPECT_DOUBLE_EQ(store.Cell(r1, 1).Number(), 2400);
    EXPECT_EQ(store.Text(r1, 1), "5.8");
    EXPECT_TRUE(store.IsDepthCell(r1, 0));
    EXPECT_FALSE(store.IsDepthCell(store.KeyRow(), 1));
}

// Full, Refill and PWP keep typed soil water in every display: the store
// tells what a typed number would store there, and nothing for a reading.
TEST_F(EditTest, TypedFixedSoilWaterIsWhatTheFixedRecordStores) {
    for (const int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        Mode(mode);
        for (const long column : {-2L, -1L, 0L}) {
            const std::optional<double> water = store.TypedFixedSoilWater(r1, column, "250");
            ASSERT_TRUE(water) << column;
            store.SetText(r1, column, "250");
            EXPECT_DOUBLE_EQ(*water, store.Cell(r1, column).Number()) << column;
        }
        EXPECT_FALSE(store.TypedFixedSoilWater(r1, 1, "250")) << "a reading";
        EXPECT_FALSE(store.TypedFixedSoilWater(store.KeyRow(), -2, "250")) << "not a depth";
        EXPECT_FALSE(store.TypedFixedSoilWater(r1, -2, ""));
    }
    Mode(0);
}

// The grid keeps numbers in place and texts apart: every kind reads back as
// written, a cell that stops being a text gives its text up without touching
// another cell's, and the cells survive the grid growing by a column.
TEST_F(EditTest, EveryKindOfCellReadsBackAsWrittenThroughOverwritesAndGrowth) {
    const int k1 = store.KeyRow();
    const std::string longText(40, 'x');
    const Variant values[] = {Variant(-0.0),   Variant(2.5), Variant::Date(45000.25), Variant(true),    Variant(false),
                              Variant::Null(), Variant(),    Variant("note"),         Variant(longText)};
    for (const Variant& first : values) {
        for (const Variant& second : values) {
            store.SetCell(k1, 1, first);
            store.SetCell(k1, 2, Variant("other"));
            store.SetCell(k1, 1, second);
            const Variant got = store.Cell(k1, 1);
            EXPECT_EQ(got.kind(), second.kind()) << first.ToText() << " then " << second.ToText();
            EXPECT_EQ(std::signbit(got.Number()), std::signbit(second.Number()));
            EXPECT_TRUE(got == second) << first.ToText() << " then " << second.ToText();
            EXPECT_EQ(store.Cell(k1, 2).TextValue(), "other");
        }
    }
    store.SetCell(k1, 3, Variant("kept"));
    const long added = store.AddColumn();
    for (int i = 0; i < 200; ++i) store.AddColumn();
    store.SetCell(k1, added, Variant("new"));
    EXPECT_EQ(store.Cell(k1, 3).TextValue(), "kept");
    EXPECT_EQ(store.Cell(k1, 2).TextValue(), "other");
    EXPECT_EQ(store.Cell(k1, added).TextValue(), "new");
    EXPECT_TRUE(store.Cell(k1, added + 1).IsEmpty());
}

TEST_F(EditTest, TypedTextByModeAndRow) {
    store.SetCell(r1, -2, Variant(35));
    store.SetCell(r1, 0, Variant(15));
    const int k1 = store.KeyRow();
    struct Case {
        int mode;
        int row;
        long column;
        std::string text;
        Variant stored;
    } cases[] = {
        {1, r1, 1, "12000", Variant(12000)},   // counts are stored as typed
        {6, r1, 1, "12,345", Variant(12345)},  // thousands separators dropped, no calibration
        {0, r1, 4, "25", Variant(25)},         // no serial: the soil water stays
        {0, r1, -1, "31", Variant(31)},        // a fixed record keeps soil water
        {2, r1, 1, "75", Variant(14500)},      // a percent of Full-PWP: 30 % soil water
        {3, r1, 1, "75", Variant(9500)},       // from the other end: 20 %
        {0, r1, 2, "12", Variant(12)},         // a rain amount is never calibrated
        {0, k1, 1, "abc", Variant(0)},         // not a number
        {0, k1, 1, "7.5mm", Variant(7.5)},
    };
    for (int mode : {0, 1, 2, 6}) {
        Mode(mode);
        store.SetText(r1, 1, "");
        EXPECT_TRUE(store.Cell(r1, 1).IsNull()) << mode;
    }
    for (const auto& c : cases) {
        Mode(c.mode);
        store.SetText(c.row, c.column, c.text);
        EXPECT_NEAR(store.Cell(c.row, c.column).Number(), c.stored.Number(), 0.01) << c.mode << " " << c.text;
        // What was typed reads back.
        if (c.text != "abc" && c.text != "12,345" && c.text != "7.5mm") {
            EXPECT_NEAR(std::stod(store.Text(c.row, static_cast<int>(c.column))), std::stod(c.text), 0.01) << c.text;
        }
    }
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(EditTest, UnreadableDateStoresZero) {
    store.SetText(store.DateRow(), 1, "1 Feb 2024 10:30");
    EXPECT_NEAR(store.ColumnDate(1), 45323 + 10.5 / 24, 1e-6);
    store.SetText(store.DateRow(), 1, "sometime");
    EXPECT_TRUE(program.Shown("Date+Time Error with: sometime"));
    EXPECT_EQ(store.ColumnDate(1), 0);
}

TEST_F(EditTest, IrrigationInTimeUnitsReadsBackAsTyped) {
    TimeIrrigation time;
    SetSiteIrrigation(&time);
    const int delivered = store.DeliveredRow();
    store.SetText(delivered, 3, "-1:30");
    EXPECT_NEAR(store.Cell(delivered, 3).Number(), -10 * 1.5 / 24, 1e-9);
    EXPECT_EQ(store.Text(delivered, 3), "-01:30");
    store.SetText(delivered, 3, "1:30");
    EXPECT_NEAR(store.Cell(delivered, 3).Number(), 10 * 1.5 / 24, 1e-9);
    EXPECT_EQ(store.Text(delivered, 3), "01:30");
}

TEST_F(EditTest, CountsWithoutEquationsShowNoCals) {
    store.SetCell(store.SNRow(), 4, Variant(1234));
    EXPECT_EQ(store.Text(r1, 4), "NoCals");
    EXPECT_TRUE(store.Value(r1, 4).IsNull());
    // A typed value of such a reading is kept as typed.
    store.SetText(r1, 4, "22");
    EXPECT_EQ(store.Cell(r1, 4).Number(), 22);
    // Count ratio with a water-drum count of 0: no box for any cell.
    std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
    SaveSharedSetting("Calibrations", "SNOption", Variant("1"));
    Calibrations().Initialise();
    store.SetCell(store.SNRow(), 4, Variant(0));
    for (int row = r1; row <= store.LastProbeRow(); ++row) EXPECT_EQ(store.Text(row, 4), "NoCals") << row;
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(EditTest, WritesOutsideTheStoreAreIgnored) {
    store.SetValue(r1, 99, Variant(1));
    store.SetValue(store.FieldCount() + 1, 1, Variant(1));
    store.SetValue(0, 1, Variant(1));
    EXPECT_FALSE(store.ReadingsDirty());
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(EditTest, CopyToFixedCopiesSoilWaterAfterAsking) {
    int updates = 0;
    ReadingsHooks().updateReadings = [&](CVCRData&, bool whole) {
        EXPECT_FALSE(whole);
        ++updates;
        return true;
    };
    store.SetCurrentColumn(1);
    program.Messages().answers = {vbNo};
    store.CopyToFixed(-2, "Full");
    EXPECT_TRUE(store.Cell(r1, -2).IsEmpty());
    EXPECT_EQ(updates, 0);

    // In a percent mode the soil water is copied, not the percent shown.
    Mode(2);
    store.CopyToFixed(-2, "Full");
    EXPECT_NEAR(store.Cell(r1, -2).Number(), 1.2, 1e-4);  // count 100 of serial 4999
    EXPECT_EQ(store.Cell(store.DateRow(), -2).Number(), 45000);
    EXPECT_NEAR(store.Cell(r1 + 1, -2).Number(), 1.4, 1e-4);
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(UpdateSettings().DisplayMode(), 2);
    EXPECT_TRUE(store.FixedDirty());
}

TEST_F(EditTest, DeliveredGainsAndTheirHandling) {
    const int delivered = store.DeliveredRow();
    struct Case {
        Variant before;
        double after;
    } cases[] = {{Variant(5), -5}, {Variant(0), 0}, {Variant(-3), -3}};
    for (const auto& c : cases) {
        store.SetCell(delivered, 2, c.before);
        store.MakeValueNegative(delivered, 2);
        EXPECT_EQ(store.Cell(delivered, 2).Number(), c.after) << c.before.ToText();
        EXPECT_EQ(store.HandleDeliveredGainSource(), 0);
    }
    store.SetCell(delivered, 2, Variant::Null());
    store.MakeValueNegative(delivered, 2);
    EXPECT_TRUE(store.Cell(delivered, 2).IsNull());

    // A special function's delivery asks for the effective gains again; an
    // edit, a skipped handling or a probe column does not. Each write changes
    // the amount, since an unchanged one marks nothing.
    UpdateSettings().SetEffectiveMethod(0, 1);
    UpdateSettings().SetEffectiveMethod(1, 1);
    struct Source {
        std::int16_t source;
        long column;
        bool required;
    } sources[] = {{0, 2, false}, {1, 2, false}, {2, 1, false}, {2, 2, true}, {2, 3, true}};
    for (const auto& s : sources) {
        store.SetCalculateEffectiveRequired(false);
        store.SetHandleDeliveredGainSource(s.source);
        store.SetValue(delivered, s.column, Variant(4 + s.source));
        EXPECT_EQ(store.CalculateEffectiveRequired(), s.required) << s.source << " " << s.column;
    }
    store.SetHandleDeliveredGainSource(0);
}

TEST_F(EditTest, SelectionAndKeydataEdits) {
    store.SetCurrentColumn(2);
    struct Case {
        int which;
        bool before, after, dirty;
    } cases[] = {{0, false, true, true}, {0, true, false, true}, {1, true, true, false}, {2, false, false, false},
                 {1, false, true, true}, {2, true, false, true}, {7, true, true, false}};
    for (const auto& c : cases) {
        store.SetSelected(c.before);
        store.SetColumnDirty(2, false);
        store.DoProfileSelect(c.which);
        EXPECT_EQ(store.Selected(), c.after) << c.which << c.before;
        EXPECT_EQ(store.ColumnDirty(2), c.dirty) << c.which << c.before;
    }
    store.SetKeyDataValue(2, 8.5);
    EXPECT_EQ(store.Cell(store.KeyRow() + 1, 4).Number(), 8.5);
    store.SetColumnDirty(4, false);
    store.SetKeyDataValue(0, 1);
    store.SetKeyDataValue(7, 1);  // the site has two items
    EXPECT_FALSE(store.ColumnDirty(4));

    store.SetColumnPopulated(1, true);
    store.SetColumnPopulated(3, true);
    store.ClearColumnPopulated();
    EXPECT_FALSE(store.ColumnPopulated(1));
    EXPECT_FALSE(store.ColumnPopulated(3));

    double amount = -1;
    EXPECT_FALSE(store.GetGainInKeyRow(0, 1, amount));
    EXPECT_EQ(amount, 0);
    store.SaveGainInKeyRow(store.KeyRow(), 1, 6);
    EXPECT_TRUE(store.GetGainInKeyRow(store.KeyRow(), 1, amount));
    EXPECT_EQ(amount, 6);
}

}  // namespace
}  // namespace terva

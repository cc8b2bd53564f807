// Cells as shown: the seven display modes, percents of the available water,
// gain amounts, the row kinds and the stored-value edges.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/vb/vb_format.h"
#include "db/quillon.h"
#include "db/table_procedures.h"
#include "options/graph_options.h"
#include "readings/calibrations.h"
#include "readings/update/pass_cells.h"
#include "readings/update_settings.h"
#include "readings_fixture.h"
#include "runtime/settings/settings.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units_fakes.h"

namespace terva {
namespace {

class ValuesTest : public test::ReadingsTest {
protected:
    void SetUp() override {
        ReadingsTest::SetUp();
        // Reading 1 a probe reading, 2 irrigation, 3 rain, 4 estimated, 5 flood.
        AddReadings({1, 2, 3, 14, 26});
        Load();
        r1 = store.FirstProbeRow();
        for (long c = 1; c <= 5; ++c) store.SetCell(r1, c, Variant(30));
        store.SetCell(r1, -2, Variant(35));
        store.SetCell(r1, -1, Variant(20));
        store.SetCell(r1, 0, Variant(15));
        store.SetCell(store.RZ1Row(), -2, Variant(100));
        store.SetCell(store.RZ1Row(), -1, Variant(60));
        store.SetCell(store.RZ1Row(), 0, Variant(50));
        store.SetCell(store.RZ1Row(), 1, Variant(80));
    }
    void Mode(int mode) { UpdateSettings().SetDisplayMode(static_cast<std::int16_t>(mode)); }

    int r1 = 0;
};

TEST_F(ValuesTest, ModesShowCountsSoilWaterAndPercents) {
    struct Case {
        int mode;
        std::string probe, rz1, full, pwp;
        double rz1Value;  // as the update pass reads it
    } cases[] = {
        {0, "30.0", "80", "35.0", "15.0", 80},
        {1, "30", "80", "35", "15", 80},  // the fixed columns keep their soil
                                          // water
        {2, "75", "60", "100", "0", 60},
        {3, "25", "40", "0", "100", 40},
        {4, "67", "50", "100", "-33", 50},
        {5, "33", "50", "0", "133", 50},
        {6, "30", "80", "35", "15", 80},
    };
    for (const auto& c : cases) {
        Mode(c.mode);
        double rz1 = 0;
        ASSERT_TRUE(store.GetValueRC(store.RZ1Row(), 1, rz1)) << c.mode;
        EXPECT_NEAR(rz1, c.rz1Value, 1e-9) << c.mode;
        EXPECT_EQ(store.Text(r1, 1), c.probe) << c.mode;
        EXPECT_EQ(store.Text(store.RZ1Row(), 1), c.rz1) << c.mode;
        EXPECT_EQ(store.Text(r1, -2), c.full) << c.mode;
        EXPECT_EQ(store.Text(r1, 0), c.pwp) << c.mode;
    }
    Mode(2);
    EXPECT_DOUBLE_EQ(store.ValueD(r1, 1), 75);
    double value = 0;
    ASSERT_TRUE(store.GetUserValueRC(r1, 1, value));
    EXPECT_DOUBLE_EQ(value, 75);
    Mode(0);
    EXPECT_DOUBLE_EQ(store.ValueD(r1, 1), 30);
}

TEST_F(ValuesTest, NoRangeGivesTheMissingMark) {
    store.SetCell(r1, 0, Variant(35));  // PWP = Full
    Mode(2);
    EXPECT_EQ(store.Text(r1, 1), "-32000");
    Mode(4);
    EXPECT_EQ(store.Text(r1, 1), "67");
    store.SetCell(r1, -1, Variant(35));  // Refill = Full
    EXPECT_EQ(store.Text(r1, 1), "-32000");
}

TEST_F(ValuesTest, GainAmountsAreNeverPercents) {
    // Irrigation, rain and flood columns hold amounts in R1 to R3; estimated
    // columns hold soil water, which does become a percent.
    for (int mode : {0, 2, 3, 4, 5}) {
        Mode(mode);
        EXPECT_EQ(store.Text(r1, 3), "30") << mode;
        EXPECT_EQ(store.Text(r1, 2), "30") << mode;
        EXPECT_EQ(store.Text(r1, 5), "30") << mode;
        EXPECT_EQ(store.Text(r1, 4), mode == 0 ? "30.0" : store.Text(r1, 1)) << mode;
    }
}

TEST_F(ValuesTest, TypeRowShowsItsNameInEveryMode) {
    ASSERT_TRUE(LoadColumnTypes([](long id) { return id == 302 ? std::string("Irrigation") : std::string(); }));
    for (int mode = 0; mode <= 6; ++mode) {
        Mode(mode);
        EXPECT_EQ(store.Text(store.TypeRow(), 2), "Irrigation") << mode;
        EXPECT_EQ(store.Text(r1, -3), store.Alias(r1)) << mode;
    }
    EXPECT_FALSE(store.Alias(r1).empty());
}

TEST_F(ValuesTest, StoredValuesAtTheEdges) {
    EXPECT_EQ(store.Data(r1, -4).Number(), -99);
    EXPECT_EQ(store.Data(r1, 6).Number(), -99);
    EXPECT_TRUE(store.Data(store.FieldCount() + 1, 1).IsEmpty());
    EXPECT_EQ(store.Text(r1, 6), "");
    EXPECT_EQ(store.Data(store.DateRow(), -5).Number(), 45000 - 1);
    EXPECT_EQ(store.Data(r1, -5).Number(), 30);

    CVCRData empty;
    Site(11, "20", "", "R11");
    ASSERT_TRUE(CheckTableAndDatabase("R11", "READINGS.DEF", file));
    sites.current = 11;
    empty.SetParentSites(&sites);
    ASSERT_TRUE(empty.RefreshReadings(0));
    EXPECT_EQ(empty.Data(empty.DateRow(), -5).Number(), 1);
    EXPECT_EQ(empty.Data(empty.FirstProbeRow(), -5).Number(), 0);
    EXPECT_EQ(empty.GetValue2(empty.FirstProbeRow()), -1E37);
}

TEST_F(ValuesTest, NumbersBeyondReasonHaveNoValue) {
    for (double v : {1E30, -1E30, 5E35}) {
        store.SetCell(store.PDwuRow(), 1, Variant(v));
        EXPECT_EQ(store.Text(store.PDwuRow(), 1), "") << v;
        EXPECT_TRUE(store.Value(store.PDwuRow(), 1).IsNull()) << v;
    }
    store.SetCell(store.PDwuRow(), 1, Variant(9.99E29));
    EXPECT_FALSE(store.Value(store.PDwuRow(), 1).IsNull());
    store.SetCell(store.PDwuRow(), 1, Variant::Null());
    EXPECT_EQ(store.Text(store.PDwuRow(), 1), "");
    EXPECT_EQ(store.ValueD(store.PDwuRow(), 1), 0);
}

TEST_F(ValuesTest, RowKindsResolveTheirOwnWay) {
    CGraphLine& k1 = store.GraphField(store.KeyRow());
    k1.DataType = 1;
    k1.Alias = "2.5";
    CGraphLine& k2 = store.GraphField(store.KeyRow() + 1);
    k2.DataType = 3;
    k2.Alias = "NoSuchVariable";
    k2.Alias = "Unset";
    for (long c = 1; c <= 5; ++c) {
        EXPECT_EQ(store.ValueD(store.KeyRow(), static_cast<int>(c)), 2.5) << c;
        EXPECT_FALSE(store.Value(store.KeyRow() + 1, c).IsNull()) << c;
        EXPECT_EQ(store.ValueD(store.KeyRow() + 1, static_cast<int>(c)), 0) << c;
    }
    k1.DataType = 2;
    k1.Alias = "R1 * 2";
    store.SetCurrentColumn(1);
    EXPECT_EQ(store.ValueD(store.KeyRow(), 1), 60);
    // A row whose variable names the row itself reads it as empty instead of
    // calling itself for ever.
    k2.Alias = store.GraphField(store.KeyRow() + 1).Name;
    EXPECT_EQ(store.ValueD(store.KeyRow() + 1, 1), 0);
}

// A row formatted by a name of the format list shows its value as that name
// formats it (a site of 10 l a mm, 1 mm in 7.5 minutes), not the name's
// letters as a pattern; typed as shown, the value is stored as it was.
TEST_F(ValuesTest, ARowFormattedByANameShowsAndTakesItsValueByThatName) {
    test::FakeSite site;
    SetSiteIrrigation(&site);
    const int row = store.KeyRow();
    struct Case {
        const char* format;
        std::int16_t units;
        double stored;
        const char* shown;
    };
    const Case cases[] = {
        {"LONGTIME", 0, 1.5, "36:00"}, {"LONGTIME", 0, -0.5, "-12:00"}, {"RZ", 0, 45.5, "45.50"},
        {"IRRDEPTH", 1, 12, "12 mm"},  {"IRRVOLUME", 0, 12, "120"},     {"irrtime", 0, 12, "01:30"},
        {"IRR", 1, 12, "120 Kl"},      {"1", 0, 12.34, "12.3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        CGraphLine& line = store.GraphField(row);
        line.SetVOMAFormat(c.format);
        line.SetUnits(c.units);
        store.SetCell(row, 2, Variant(c.stored));
        EXPECT_EQ(store.Text(row, 2), c.shown);
        store.SetText(row, 2, "");
        store.SetText(row, 2, c.shown);
        EXPECT_NEAR(store.Cell(row, 2).Number(), c.stored, 0.05) << store.Cell(row, 2).ToText();
    }
    // A graph's point labels take the row's graph format, a name as well.
    CGraphLine& line = store.GraphField(row);
    line.SetVOMAFormat("");
    line.SetgVOMAFormat("LONGTIME");
    store.SetCell(row, 2, Variant(1.5));
    store.SetDoingGraphics(true);
    EXPECT_EQ(store.Text(row, 2), "36:00");
    store.SetDoingGraphics(false);
    EXPECT_TRUE(program.Messages().shown.empty());
    SetSiteIrrigation(nullptr);
}

TEST_F(ValuesTest, CommentsAreTextWithoutANumber) {
    const int comment = store.RowNumber("COMMENT3");
    store.SetCell(store.PDwuRow(), 1, Variant(4.5));
    store.SetCell(comment, 2, Variant("dry on top"));
    // Read after a number: the comment must not give that number back.
    EXPECT_EQ(store.ValueD(store.PDwuRow(), 1), 4.5);
    EXPECT_TRUE(store.Value(comment, 2).IsNull());
    EXPECT_EQ(store.Text(comment, 2), "dry on top");
    EXPECT_EQ(store.Text(comment, 1), "");
}

TEST_F(ValuesTest, DatesShowInTheDateFormatAndColumnsAnswerTheirDate) {
    store.SetCurrentColumn(2);
    EXPECT_EQ(store.ColumnDate(2), 45001);
    EXPECT_EQ(store.CurrentDateValue(), 45001);
    EXPECT_EQ(store.CurrentDate(), Format(Variant::Date(45001), store.GraphField(store.DateRow()).MSFormat()));
    EXPECT_EQ(store.CurrentType(), ColumnTypeName(Variant(2)));
    EXPECT_EQ(store.ColType(4), 14);
    EXPECT_EQ(store.ID(3), 3);
    double date = 0, rz1 = 0;
    store.SetCurrentColumn(1);
    EXPECT_TRUE(store.GetCurrentDateAndRZ1(date, rz1));
    EXPECT_EQ(date, 45000);
    EXPECT_EQ(rz1, 80);
}

// Counts of four depths under a serial with an equation (12000 is 25 of soil
// water): the update's read of a count must be the value shown.
class CalibratedValuesTest : public test::ReadingsTest {
protected:
    void SetUp() override {
        ReadingsTest::SetUp();
        std::filesystem::create_directories(std::filesystem::path(GOptions().SharedINIFile()).parent_path());
        const std::string cals = CalibrationsDatabaseName();
        Database db;
        ASSERT_TRUE(CreateDatabaseFile(cals, db));
        ASSERT_TRUE(CheckTableAndDatabase("CALIBRATIONS", "CALIBS.DEF", cals));
        ASSERT_TRUE(DoActionQuery(
            "INSERT INTO CALIBRATIONS (Serial, SoilType, Slope, Intercept) VALUES (4999, 1, 0.002, 1)", cals));
        SaveSharedSetting("Calibrations", "SNOption", Variant("2"));
        SaveSharedSetting("Calibrations", "SNThreshold", Variant("5000"));
        ASSERT_TRUE(Calibrations().Initialise());
        Site(10, "20~40~60~80~~", "RAIN~IRR~~", "R10");
        sites.Set(10, "HORIZONS", "1~1~1~1");
        // Reading 1 a probe reading, 2 an irrigation.
        AddReadings({1, 2});
        Load();
    }
};

TEST_F(CalibratedValuesTest, TheUpdateReadsEachCountAsItIsShown) {
    const int r1 = store.FirstProbeRow();
    const int r4 = r1 + 3;
    struct Case {
        const char* what;
        int row;
        long column;
        int mode;
        Variant serial, count;
        bool read;
        double value;
    } cases[] = {
        {"calibrated", r4, 1, 0, Variant(4999), Variant(12000), true, 25},
        {"in a row of gain amounts", r1, 1, 0, Variant(4999), Variant(12000), true, 25},
        {"a gain amount is no count", r1, 2, 0, Variant(4999), Variant(30), true, 30},
        {"no serial", r4, 1, 0, Variant::Null(), Variant(12000), true, 12000},
        {"no equations", r4, 1, 0, Variant(1234), Variant(12000), false, 0},
        {"a count held as text", r4, 1, 0, Variant(4999), Variant(std::string("12000")), true, 25},
        {"no count", r4, 1, 0, Variant(4999), Variant::Null(), false, 0},
        {"beyond reason", r4, 1, 0, Variant(4999), Variant(1E30), false, 0},
        {"counts mode", r4, 1, 1, Variant(4999), Variant(12000), true, 12000},
        {"raw data mode", r4, 1, 6, Variant(4999), Variant(12000), true, 12000},
        {"percent of the available water", r4, 1, 2, Variant(4999), Variant(12000), true, 50},
    };
    store.SetCell(r4, -2, Variant(35));  // Full
    store.SetCell(r4, 0, Variant(15));   // PWP
    for (const auto& c : cases) {
        UpdateSettings().SetDisplayMode(static_cast<std::int16_t>(c.mode));
        store.SetCell(store.SNRow(), c.column, c.serial);
        store.SetCell(c.row, c.column, c.count);
        double value = 0;
        EXPECT_EQ(store.GetValueRC(c.row, c.column, value), c.read) << c.what;
        if (c.read) {
            EXPECT_NEAR(value, c.value, 1e-4) << c.what;  // the slope is held as a float
        }
        const Variant shown = store.Value(c.row, c.column);
        EXPECT_EQ(!shown.IsNull(), c.read) << c.what;
        if (c.read && !shown.IsNull()) {
            EXPECT_EQ(shown.Number(), value) << c.what;
        }
    }
    UpdateSettings().SetDisplayMode(0);
}

// A walk that reads several rows at every column holds where their cells
// lie; a held cell answers as the row's own read, and one not held in place
// (a calibrated count, text, no column) goes the row's way.
TEST_F(CalibratedValuesTest, CellsHeldForAWalkReadAsTheirRows) {
    const int r1 = store.FirstProbeRow();
    const int r4 = r1 + 3;
    const int pdwu = store.PDwuRow();
    store.SetCell(r4, -2, Variant(35));  // Full
    store.SetCell(r4, 0, Variant(15));   // PWP
    store.SetCell(store.SNRow(), 1, Variant(4999));
    struct Case {
        const char* what;
        int row;
        long column;
        Variant cell;
        bool read;
        double value;
    } cases[] = {
        {"a number in place", pdwu, 1, Variant(4.5), true, 4.5},
        {"a blank", pdwu, 1, Variant(), false, 0},
        {"a Null", pdwu, 1, Variant::Null(), false, 0},
        {"a number held as text", pdwu, 1, Variant(std::string("4.5")), true, 4.5},
        {"beyond reason", pdwu, 1, Variant(1E30), false, 0},
        {"a count through its calibration", r4, 1, Variant(12000), true, 25},
        {"a gain amount in a calibrated row", r1, 2, Variant(30), true, 30},
        {"past the last column, as the store answers it", pdwu, 3, Variant(), true, -99},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.column <= store.RecordCount()) store.SetCell(c.row, c.column, c.cell);
        const CVCRData::RowNumbers row = store.Numbers(c.row);
        const CVCRData::RowNumbers::Held held(row);
        const CVCRData::Place at = store.PlaceOf(c.column);
        double value = -1, gain = -1;
        EXPECT_EQ(held.GetAt(at, value), c.read);
        EXPECT_EQ(held.GainAt(at, gain), c.read);
        if (c.read) {
            EXPECT_NEAR(value, c.value, 1e-4);  // the slope is held as a float
            EXPECT_EQ(gain, value);
        } else {
            EXPECT_EQ(gain, 0);
        }
        double own = -1;
        EXPECT_EQ(row.GetAt(at, own), c.read);
        if (c.read) {
            EXPECT_EQ(own, value);
        }
    }
    // No row at all: no gain, and nothing asked of the cells.
    double gain = -1;
    const CVCRData::RowNumbers none = store.Numbers(0);
    EXPECT_FALSE(CVCRData::RowNumbers::Held(none).GainAt(store.PlaceOf(1), gain));
    EXPECT_EQ(gain, 0);
}

}  // namespace
}  // namespace terva

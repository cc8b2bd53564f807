// The row layout from the site record, the load and the refresh.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "base/vb/locale_profile.h"

#include "formulas/evaluate.h"
#include "formulas/global_formulas.h"
#include "readings/calibrations.h"
#include "readings_fixture.h"
#include "support/decimal_comma.h"

namespace terva {
namespace {

using test::ReadingsTest;

// Lists names in row order. Rows count from 1 and stop at FieldCount, so global formula rows,
// which come after it, are left out.
std::vector<std::string> RowNames(CVCRData& store) {
    std::vector<std::string> names;
    for (int r = 1; r <= store.FieldCount(); ++r) names.push_back(store.GraphField(r).Name);
    return names;
}

// The row numbers follow from the field list: four leading fields, depths in rows 5 to 7, SN in 8,
// root zones in 9 to 11, then DEFICIT, PDWU and EDWU, which puts the first key in row 15. A change
// in the number of depths moves every row after them.
TEST_F(ReadingsTest, LayoutFollowsTheSiteRecord) {
    Load();
    EXPECT_EQ(store.FieldList(),
              "TYPE,ID,SELECTED As RSELECTED,DATE,R1,R2,R3,SN,RZ1,RZ2,RZ3,DEFICIT,PDWU,EDWU,K1,K2,COMMENT3");
    EXPECT_EQ(store.NumDepths(), 3);
    EXPECT_EQ(store.NumKeys(), 2);
    EXPECT_EQ(store.FirstProbeRow(), 5);
    EXPECT_EQ(store.LastProbeRow(), 7);
    EXPECT_EQ(store.SNRow(), 8);
    EXPECT_EQ(store.RZ1Row(), 9);
    EXPECT_EQ(store.KeyRow(), 15);
    EXPECT_EQ(store.DeliveredRow(), 7);
    // DataRow counts fields from 0 while rows count from 1, so row 5 reads field 4.
    for (int r = 1; r <= store.FieldCount(); ++r) EXPECT_EQ(store.GraphField(r).DataRow, r - 1);
    // Depth rows: their depth, a label in the depth unit, calibrated, their own depth index.
    const CGraphLine& r2 = store.GraphField(6);
    EXPECT_EQ(r2.Depth.Number(), 40);
    EXPECT_NE(r2.Alias.find("40"), std::string::npos);
    EXPECT_EQ(r2.CalType, -1);
    EXPECT_EQ(r2.DepthRow, 2);
    EXPECT_EQ(store.GraphField(1).DepthRow, 0);
    EXPECT_EQ(store.GraphField(15).Alias, "RAIN");
    EXPECT_EQ(store.GraphField(15).Formula(), "RAIN");
    EXPECT_EQ(store.GraphField(12).Alias, "Deficit");
}

TEST_F(ReadingsTest, DepthAndKeyListsDropTrailingEmptyEntries) {
    struct Case {
        std::string depths, keys;
        int numDepths, numKeys;
    } cases[] = {
        {"10~20~0~", "A~B~~", 2, 2},
        {"0", "", 1, 0},
        {"", "K", 0, 1},
        {"30~abc", "A:1~~", 1, 1},
    };
    // Trailing zeros and text that is no number are dropped like empty entries, so "10~20~0~"
    // leaves 2 depths and "30~abc" leaves 1. The first entry is kept even when it is zero: "0"
    // alone still gives one depth. An empty text gives none.
    for (const auto& c : cases) {
        Site(10, c.depths, c.keys, "R10");
        // Clearing the loaded flag keeps the layout of the previous case from being reused.
        store.SetLoaded(false);
        Load();
        EXPECT_EQ(store.NumDepths(), c.numDepths) << c.depths;
        EXPECT_EQ(store.NumKeys(), c.numKeys) << c.keys;
    }
}

// The site's depths are written with a decimal point: under a decimal comma
// "12.5" read as no number, so its row had depth 0 and the last was dropped.
TEST_F(ReadingsTest, DepthsWithDecimalsReadAlikeUnderADecimalComma) {
    const LocaleProfile before = Locale();
    // Declared before the loop so the locale is put back when the test ends, also when the ASSERT
    // below returns early.
    const test::LocaleRestored restore(before);
    for (const char decimal : {'.', ','}) {
        SCOPED_TRACE(decimal);
        SetLocale(test::WithDecimalMark(before, decimal));
        Site(10, "12.5~25~37.25", "", "R10");
        store.SetLoaded(false);
        Load();
        ASSERT_EQ(store.NumDepths(), 3);
        EXPECT_EQ(store.GraphField(store.FirstProbeRow()).Depth.Number(), 12.5);
        EXPECT_EQ(store.GraphField(store.LastProbeRow()).Depth.Number(), 37.25);
    }
}

TEST_F(ReadingsTest, SiteWithoutDepthsHasNoDepthDerivedRows) {
    Site(10, "", "RAIN~IRR", "R10");
    Load();
    EXPECT_EQ(RowNames(store), (std::vector<std::string>{"TYPE", "ID", "SELECTED", "DATE", "K1", "K2", "COMMENT3"}));
    // Row number 0 means that the row doesn't exist. Real rows start at 1, so callers can tell the
    // two apart.
    for (auto row : {store.FirstProbeRow(), store.LastProbeRow(), store.SNRow(), store.RZ1Row(), store.DeficitRow(),
                     store.PDwuRow(), store.EDwuRow()}) {
        EXPECT_EQ(row, 0);
    }
    // Without root-zone rows the RZ names resolve to nothing.
    EXPECT_EQ(store.RowNumber("RZ2"), 0);
}

TEST_F(ReadingsTest, KeydataItemsGiveFormulaAliasAndFormat) {
    // Items are split at "~" and their parts at ":". One part is the formula, which also serves as
    // alias; two are formula and format, so IRR:AMT keeps IRR as alias; three are formula, alias
    // and format.
    Site(10, "20", "RAIN~IRR:AMT~1+2:Both:DWU~a:b:c:d~", "R10");
    Load();
    struct Row {
        int key;
        std::string formula, alias, format;
    } rows[] = {
        {1, "RAIN", "RAIN", ""},
        {2, "IRR", "IRR", "AMT"},
        {3, "1+2", "Both", "DWU"},
        {4, "a", "Both", "DWU"},  // four parts: alias and format of the item before
    };
    for (const auto& r : rows) {
        // KeyRow is the row of the first key, so key 3 is found at KeyRow + 2.
        const CGraphLine& line = store.GraphField(store.KeyRow() + r.key - 1);
        EXPECT_EQ(line.Formula(), r.formula) << r.key;
        EXPECT_EQ(line.Alias, r.alias) << r.key;
        EXPECT_EQ(line.VOMAFormat(), r.format) << r.key;
    }
}

TEST_F(ReadingsTest, GlobalFormulaRowsFollowTheFieldRows) {
    // The global formula has to be in place before Load, since the layout takes it in there, both
    // as a row of its own and as the meaning of the key "Twice".
    GlobalFormulas().Add();
    GlobalFormulas().SetFormula(1, "RZ1*2");
    GlobalFormulas().SetName(1, "Twice");
    GlobalFormulas().SetNumber(1, "1");
    GlobalFormulas().SetStyleNumber(1, 7);
    Site(10, "20", "Twice", "R10");
    Load();
    // The formula's row lies one past FieldCount and is absent from the field list, so loops over
    // stored fields must stop at FieldCount and loops over all rows at GraphFieldCount.
    EXPECT_EQ(store.GraphFieldCount(), store.FieldCount() + 1);
    // A keydata item naming the formula takes its text and name.
    EXPECT_EQ(store.GraphField(store.KeyRow()).Formula(), "RZ1*2");
    EXPECT_EQ(store.GraphField(store.KeyRow()).Alias, "Twice");
    const CGraphLine& g = store.GraphField(store.FieldCount() + 1);
    EXPECT_EQ(g.Name, "G1");
    EXPECT_EQ(g.Alias, "RZ1*2");
    EXPECT_EQ(g.StyleNumber(), 7);
    EXPECT_EQ(store.FieldList().find("G1"), std::string::npos);
}

TEST_F(ReadingsTest, TooManySoilTypesIsSaidOnceAndSixteenAreUsed) {
    std::string horizons;
    // Builds 17 entries with the values 2 to 18, one more than can be used. Entry n holds n + 1,
    // which is what the check on the soil types relies on.
    for (int i = 1; i <= 17; ++i) horizons += (i > 1 ? "~" : "") + std::to_string(i + 1);
    sites.Set(10, "HORIZONS", horizons);
    Load();
    int shown = 0;
    // Adds 1 for each message that contains the text, so a warning repeated per depth or per pass
    // would give more than 1.
    for (const auto& m : program.Messages().shown) shown += m.text.find("Too many soil types") != std::string::npos;
    EXPECT_EQ(shown, 1);
    for (int depth = 1; depth <= 16; ++depth) EXPECT_EQ(Calibrations().SoilType(depth), depth + 1) << depth;
}

TEST_F(ReadingsTest, ReadingsLoadInDateOrderWithFixedColumns) {
    // Inserted out of date order on purpose: the record of 45005 must become column 1 with 22, and
    // that of 45010 column 2 with 11. The record of TYPE 0 is not loaded, although its date is the
    // earliest, so two records remain.
    Exec("INSERT INTO R10 (TYPE, DATE, R1) VALUES (1, 45010, 11), (2, 45005, 22), (0, 45001, 99)");
    Load();
    ASSERT_EQ(store.RecordCount(), 2);
    EXPECT_EQ(store.Cell(store.FirstProbeRow(), 1).Number(), 22);
    EXPECT_EQ(store.Cell(store.FirstProbeRow(), 2).Number(), 11);
    EXPECT_TRUE(store.Cell(store.DateRow(), 1).IsDate());
    // A table without fixed records: the fixed columns hold only their types.
    EXPECT_EQ(store.Cell(store.TypeRow(), -2).Number(), -6);
    EXPECT_EQ(store.Cell(store.TypeRow(), -1).Number(), -5);
    EXPECT_EQ(store.Cell(store.TypeRow(), 0).Number(), -7);
    EXPECT_TRUE(store.Cell(store.FirstProbeRow(), -2).IsEmpty());
    EXPECT_EQ(store.UserCurrentColumn(), 2);  // the last probe-like column
    EXPECT_EQ(store.CurrentColumn(), 1);
    EXPECT_EQ(store.FirstDirty(), CVCRData::kNoneDirty);
    EXPECT_EQ(store.SeasonID(), 7);
    EXPECT_EQ(store.SiteID(), 10);
}

TEST_F(ReadingsTest, RefreshReloadsOnlyWhenTheLayoutOrIdentityChanged) {
    // Tracing must be on before the first Load, because loads are counted from their trace lines.
    program.TraceEverything();
    int loads = 0;
    auto& lines = program.Trace().lines;
    // Counts over the whole trace, so the number is a running total: it stays at 1 as long as
    // refreshes reuse the loaded data and reaches 2 at the first real reload.
    const auto countLoads = [&] {
        loads = static_cast<int>(std::count_if(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("LoadReadingsData():ai_Special=") != std::string::npos;
        }));
    };
    Load();
    countLoads();
    EXPECT_EQ(loads, 1);
    EXPECT_TRUE(store.RefreshReadings(0));
    countLoads();
    EXPECT_EQ(loads, 1);
    // New styles alone don't cause a reload, while the changed keys below do, as they alter the
    // row layout.
    sites.Set(10, "GSTYLES", "3~3~3");
    EXPECT_TRUE(store.RefreshReadings(0));
    countLoads();
    EXPECT_EQ(loads, 1);
    sites.Set(10, "KEYS", "RAIN");
    EXPECT_TRUE(store.RefreshReadings(0));
    countLoads();
    EXPECT_EQ(loads, 2);
    EXPECT_EQ(store.NumKeys(), 1);
    store.SetDatabaseName(Variant(file));  // the same name keeps it loaded
    EXPECT_TRUE(store.Loaded());
    // Another table name drops the loaded state at once, without waiting for the next refresh.
    store.SetTable(Variant("R11"));
    EXPECT_FALSE(store.Loaded());
}

TEST_F(ReadingsTest, FailedLoadLeavesAnEmptyStoreAndIsRetried) {
    program.TraceEverything();
    std::string depths;
    // Seventeen depths make the load fail, while the two depths given later succeed with the same
    // table and key.
    for (int i = 1; i <= 17; ++i) depths += std::to_string(i * 10) + "~";
    Site(10, depths, "RAIN", "R10");
    AddReadings({1, 1});
    store.SetParentSites(&sites);
    EXPECT_FALSE(store.RefreshReadings(0));
    EXPECT_TRUE(program.Traced("CVCRData", "OpenRecordset():fail"));
    EXPECT_FALSE(store.Loaded());
    EXPECT_EQ(store.RecordCount(), 0);
    EXPECT_EQ(store.FieldCount(), 0);
    // Reading a cell of the empty store gives 0, so callers may ask for values after a failed
    // load.
    EXPECT_DOUBLE_EQ(store.ValueD(5, 1), 0);
    Site(10, "10~20", "RAIN", "R10");
    // The failure isn't remembered: the same store loads both readings as soon as the site record
    // is usable.
    EXPECT_TRUE(store.RefreshReadings(0));
    EXPECT_EQ(store.RecordCount(), 2);
}

TEST_F(ReadingsTest, TableNameFromTheSiteNeverChangesAStatement) {
    Exec("CREATE TABLE SITES (SITE INTEGER)");
    // The first two names contain the characters that could end a quoted name, and the last is
    // empty. Refresh and both deletions must refuse them, and SITES must still exist after the
    // refresh.
    for (const std::string from : {"x\"; DROP TABLE SITES; --", "R10] WHERE 1=1; DROP TABLE SITES; --", ""}) {
        Site(10, "20", "", from);
        store.SetParentSites(&sites);
        EXPECT_FALSE(store.RefreshReadings(0)) << from;
        EXPECT_TRUE(TableExistInFile("SITES", file)) << from;
        EXPECT_FALSE(store.DeleteAllColumns(0));
        EXPECT_FALSE(store.DeleteColumnSQL(1));
    }
}

TEST_F(ReadingsTest, AutomaticImportRunsUnlessForbidden) {
    struct FakeImport : IReadingsImport {
        explicit FakeImport(int& runs) : runs(runs) {}
        bool InitialiseImport(const std::string&, const std::string&) override { return true; }
        bool Import(double, bool latestOnly) override {
            // A run for the latest readings adds 1 and a full import 100, so a total of 1 proves a
            // single run of the right kind. The update hook counts the same way.
            runs += latestOnly ? 1 : 100;
            return true;
        }
        // A reference, because the importer is handed over to its caller and the count has to
        // outlive it.
        int& runs;
    };
    int runs = 0, updates = 0;
    ReadingsHooks().makeImport = [&](CVCRData&) { return std::make_unique<FakeImport>(runs); };
    ReadingsHooks().updateReadings = [&](CVCRData&, bool whole) {
        updates += whole ? 100 : 1;
        return true;
    };
    sites.Set(10, "OPTIONS", std::string(48, 'G') + "H");
    sites.okToImport = true;
    store.SetParentSites(&sites);
    // Argument 1 forbids the import, though the site allows it. The load itself succeeds, so the
    // loaded flag has to be cleared before the second refresh can load again and import.
    ASSERT_TRUE(store.RefreshReadings(1));
    EXPECT_EQ(runs, 0);
    store.SetLoaded(false);
    ASSERT_TRUE(store.RefreshReadings(0));
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(updates, 1);
}

TEST_F(ReadingsTest, LoadedStoreIsWhatFormulasRead) {
    AddReadings({1, 1});
    Load();
    EXPECT_EQ(VQ().Sources().readings, &store);
    {
        // The most recently loaded store replaces the earlier one as the parser's source. When
        // this one is destroyed the source becomes null and doesn't go back to the first store,
        // which is still loaded.
        CVCRData other;
        other.SetParentSites(&sites);
        ASSERT_TRUE(other.RefreshReadings(0));
        EXPECT_EQ(VQ().Sources().readings, &other);
    }
    // A store that goes takes itself out of the parser.
    EXPECT_EQ(VQ().Sources().readings, nullptr);
}

// A site set's own store is given a source of its own over the sites, not
// the register's: it is still the current season's store.
TEST_F(ReadingsTest, AStoreOverItsOwnSourceOfTheCurrentSitesIsWhatFormulasRead) {
    struct SameSites : test::FakeSites {
        ISiteSource* of = nullptr;
        // Passes on the identity of the wrapped source, so two different objects count as the same
        // sites. Stores are matched by this identity, not by the address of the source.
        const void* Identity() override { return of->Identity(); }
    };
    SameSites registerView;
    registerView.of = &sites;
    test::FakeSeasons seasons;
    seasons.sites = &registerView;
    BindSeasonRegister([&]() -> ISeasonRegister* { return &seasons; });

    // The copy holds the same site data but has an identity of its own, so its store loads
    // normally and yet must not become what formulas read.
    test::FakeSites otherSeason = sites;
    CVCRData other;
    other.SetParentSites(&otherSeason);
    AddReadings({1, 1});
    ASSERT_TRUE(other.RefreshReadings(0));
    EXPECT_NE(VQ().Sources().readings, &other);

    Load();
    EXPECT_EQ(VQ().Sources().readings, &store);
    // The lookup finds the store through the register's view, although the store was given a
    // different source object with the same identity.
    EXPECT_EQ(CVCRData::StoreOf(&registerView), &store);
    EXPECT_EQ(CVCRData::StoreOf(&otherSeason), &other);
}

}  // namespace
}  // namespace terva

// Gains an import posts as it reads the lines: they go into the site with the
// lines, in the import's one save, while a gain posted by hand is written at
// once.
#include <gtest/gtest.h>

#include <functional>

#include "base/vb/vb_date.h"
#include "db/quillon.h"
#include "formulas/evaluate.h"
#include "intake/import/import_engine.h"
#include "intake/import/import_fixture.h"
#include "intake/import/import_site.h"
#include "readings/gains/gain_services.h"
#include "readings/readings_fixture.h"
#include "readings/site_readings_store.h"
#include "readings/vcr_data.h"
#include "runtime/units/units.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons_fixture.h"
#include "seasons/sites/site_source.h"
#include "seasons/sites/sites.h"
#include "support/test_program.h"

namespace terva {
void WireReadingsLayer();
void WireIntakeLayer();

namespace {

constexpr const char* kGain = "TYPE = 2";

class ImportGainsTest : public test::SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        WireReadingsLayer();
        WireIntakeLayer();
        LoadFormatCodes();
        InitialiseUnits();
        AddSeason(1, "One", "S1.MDB");
        season = SeasonFile("S1.MDB", {{2, "Block A", 8}, {3, "Block B", 8}});
        // Block B is a copy of Block A that kept its readings table.
        Run(season, "UPDATE SITES SET DEPTHS = '20~40~~', ZONES = '0-50~~', [FROM] = 'R2'");
        ASSERT_TRUE(CheckTableAndDatabase("R2", "READINGS.DEF", season));
        Run(season, "INSERT INTO R2 (TYPE, DATE, R1) VALUES (1, " + std::to_string(DateSerial(2024, 2, 20)) + ", 90)");
        ASSERT_TRUE(Open(1));
        BindProgramSeasonRegister();
        ASSERT_TRUE(Seasons().Sites().FindRID(2, false));
        ASSERT_TRUE(Seasons().Sites().Readings().RefreshReadings(1));
        wiredRZ1 = GainHooks().calculateRZ1;
        // The root zone of a reading is its R1: the gains follow from the
        // lines alone.
        GainHooks().calculateRZ1 = [](CVCRData& s, long column) {
            s.SetCell(s.RZ1Row(), column, s.Cell(s.RowNumber("R1"), column));
            return true;
        };
        // What the table holds whenever a gain has been posted.
        const auto post = GainHooks().postGain;
        ASSERT_TRUE(post);
        GainHooks().postGain = [this, post](double date, double amount, double dwu, int kind, bool estimate) {
            const bool posted = post(date, amount, dwu, kind, estimate);
            rowsAtGains.push_back(Count(""));
            return posted;
        };
    }
    void TearDown() override {
        ResetGainHooks();
        BindSeasonRegister({});
        SeasonsTest::TearDown();
    }
    long Count(const std::string& where) { return DCount(season, "ID", "R2", where); }

    // With serials false the lines carry no probe serial, so the counts are
    // the soil water as they stand.
    bool Import(const std::vector<std::string>& lines, bool serials = true) {
        std::vector<std::string> definitionLines = {
            "DELIMIT~0~,",    "LATEST~0~1",  "DATATYPE~2~0~Col1", "POSTGAIN~1~1~0~3~0.5~~1",
            "O1~1~Col1~DATE", "O2~1~1~TYPE", "O3~1~31001~SN",     "O4~1~3~EDWU",
            "O5~1~Col2~R1"};
        if (!serials) definitionLines.erase(definitionLines.begin() + 6);
        const std::string definition = program.WriteFile("Shared/gains.ipt", test::Lines(definitionLines));
        std::vector<std::string> data = {"Date,Count"};
        data.insert(data.end(), lines.begin(), lines.end());
        auto site = MakeCurrentImportSite();
        if (!site) return false;
        CImport engine;
        engine.SetSite(site.get());
        engine.SetImportDefinitionFile(definition);
        engine.SetInputFile(program.WriteFile("gains.csv", test::Lines(data)));
        return engine.Import();
    }

    std::string season;
    std::vector<long> rowsAtGains;
    std::function<bool(CVCRData&, long)> wiredRZ1;
};

TEST_F(ImportGainsTest, GainsPostedByAnImportAreWrittenWithItsLinesInOneSave) {
    // Rises on the 2nd and the 4th: a gain each; the fall on the 3rd is water use.
    ASSERT_TRUE(
        Import({"2024-03-01 09:00,100", "2024-03-02 09:00,110", "2024-03-03 09:00,105", "2024-03-04 09:00,120"}));
    // Until the import's save the table held only what it held before.
    EXPECT_EQ(rowsAtGains, (std::vector<long>{1, 1}));
    EXPECT_EQ(Count("TYPE = 1"), 5);
    EXPECT_EQ(Count(kGain), 2);
    EXPECT_EQ(Count(std::string(kGain) + " AND R1 = 13"), 1);
    EXPECT_EQ(Count(std::string(kGain) + " AND R1 = 18"), 1);
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    EXPECT_EQ(store->RecordCount(), 7);
}

TEST_F(ImportGainsTest, AGainPostedByHandIsWrittenAtOnce) {
    const double day = DateSerial(2024, 2, 22);
    ASSERT_TRUE(
        Seasons().Sites().PostGain(Variant::Date(day), Variant(12.0), Variant(3.0), 1, 0, 0, false, true, true));
    EXPECT_EQ(Count(std::string(kGain) + " AND R1 = 12"), 1);
    // Posted into a site the store holds with changes pending: they go with it.
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    std::int16_t r1 = 0;
    ASSERT_TRUE(store->GetRowNumber("R1", r1));
    store->SetCell(r1, 1, Variant(95.0));
    ASSERT_TRUE(
        Seasons().Sites().PostGain(Variant::Date(day + 1), Variant(7.0), Variant(3.0), 0, 0, 0, false, true, true));
    EXPECT_EQ(Count("TYPE = 3 AND R1 = 7"), 1);
    EXPECT_EQ(Count("TYPE = 1 AND R1 = 95"), 1);
}

// The copy reading the imported table counts the gains the import posted
// in its own figures, and the site imported into stays current.
TEST_F(ImportGainsTest, ASiteReadingTheImportedTableIsUpdatedWithIt) {
    ASSERT_TRUE(Import({"2024-03-01 09:00,100", "2024-03-02 09:00,110", "2024-03-03 09:00,120"}));
    EXPECT_EQ(Count(kGain), 2);
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 2);
    for (const long site : {2L, 3L}) {
        ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
        EXPECT_EQ(NumberOrZero(Seasons().Sites().GetField("NumIrri")), 2) << "site " << site;
    }
}

// The update last worked on a store of another site set (here site 3, whose
// store holds one reading): the gains follow the root zones of the site
// imported into all the same.
TEST_F(ImportGainsTest, GainsFollowTheRootZonesOfTheSiteImportedIntoWhicheverStoreWasUpdatedLast) {
    ASSERT_TRUE(wiredRZ1);
    GainHooks().calculateRZ1 = wiredRZ1;
    test::FakeSites otherSites;
    otherSites.database = season;
    otherSites.current = 3;
    otherSites.Set(3, "DEPTHS", "20~40~~");
    otherSites.Set(3, "ZONES", "0-50~~");
    otherSites.Set(3, "From", "R2");
    CVCRData other;
    other.SetParentSites(&otherSites);
    ASSERT_TRUE(other.RefreshReadings(0));
    ASSERT_TRUE(other.Update(true));
    const std::size_t shownBefore = program.Messages().shown.size();

    ASSERT_TRUE(Import({"2024-03-01 09:00,100", "2024-03-02 09:00,110", "2024-03-03 09:00,105", "2024-03-04 09:00,120"},
                       false));
    // The zone's 50 cm make the root zone 5 x the count, as the import's own
    // update writes it: each rise is that day's water use of 3 and 5 x the
    // count's rise.
    CVCRData* store = StoreOfSiteReadings(Seasons().Sites().Readings());
    ASSERT_NE(store, nullptr);
    std::vector<double> rootZones;
    for (long c = 1; c <= store->RecordCount(); ++c)
        if (store->ColType(c) == 1 && store->ColumnDate(c) >= DateSerial(2024, 3, 1))
            rootZones.push_back(store->ValueD(store->RZ1Row(), static_cast<int>(c)));
    EXPECT_EQ(rootZones, (std::vector<double>{500, 550, 525, 600}));
    EXPECT_EQ(Count(kGain), 2);
    EXPECT_EQ(Count(std::string(kGain) + " AND R1 = 53"), 1);
    EXPECT_EQ(Count(std::string(kGain) + " AND R1 = 78"), 1);
    EXPECT_EQ(program.Messages().shown.size(), shownBefore);
    // The other store keeps its one reading as its update left it.
    EXPECT_EQ(other.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(other.ValueD(other.RZ1Row(), 1), 450);
}

}  // namespace
}  // namespace terva

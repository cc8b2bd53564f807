// The automatic import of a readings store: loading a site set to import
// its data file appends the file's new lines to the site's readings table.
#include <gtest/gtest.h>

#include "base/vb/vb_date.h"
#include "formulas/evaluate.h"
#include "intake/import/import_fixture.h"
#include "readings/readings_fixture.h"

namespace terva {
void WireIntakeLayer();

namespace {

using test::Lines;

class ImportingSites : public test::FakeSites {
public:
    std::string ImportDefinition() override { return definition; }
    std::string ImportDataFile() override { return data; }
    std::string definition, data;
};

class StoreImportTest : public test::ProgramTest {
protected:
    void SetUp() override {
        ResetReadingsHooks();
        ResetHooks();
        LoadFormatCodes();
        InitialiseUnits();
        WireIntakeLayer();
        file = program.Home() + "SEASON.MDB";
        Database db;
        ASSERT_TRUE(CreateDatabaseFile(file, db));
        ASSERT_TRUE(CheckTableAndDatabase("R10", "READINGS.DEF", file));
        sites.database = file;
        sites.current = 10;
        sites.Set(10, "DEPTHS", "20~40~60~~");
        sites.Set(10, "KEYS", "RAIN~IRR~~");
        sites.Set(10, "ZONES", "0-70~25-70~0-130");
        sites.Set(10, "From", "R10");
        sites.Set(10, "OPTIONS", std::string(48, 'G') + "H");
        sites.okToImport = true;
        seasons.sites = &sites;
        BindSeasonRegister([this] { return &seasons; });
        // The definition asks for every line; a load still takes only new ones.
        sites.definition = program.WriteFile(
            "Shared/site.ipt", Lines({"DELIMIT~0~,", "LATEST~0~1", "DATATYPE~2~0~Col1", "POSTGAIN~0", "O1~1~Col1~DATE",
                               "O2~1~1~TYPE", "O3~1~31001~SN", "O4~1~3~EDWU", "O5~1~Col2~R1", "O6~1~Col3~K1"}));
    }
    void TearDown() override {
        ResetReadingsHooks();
        ResetHooks();
        BindSeasonRegister({});
    }
    void Data(const std::vector<std::string>& lines) { sites.data = program.WriteFile("site.csv", Lines(lines)); }
    long Count(const std::string& where) { return DCount(file, "ID", "R10", where); }

    std::string file;
    ImportingSites sites;
    test::FakeSeasons seasons;
    CVCRData store;
};

TEST_F(StoreImportTest, LoadingTheSiteImportsOnlyNewLines) {
    Data({"Date,Count,Rain", "2024-03-01 09:00,1500,0", "2024-03-02 09:00,1480,2.5"});
    store.SetParentSites(&sites);
    ASSERT_TRUE(store.RefreshReadings(0));
    EXPECT_EQ(store.RecordCount(), 2);
    EXPECT_EQ(Count("TYPE = 1 AND SN = 31001"), 2);
    EXPECT_EQ(Count("R1 = 1480 AND K1 = 2.5"), 1);
    // The run's destination variables are gone again, though the store
    // prepared the run before starting it.
    CEvaluate& vq = VQ();
    for (int i = 1; i <= vq.VariablesCount(); ++i) {
        EXPECT_NE(vq.VariableName(i), "SN");
        EXPECT_NE(vq.VariableName(i), "TYPE");
    }

    // Loading again finds nothing new; a line added to the file comes in.
    store.SetLoaded(false);
    ASSERT_TRUE(store.RefreshReadings(0));
    EXPECT_EQ(Count("TYPE = 1"), 2);
    Data({"Date,Count,Rain", "2024-03-01 09:00,1500,0", "2024-03-02 09:00,1480,2.5", "2024-03-03 09:00,1470,0"});
    store.SetLoaded(false);
    ASSERT_TRUE(store.RefreshReadings(0));
    EXPECT_EQ(Count("TYPE = 1"), 3);
    EXPECT_EQ(store.RecordCount(), 3);
}

}  // namespace
}  // namespace terva

// The automatic import of a readings store: loading a site set to import
// its data file appends the file's new lines to the site's readings table.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <fstream>
#include <random>

#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "formulas/evaluate.h"
#include "intake/import/import_fixture.h"
#include "readings/readings_fixture.h"
#include "support/kill_midway.h"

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

// Hourly lines from a start day: date, count, rain.
std::string HourlyLines(double start, int lines, int countBase = 1000) {
    std::string text = "Date,Count,Rain\r\n";
    char line[96];
    for (int i = 0; i < lines; ++i) {
        const double date = start + i / 24.0;
        std::snprintf(line, sizeof line, "%s %02d:00,%d,%d\r\n", Format(Variant::Date(date), "yyyy-mm-dd").c_str(),
                      i % 24, countBase + i % 97, i % 5);
        text += line;
    }
    return text;
}

// The count of write transactions SQLite keeps in a rollback-journal
// file's header.
std::uint32_t FileChangeCounter(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char header[28] = {};
    in.read(reinterpret_cast<char*>(header), sizeof header);
    return (std::uint32_t{header[24]} << 24) | (std::uint32_t{header[25]} << 16) | (std::uint32_t{header[26]} << 8) |
           header[27];
}

class FullImportTest : public StoreImportTest {
protected:
    void SetUp() override {
        StoreImportTest::SetUp();
        // A trace of every cell would time the trace.
        Program().SetTraceSink(std::make_unique<test::ErrorsOnlyTrace>());
    }
    // The whole file into the site, as the import window runs it.
    bool Import(const std::string& data) {
        store.SetParentSites(&sites);
        store.SetLoaded(false);
        if (!store.RefreshReadings(1)) return false;
        auto site = MakeStoreImportSite(store);
        CImport engine;
        engine.SetSite(site.get());
        engine.SetImportDefinitionFile(sites.definition);
        engine.SetInputFile(program.WriteFile("full.csv", data));
        return engine.Import();
    }
};

TEST_F(FullImportTest, ARunWritesEverySiteOnceAndARerunAddsNothing) {
    const double start = DateSerial(2024, 1, 1);
    const std::uint32_t before = FileChangeCounter(file);
    ASSERT_TRUE(Import(HourlyLines(start, 5000)));
    EXPECT_EQ(Count("TYPE = 1"), 5000);
    // A save per line took half a minute: the lines go into the file in
    // one save, not one write a line.
    EXPECT_EQ(FileChangeCounter(file) - before, 1u);

    // The same file again: every line is a reading the site holds.
    ASSERT_TRUE(Import(HourlyLines(start, 5000)));
    EXPECT_EQ(Count("TYPE = 1"), 5000);
    EXPECT_EQ(store.RecordCount(), 5000);
    // A file that grew and changed: new lines add columns, a changed line
    // changes its column.
    ASSERT_TRUE(Import(HourlyLines(start, 5010, 2000)));
    EXPECT_EQ(Count("TYPE = 1"), 5010);
    EXPECT_EQ(Count("R1 = 2000"), 52);
    EXPECT_EQ(Count("R1 = 1000"), 0);
}

TEST_F(FullImportTest, AKilledImportLeavesTheSiteAsBeforeIt) {
    constexpr int kLines = 2000;
    // How long one import takes here, to kill at points all through one.
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(Import(HourlyLines(DateSerial(2000, 1, 1), kLines)));
    const auto round = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> within(0, std::max<long>(1, static_cast<long>(round.count()) * 3 / 2));
    for (int kill = 1; kill <= 8; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        const long before = Count("TYPE = 1");
        CloseAllDatabases();
        // Import after import, each of days of its own, until killed.
        EXPECT_TRUE(test::KillMidway(
            [&](int r) { return Import(HourlyLines(DateSerial(2000 + kill * 5, 1, 1) + r * 100, kLines)); },
            std::chrono::milliseconds(within(random))));
        // Each import is there whole or not at all.
        const long rows = Count("TYPE = 1");
        EXPECT_GT(rows, before);
        EXPECT_EQ(rows % kLines, 0) << rows;
        store.SetLoaded(false);
    }
}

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

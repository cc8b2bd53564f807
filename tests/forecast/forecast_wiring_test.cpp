// The sites name their weather location from the program's forecasts file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "base/paths/file_paths.h"
#include "forecast/forecast_window.h"
#include "seasons/seasons_fixture.h"
#include "seasons/sites/sites.h"
#include "support/test_program.h"

namespace terva {
namespace {

// Builds a season of two sites, ties each to a weather location by number and checks the name read
// back for it. SetUp writes the season and the shared forecasts file before opening the season, so
// each test starts with both in place. The second test empties the shared window opener for its
// own run, then puts it back.
class ForecastWiringTest : public test::SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        const std::string season = SeasonFile("S1.MDB", {{10, "North", 8}, {11, "South", 8}});
        Run(season, "UPDATE SITES SET LocationID=3 WHERE SITE=10");
        // The forecasts file below has no location 9, so site 11 takes the fallback name "ID=9".
        Run(season, "UPDATE SITES SET LocationID=9 WHERE SITE=11");
        AddSeason(1, "Season 2023", season);
        const std::string forecasts = SharedFullPath("forecasts.txt");
        std::filesystem::create_directories(std::filesystem::path(forecasts).parent_path());
        // The 3 after LOCATION,1 is the ID that site 10 holds, so that site reads "Hill paddocks".
        std::ofstream(forecasts, std::ios::binary) << "LOCATION,1,3,Hill paddocks\r\nSCENARIO_1,1,1,0,1,hill.csv\r\n";
        ASSERT_TRUE(Open(1));
    }
};

TEST_F(ForecastWiringTest, ASiteNamesItsWeatherLocation) {
    const std::pair<long, const char*> cases[] = {{10, "Hill paddocks"}, {11, "ID=9"}};
    for (const auto& [site, name] : cases) {
        ASSERT_TRUE(Seasons().Sites().FindRID(site, false));
        EXPECT_EQ(Seasons().Sites().LocationName(), name) << site;
        // As formulas and layouts read it.
        EXPECT_EQ(Seasons().Sites().GetFieldByNumber(987).ToText(), name) << site;
    }
}

// Without the window (no main window registered it), asking for it says so
// in the language file's words.
TEST_F(ForecastWiringTest, AWindowNotThereIsToldInTheLanguageFilesWords) {
    program.WriteFile("ENG.LNG", "header~\r\n36224~0~Pas de fenetre des previsions.\r\n");
    // The opener outlasts this test, so the old one is kept for the last line to restore.
    const auto opener = std::exchange(ForecastWindowOpener(), nullptr);
    const test::SaysCase cases[] = {
        {"shown plainly", [] { ForecastWindow().ShowModal(); }, "Pas de fenetre des previsions."},
        {"on a location", [] { ForecastWindow().EditLocation(3); }, "Pas de fenetre des previsions."},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::Only);
    ForecastWindowOpener() = opener;
}

}  // namespace
}  // namespace terva

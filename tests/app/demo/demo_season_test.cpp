// The demonstration season: its description's reader, and the set it makes.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

#include "base/dates/date_helpers.h"
#include "base/paths/file_paths.h"
#include "base/text/line_parsing.h"
#include "db/quillon.h"
#include "db/season_files.h"
#include "db/table_procedures.h"
#include "demo/demo_description.h"
#include "demo/demo_generator.h"
#include "demo/demo_site_pass.h"
#include "forecast/forecast.h"
#include "options/graph_options.h"
#include "readings/vcr_data.h"
#include "runtime/settings/settings.h"
#include "runtime/system/owner.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/sites.h"
#include "support/test_program.h"

namespace terva::demo {
namespace {

using test::ProgramTest;

// Binary mode keeps the file's line ends as they stand, so the reader under test meets the bytes a
// first start would. A file that can't be opened gives an empty string and no failure here, so it
// shows up in the tests that read the result.
std::string Shipped() {
    std::ifstream in(TERVA_DEMO_DESCRIPTION, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A small, valid description: line numbers of the cases below count from it.
const char* const kSmall =
    "SEASON~9~Small~S.MDB~2025-09-01~2025-12-31\n"  // 1
    "SERIAL~7\n"                                    // 2
    "CALIBRATION~1~0.01~-5\n"                       // 3
    "FARM~1~Farm\n"                                 // 4
    "CROP~1~Crop\n"                                 // 5
    "SITE~1~One   ' a comment\n"                    // 6
    "FARM~1\n"                                      // 7
    "CROP~1\n"                                      // 8
    "DEPTHS~10~20\n"                                // 9
    "HORIZONS~1~1\n"                                // 10
    "FULL~30~30\n"                                  // 11
    "REFILL~20~20\n"                                // 12
    "PWP~10~10\n";                                  // 13

TEST(DemoDescription, ReadsTheShippedSeason) {
    DemoDescription d;
    std::string error;
    // Fatal, since the checks below would otherwise judge a description that was not filled in.
    ASSERT_TRUE(ReadDemoDescription(Shipped(), d, error)) << error;
    EXPECT_EQ(d.databaseName, "2025DATA.MDB");
    EXPECT_EQ(d.sites.size(), 12u);
    EXPECT_EQ(d.farms.size(), 3u);
    EXPECT_EQ(d.groups.size(), 2u);
    // Each crop is a template with dates, zones and boxes to copy.
    for (const DemoCrop& c : d.crops) {
        EXPECT_FALSE(c.dates.empty()) << c.name;
        EXPECT_FALSE(c.copyBoxes.empty()) << c.name;
        // An irrigation to work out a depth and rates from.
        for (const char* field : {"Area", "WaterTime", "WaterVol"}) {
            // The numbers are a list of name and value pairs, so a field left out and a field
            // given as 0 both have to fail: the iterator is tested against end() before its value
            // is read.
            const auto it =
                std::find_if(c.numbers.begin(), c.numbers.end(), [&](const auto& n) { return n.first == field; });
            EXPECT_TRUE(it != c.numbers.end() && it->second > 0) << c.name << " " << field;
        }
    }
    // One drip site at least has to ship, with its days set. Without it the drip branch of the
    // plausibility test further down would pass without having run.
    EXPECT_TRUE(
        std::any_of(d.sites.begin(), d.sites.end(), [](const DemoSite& s) { return s.method == 2 && s.dripDays > 0; }));
    // The template new sites copy: a typical site of its own file.
    EXPECT_EQ(d.templateFile, "SAMPLE.MDB");
    // The template stands outside the season's own sites: it takes a crop that exists but farm 0,
    // and its Full list stays empty, because the reader refuses FULL under TEMPLATE.
    EXPECT_EQ(d.templateSite.number, 998);
    EXPECT_EQ(d.templateSite.farm, 0);
    EXPECT_GT(d.templateSite.crop, 0);
    EXPECT_FALSE(d.templateSite.depths.empty());
    EXPECT_TRUE(d.templateSite.full.empty());
}

// The small description has 13 lines, so the first added line is 14 and the fifth is 18. A field
// that may not stand under TEMPLATE is told at its own line, 18 here. A missing DEPTHS or an
// unknown crop shows when the site is taken as a whole, so it is told at the TEMPLATE line, 14.
TEST(DemoDescription, ATemplateSiteHasNoStoryAndNamesWhatItTakes) {
    struct Case {
        std::string lines;
        std::string expected;
    };
    // After the small description's site: line 14 on.
    const std::vector<Case> cases = {
        {"TEMPLATE~T.MDB~998~New\nCROP~1\nDEPTHS~10\nHORIZONS~1\nFULL~30\n", "line 18: a TEMPLATE site has no FULL"},
        {"TEMPLATE~T.MDB~998~New\nCROP~1\nDEPTHS~10\nHORIZONS~1\nRAIN~2025-10-01~5~4\n",
         "line 18: a TEMPLATE site has no RAIN"},
        {"TEMPLATE~T.MDB~998~New\nCROP~5\nDEPTHS~10\nHORIZONS~1\n", "line 14: the template site: no CROP 5"},
        {"TEMPLATE~T.MDB~998~New\nCROP~1\n", "line 14: the template site: no DEPTHS"},
        {"TEMPLATE~../T.MDB~998~New\n", "line 14: the template file is a plain file name: \"../T.MDB\""},
        {"TEMPLATE~T.MDB~998~New\nCROP~1\nDEPTHS~10\nHORIZONS~1\nTEMPLATE~U.MDB~997~Other\n",
         "line 18: one TEMPLATE only"},
    };
    for (const auto& c : cases) {
        DemoDescription d;
        std::string error;
        EXPECT_FALSE(ReadDemoDescription(std::string(kSmall) + c.lines, d, error)) << c.lines;
        EXPECT_EQ(error, c.expected) << c.lines;
    }
    DemoDescription d;
    std::string error;
    // A SITE line after the template closes it. The FULL, REFILL and PWP that follow belong to
    // site 2 and raise no error, though the same FULL one line earlier would be refused. The
    // template keeps its two depths and site 2 its one Full value.
    ASSERT_TRUE(ReadDemoDescription(std::string(kSmall) + "TEMPLATE~T.MDB~998~New\nCROP~1\nDEPTHS~10~30\nHORIZONS~1~1\n"
                                                          "SITE~2~Two\nFARM~1\nCROP~1\nDEPTHS~10\nHORIZONS~1\nFULL~30\n"
                                                          "REFILL~20\nPWP~10\n",
                                    d, error))
        << error;
    EXPECT_EQ(d.templateSite.depths.size(), 2u);
    ASSERT_EQ(d.sites.size(), 2u);
    EXPECT_EQ(d.sites[1].full.size(), 1u);
}

TEST(DemoDescription, BadInputNamesItsLine) {
    struct Case {
        std::string extra;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"COLOUR~red\n", "line 14: unknown field \"COLOUR\""},
        {"DEPTHS~1~2~3~4~5~6~7~8~9~10~11~12~13~14~15~16~17\n", "line 14: more than 16 depths (17)"},
        {"RAIN~2026-01-05~10~8\n", "line 14: RAIN 2026-01-05 is outside the season"},
        {"SEASONEND~2026-02-01\n", "line 14: SEASONEND is outside the season"},
        {"IRRIGATION~2025-02-30~10~8\n", "line 14: date is not a date (yyyy-mm-dd): \"2025-02-30\""},
        {"RAIN~2025-10-01~5~8\n", "line 14: effective must be 0 to the delivered amount"},
        {"FULL~30\n", "line 14: FULL needs one value per depth (2), not 1"},
        {"FARM~1e20\n", "line 14: farm is not a whole number: \"1e20\""},
        // What only the whole text shows is told at the line of its site.
        {"SITE~2~Two\nFARM~4\n", "line 14: site 2: no FARM 4"},
        {"PWP~25~10\n", "line 6: site 1: PWP < REFILL < FULL fails at depth 1"},
    };
    for (const auto& c : cases) {
        DemoDescription d;
        std::string error;
        EXPECT_FALSE(ReadDemoDescription(std::string(kSmall) + c.extra, d, error)) << c.extra;
        EXPECT_EQ(error, c.expected) << c.extra;
    }
    DemoDescription d;
    std::string error;
    // The small text has to pass by itself. Otherwise the failures above could come from it and
    // not from the lines added to it.
    EXPECT_TRUE(ReadDemoDescription(kSmall, d, error)) << error;
    // Text put in front moves the count: the bad field is on the second line of the whole text,
    // and that line is named whatever follows it.
    EXPECT_FALSE(ReadDemoDescription(std::string("FARM~1~x\nWHAT~1\n") + kSmall, d, error));
    EXPECT_EQ(error, "line 2: unknown field \"WHAT\"");
    // A crop's template fields follow its CROP line and name real boxes.
    const std::vector<Case> crops = {
        {"CROPFIELD~7~PDate~2025-10-01\n", "line 1: CROPFIELD for crop 7 before its CROP line"},
        {"CROP~7~Figs\nCROPFIELD~7~COPY~41\n", "line 2: no copy box 41 in COPY"},
        {"CROP~7~Figs\nCROPFIELD~7~COPYDEPTHS~17\n", "line 2: no copy box 17 in COPYDEPTHS"},
        {"CROP~7~Figs\nCROPFIELD~7~Zones~0-60\n", "line 2: CROPFIELD Zones takes three root zones"},
        {"CROP~7~Figs\nCROPFIELD~7~Colour~red\n", "line 2: unknown crop field \"Colour\""},
        {"CROP~7~Figs\nCROPFIELD~7~PDate~2025-02-30\n", "line 2: PDate is not a date (yyyy-mm-dd): \"2025-02-30\""},
        {"CROP~7~Figs\nCROPFIELD~7~WaterVol~lots\n", "line 2: WaterVol is not a number: \"lots\""},
        {"CROP~7~Figs\nCROPFIELD~7~Area~-2\n", "line 2: CROPFIELD Area must be a number from 0"},
        {"CROP~7~Figs\nCROPFIELD~7~WaterTime~inf\n", "line 2: CROPFIELD WaterTime must be a number from 0"},
        {"CROP~7~Figs\nCROPFIELD~7~Area~1~2\n", "line 2: CROPFIELD Area takes one value"},
    };
    for (const auto& c : crops) {
        EXPECT_FALSE(ReadDemoDescription(c.extra + kSmall, d, error)) << c.extra;
        EXPECT_EQ(error, c.expected) << c.extra;
    }
    // Places and the forecast set-up, given after the season.
    std::string season(kSmall);
    season.insert(season.find('\n') + 1, "OWNER~Office~-39.6~176.8\n");
    const std::vector<Case> places = {
        {"COORDINATES~-91~176\n", "line 15: latitude is -90 to 90 degrees: \"-91\""},
        {"COORDINATES~-39~181\n", "line 15: longitude is -180 to 180 degrees: \"181\""},
        {"COORDINATES~0~0\n", "line 15: a place at 0, 0 reads as no place"},
        {"COORDINATES~north~176\n", "line 15: latitude is not a number: \"north\""},
    };
    for (const auto& c : places) {
        EXPECT_FALSE(ReadDemoDescription(season + c.extra, d, error)) << c.extra;
        EXPECT_EQ(error, c.expected) << c.extra;
    }
    const std::vector<Case> setUps = {
        {"FARM~2~Two~Grower~-39\n", "line 1: FARM takes a latitude with a longitude"},
        {"OWNER~~-39~176\n", "line 1: OWNER needs a name"},
        {"FORECAST~1~Here~-39~176~rain.csv\n", "line 1: FORECAST before SEASON"},
        {"FORECASTRAIN~2025-10-01~5\n", "line 1: FORECASTRAIN before FORECAST"},
    };
    for (const auto& c : setUps) {
        EXPECT_FALSE(ReadDemoDescription(c.extra + kSmall, d, error)) << c.extra;
        EXPECT_EQ(error, c.expected) << c.extra;
    }
    // The set-up lines stand between the season and the first site.
    const auto withForecast = [](const std::string& lines) {
        std::string text(kSmall);
        text.insert(text.find('\n') + 1, "FORECAST~1~Here~-39~176~rain.csv\n" + lines);
        return text;
    };
    const std::vector<Case> forecasts = {
        {"FORECAST~2~There~-39~176~rain2.csv\n", "line 3: one FORECAST location only"},
        {"FORECASTRAIN~2026-01-05~5\n", "line 3: FORECASTRAIN 2026-01-05 is outside the season"},
        {"FORECASTRAIN~2025-10-05~5\nFORECASTRAIN~2025-10-05~5\n", "line 4: FORECASTRAIN dates go forward"},
        {"FORECASTRAIN~2025-10-05~-1\n", "line 3: rain is 0 to 1000 mm"},
    };
    for (const auto& c : forecasts) {
        EXPECT_FALSE(ReadDemoDescription(withForecast(c.extra), d, error)) << c.extra;
        EXPECT_EQ(error, c.expected) << c.extra;
    }
    // The name must not lead out of the program's folder or into another one, hold a comma or
    // start with a dot. Just the reason is looked for in the message, so its line number and
    // quoted name are left open.
    for (const char* file : {"../rain.csv", "a,b.csv", "sub/rain.csv", ".hidden"}) {
        std::string text(kSmall);
        text.insert(text.find('\n') + 1, std::string("FORECAST~1~Here~-39~176~") + file + "\n");
        EXPECT_FALSE(ReadDemoDescription(text, d, error)) << file;
        EXPECT_NE(error.find("the forecast file is a plain file name"), std::string::npos) << error;
    }
    // COORDINATES at the very end belongs to site 1, which is still open there, while OWNER and
    // FORECASTRAIN stand before the first site. The three together show that the forms refused
    // above are accepted once in their right places.
    ASSERT_TRUE(ReadDemoDescription(
        withForecast("OWNER~Office~-39.6~176.8\nFORECASTRAIN~2025-10-05~5\n") + "COORDINATES~-39.5~176.5\n", d, error))
        << error;
    EXPECT_EQ(d.owner.name, "Office");
    // The same description object has been through many refused reads by now, some with
    // FORECASTRAIN lines in them. One entry here also means that nothing of those reads was left
    // behind.
    EXPECT_EQ(d.forecast.rain.size(), 1u);
    EXPECT_DOUBLE_EQ(d.sites[0].place.longitude, 176.5);

    // With the day the season stands at, what comes after it is refused.
    std::string standing(kSmall);
    standing.insert(standing.find('\n') + 1, "STORYEND~2025-11-30\n");
    EXPECT_TRUE(ReadDemoDescription(standing, d, error)) << error;
    EXPECT_EQ(d.storyEnd, d.seasonEnd - 31);
    EXPECT_FALSE(ReadDemoDescription(standing + "RAIN~2025-12-05~10~8\n", d, error));
    EXPECT_EQ(error, "line 15: RAIN 2025-12-05 is after the story end");
    EXPECT_FALSE(ReadDemoDescription(standing + "SEASONSTART~2025-12-01\n", d, error));
    EXPECT_EQ(error, "line 7: site 1: its season starts after the story end");
}

// The set as the first start makes it: with the program's update pass and
// predictions run over every site.
class DemoSet : public ProgramTest {
protected:
    // Makes the whole set in the test program's home with the real update pass, so every test of
    // this fixture starts from a finished first start. The reason for a failed pass goes to the
    // trace and not to the error text, so the trace lines are added as failures before the
    // assertion ends the test.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ReadDemoDescription(Shipped(), description, error)) << error;
        const bool made = GenerateDemo(description, ProgramSitePass(), result, error);
        for (const auto& line : program.Trace().lines) {
            if (!made) ADD_FAILURE() << line;
        }
        ASSERT_TRUE(made) << error;
        season = program.Home() + description.databaseName;
        all = program.Home() + kAllSeasonsFile;
    }

    // The register and its sites read afresh from the files, as a start
    // opens them.
    bool OpenRegisterAfresh() {
        // The order matters. Closing first makes the reads below go to the files and not to
        // databases still open from the making; the seasons are loaded before their sites; the
        // register is bound last, and stays unbound when either load fails.
        CloseAllDatabases();
        Seasons().SetDatabaseName(AppFullPath(kAllSeasonsFile));
        if (!Seasons().RefreshSeasons() || !Seasons().RefreshSites()) return false;
        BindProgramSeasonRegister();
        return true;
    }

    // Filled by SetUp. The description is what was asked for and the result what the generator
    // says it made, site by site; the tests hold both against the files. The two paths are the
    // season's database, with SITES, SCHEDULE and a table per site, and the register, with YEARS
    // and FARMS.
    DemoDescription description;
    DemoResult result;
    std::string season;
    std::string all;
};

// The forecast, GPS and allocation windows have the season's own to show.
TEST_F(DemoSet, HoldsAForecastPlacesAndTheReportsPeriods) {
    ASSERT_EQ(Forecast().LocationCount(), 1);
    ASSERT_TRUE(Forecast().Initialise(description.forecast.id, 0, description.storyEnd, 30, 0, "test"));
    EXPECT_GT(NumberOrZero(Forecast().TotalAmountByID(description.forecast.id, 0, 0)), 0);
    EXPECT_EQ(DCount(season, "SITE", "SITES", "LocationID=" + std::to_string(description.forecast.id)), 12);
    // Asks for more than a place being there: latitude south and longitude east for all twelve
    // sites. A site with its place left out, or with the two values changed over, would lower the
    // count.
    EXPECT_EQ(DCount(season, "SITE", "SITES", "LATITUDE < 0 AND LONGITUDE > 0"), 12);
    EXPECT_EQ(DCount(all, "ID", "FARMS", "FLatitude < 0 AND FLongitude > 0"), 3);
    EXPECT_EQ(Owner(1), description.owner.name);
    EXPECT_EQ(GetLocalSetting("GPS", "BaseLatitude", Variant("")).ToText(), "-39.6412");
    for (const char* key : {"FromDate0", "ToDate0", "FromDate1", "ToDate1"}) {
        // The periods are kept as text in the settings, so they are turned back into day numbers
        // before being held against the season's two ends.
        const double day = DateTimeValue(GetLocalSetting("Allocation", key, Variant("")));
        EXPECT_GE(day, description.seasonStart) << key;
        EXPECT_LE(day, description.seasonEnd) << key;
    }
}

// The template file holds one site with an empty readings table, no
// readings, no Full or Refill, so a new site or a season copied from it
// starts clean.
TEST_F(DemoSet, HoldsTheTemplateSiteNewSitesCopy) {
    const std::string sample = program.Home() + "SAMPLE.MDB";
    ASSERT_TRUE(std::filesystem::exists(sample));
    // The plain count and the same count with conditions go together: one row in all and one row
    // that fits means that no other site came along.
    EXPECT_EQ(DCount(sample, "SITE", "SITES"), 1);
    EXPECT_EQ(DCount(sample, "SITE", "SITES", "SITE=998 AND [FROM]='SITE998' AND FARM=0 AND CropNum=1"), 1);
    EXPECT_EQ(DCount(sample, "SITE", "SITES", "FULL IS NULL AND REFILL IS NULL AND CRNTAMT IS NULL"), 1);
    EXPECT_EQ(DLookUp(sample, "DEPTHS", "SITES", "SITE=998").ToText(), "10~20~30~40~60~80~100");
    // No season of its own: no dates, and a time graph of the days up to today.
    EXPECT_EQ(DLookUp(sample, "TGRAPH", "SITES", "SITE=998").ToText(), "Soil water~400~0~TODAY-100~TODAY+10~DATE");
    EXPECT_EQ(DCount(sample, "SITE", "SITES", "SEASONSTART IS NULL AND SEASONEND IS NULL AND PDATE IS NULL"), 1);
    EXPECT_TRUE(TableExistInFile("SITE998", sample));
    // Types above 0 are readings and gains, -5 is Refill and -6 is Full, and none of them may be
    // there. The wilting point row, type -7, is not counted, so the template is free to hold one.
    EXPECT_EQ(DCount(sample, "ID", "SITE998", "TYPE > 0 OR TYPE = -5 OR TYPE = -6"), 0);
    EXPECT_TRUE(CheckVQDataBase(sample, 3, 1));
}

TEST_F(DemoSet, OpensAsARegisterOfOneSeasonTwelveSitesThreeGrowers) {
    for (const char* file : {"ALLSEAS.MDB", "2025DATA.MDB", "CROPS.MDB", "VQLOCAL.MDB"}) {
        EXPECT_TRUE(std::filesystem::exists(program.Home() + file)) << file;
    }
    // Drops what was shown while the set was made, so the checks for no messages speak of opening
    // it alone.
    program.Messages().shown.clear();
    Seasons().SetDatabaseName(kAllSeasonsFile);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    EXPECT_EQ(Seasons().Count(), 1);
    EXPECT_TRUE(CheckVQDataBase(season, 3, 1));
    // The text after the macro is evaluated when the check fails, and then the list has a first
    // message. With an empty list front() is not reached.
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;

    EXPECT_EQ(DLookUp(all, "CURRENTSITE", "YEARS", "ID=1").ToText(), "1");
    EXPECT_EQ(DLookUp(all, "DATABASENAME", "YEARS", "ID=1").ToText(), "2025DATA.MDB");
    EXPECT_EQ(DCount(all, "ID", "FARMS"), 3);
    EXPECT_EQ(DCount(program.Home() + "CROPS.MDB", "CropID", "CROPS"), 4);
    EXPECT_EQ(DCount(program.Home() + "VQLOCAL.MDB", "Serial", "CALIBRATIONS"), 3);
    EXPECT_EQ(DCount(program.Home() + "VQLOCAL.MDB", "GID", "GROUPITEMS"), 9);
    // Each site's schedule: one season row, and a row per predicted gain.
    EXPECT_EQ(DCount(season, "SiteID", "SCHEDULE"), 12);
    EXPECT_EQ(DCount(season, "SiteID", "SCHEDULE", "SeasonID=1"), 12);
    // Twelve sites with two gains each make 24, but this is a sum over the season: one site with
    // many rows could make up for another with none. The predictions of each site are checked in
    // the plausibility test.
    EXPECT_GE(DCount(season, "SiteID", "SCHDETAIL"), 24);
    // The user's next Season run saves the details as the set was made.
    EXPECT_EQ(GetSharedSetting("Update", "WholeSeasonScheduling1", Variant(std::string("0"))), "1");
    EXPECT_EQ(DCount(season, "SITE", "SITES", "PPIDATE IS NULL"), 0);

    ASSERT_TRUE(Seasons().RefreshSites());
    EXPECT_EQ(Seasons().Sites().Count(), 12);
    std::set<std::string> growers;
    // Counted by walking the sites, beside what Count() says, so a walk that stops early or goes
    // round too often is found.
    int loaded = 0;
    // Each site's readings rows are read in the plausibility test below.
    for (bool more = Seasons().Sites().MoveFirst(); more && !Seasons().Sites().Eof();
         more = Seasons().Sites().MoveNext()) {
        growers.insert(Seasons().Sites().GetFieldS("FARM"));
        ++loaded;
    }
    EXPECT_EQ(loaded, 12);
    EXPECT_EQ(growers.size(), 3u);
    // Each site's time graph plots its root zones, not every readings row.
    EXPECT_EQ(DCount(season, "SITE", "SITES", "Rows='RZ1~RZ2~RZ3'"), 12);
    // The walk above went past the last site. The graph options are set without naming a site, so
    // site 1 is made the current one first.
    ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
    GOptions().SetGraphOptions();
    EXPECT_EQ(GOptions().PlotWhichRows(), 1);
    GOptions().SetSelectedRows();
    EXPECT_TRUE(GOptions().IsSelectedRow("RZ1"));
    EXPECT_FALSE(GOptions().IsSelectedRow("DATE"));
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

// One row per site: what a consultant looking at the season would check.
TEST_F(DemoSet, EverySiteTellsAPlausibleStory) {
    ASSERT_EQ(result.sites.size(), 12u);
    for (const auto& summary : result.sites) {
        const std::string table = "SITE" + std::to_string(summary.site);
        SCOPED_TRACE(table);
        // A site's table keeps its limits as rows of negative type beside the readings: -6 Full,
        // -7 wilting point, -5 Refill. All three are read for the first root zone, so they compare
        // directly with the RZ1 of the readings.
        const double full = DLookUp(season, "RZ1", table, "TYPE=-6").Number();
        const double pwp = DLookUp(season, "RZ1", table, "TYPE=-7").Number();
        const double refill = DLookUp(season, "RZ1", table, "TYPE=-5").Number();
        ASSERT_LT(pwp, refill);
        ASSERT_LT(refill, full);

        long count = 0;
        RecordsetPtr rs;
        // The values are read by position below: 0 type, 1 date, 2 to 4 for R1 to R3, 5 serial, 6
        // RZ1. A column added in the middle of the list would shift them. The date order is what
        // makes the gap between readings meaningful.
        ASSERT_TRUE(OpenRecordset(
            season, "SELECT TYPE, DATE, R1, R2, R3, SN, RZ1 FROM " + table + " WHERE TYPE > 0 ORDER BY DATE", 2, count,
            rs));
        std::map<int, int> types;
        double lastReading = 0;
        for (; !rs->Eof(); rs->MoveNext()) {
            const int type = static_cast<int>(rs->Value(0).Number());
            const double date = rs->Value(1).Number();
            ++types[type];
            if (type == 1) {
                const double rz1 = rs->Value(6).Number();
                EXPECT_GE(rz1, pwp);
                EXPECT_LE(rz1, full + 10);
                EXPECT_EQ(rs->Value(5).Number(), description.serial);
                // Probe counts, not soil water.
                EXPECT_GT(rs->Value(2).Number(), 1000);
                // Zero stands for no reading yet, so the first one has no gap to check. After it,
                // a reading on day 100 needs the next one from day 106 to day 109; gains between
                // them leave the last reading's date alone.
                if (lastReading > 0) {
                    EXPECT_GE(date - lastReading, 6);
                    EXPECT_LE(date - lastReading, 9);
                }
                lastReading = date;
            } else {
                // Rows of type 2 and 3 are gains and use the same columns for amounts, not counts:
                // R1 has to be above 0 and no more than R3.
                EXPECT_TRUE(type == 2 || type == 3) << type;
                EXPECT_GT(rs->Value(2).Number(), 0);
                EXPECT_LE(rs->Value(2).Number(), rs->Value(4).Number());
            }
        }
        rs->Close();
        // A type that did not turn up reads as 0 from the map, so a site without gains fails here
        // like one with too few.
        EXPECT_GE(types[2], 3);
        EXPECT_GE(types[3], 1);
        EXPECT_EQ(types[1], summary.readings);

        // The program's summary of the site: its latest probe reading.
        const std::string where = "SITE=" + std::to_string(summary.site);
        EXPECT_EQ(DLookUp(season, "LPRBDATE", "SITES", where).Number(), lastReading);
        EXPECT_NEAR(DLookUp(season, "LPRBAMT", "SITES", where).Number(),
                    DLookUp(season, "RZ1", table, "TYPE=1 AND DATE=" + std::to_string(lastReading)).Number(), 1e-9);
        EXPECT_NEAR(DLookUp(season, "FULL", "SITES", where).Number(), full, 0.05);
        EXPECT_NEAR(DLookUp(season, "REFILL", "SITES", where).Number(), refill, 0.05);
    }

    // The program, loading each site afresh from the files and updating its
    // whole season, predicts from the last reading on: prediction 3 OK and an irrigation before the
    // season end; drip sites a drip period after another, with water.
    ASSERT_TRUE(OpenRegisterAfresh());
    CVCRData store;
    for (const auto& site : description.sites) {
        SCOPED_TRACE("site " + std::to_string(site.number));
        // One store serves all sites, and this load replaces what the site before left in it.
        // Everything down to the prediction works on this loaded state, so the order of load,
        // compare, update and predict has to stay.
        ASSERT_TRUE(store.FindYSAndLoadReadings(kDemoSeasonID, site.number));
        // The current amount the predictions start from is the last record's.
        const std::string where = "SITE=" + std::to_string(site.number);
        // Record columns count from 1, so the count is also the number of the latest one. It may
        // be a gain and not a probe reading, which is why the current date is checked apart from
        // the latest reading's date above.
        const long last = store.RecordCount();
        EXPECT_EQ(DLookUp(season, "CRNTDATE", "SITES", where).Number(), store.ValueV(store.DateRow(), last).Number());
        EXPECT_NEAR(DLookUp(season, "CRNTAMT", "SITES", where).Number(), store.ValueV(store.RZ1Row(), last).Number(),
                    1e-6);
        // Every reading's root zone is what the program makes of its counts
        // with the site's own calibrations.
        std::map<long, double> stored;
        // Taken before the update, which works the root zones out again in place. Gain columns are
        // left out, as they have no counts to calibrate.
        for (long c = 1; c <= store.RecordCount(); ++c) {
            if (store.ColType(c) == 1) stored[c] = store.ValueV(store.RZ1Row(), c).Number();
        }
        ASSERT_TRUE(store.Update(true));
        // Keeps the comparison below from passing on an empty or nearly empty list.
        ASSERT_GT(stored.size(), 15u);
        for (const auto& [c, rz1] : stored)
            EXPECT_NEAR(store.ValueV(store.RZ1Row(), c).Number(), rz1, 0.06) << "column " << c;
        // Full and Refill hold soil water, never calibrated: recomputed they stay.
        EXPECT_NEAR(store.ValueV(store.RZ1Row(), -2).Number(), DLookUp(season, "FULL", "SITES", where).Number(), 0.06);
        EXPECT_NEAR(store.ValueV(store.RZ1Row(), -1).Number(), DLookUp(season, "REFILL", "SITES", where).Number(),
                    0.06);
        DemoPrediction p;
        EXPECT_TRUE(PredictSite(store, p)) << p.message;
        EXPECT_EQ(p.drip, site.method == 2);
        EXPECT_TRUE(p.ok) << p.message;
        if (p.drip) {
            // A period of the site's drip days after another to the season
            // end, and water in them.
            EXPECT_EQ(p.dripDays, site.dripDays);
            // With 100 days left and a drip period of 7 days, 100 / 7 cuts down to 14, so 13 to 15
            // gains pass. The one either way allows for where the first and last periods fall.
            const int periods = static_cast<int>((p.seasonEnd - p.currentDate) / p.dripDays);
            EXPECT_GE(p.dripGains, periods - 1);
            EXPECT_LE(p.dripGains, periods + 1);
            EXPECT_GT(p.dripGainsWithWater, 0);
            EXPECT_LT(p.firstIrrigation, site.seasonEnd);
            // The checks below are for a refill from Refill to Full, which a drip site's small
            // regular gains don't make.
            continue;
        }
        EXPECT_EQ(p.seasonEnd, site.seasonEnd);
        EXPECT_GE(p.firstIrrigation, p.currentDate);
        EXPECT_LT(p.firstIrrigation, site.seasonEnd);
        // A refill from below Refill towards Full.
        const double full = DLookUp(season, "FULL", "SITES", where).Number();
        const double refill = DLookUp(season, "REFILL", "SITES", where).Number();
        // With Full at 300 and Refill at 240 the gap is 60, so the first irrigation has to bring
        // more than 30 and at most 80. The 20 on top leaves room for soil that has dried below
        // Refill by the day it is watered.
        EXPECT_GT(p.firstAmount, (full - refill) / 2);
        EXPECT_LE(p.firstAmount, full - refill + 20);
    }
    // A step can write an error to the trace and still return true, so the trace is searched as
    // well as the results.
    for (const auto& line : program.Trace().lines) EXPECT_EQ(line.find("Error="), std::string::npos) << line;
}

TEST_F(DemoSet, TheSamePassRunsOverEverySiteAndItsFailureStops) {
    // The update pass and the predictions are handed in here.
    std::vector<long> visited;
    DemoResult second;
    std::string error;
    // Takes away the files SetUp made, so the second set is made from nothing and its figures can
    // be held against the first.
    for (const auto& f : DemoFiles(description)) std::filesystem::remove(f);
    CloseAllDatabases();
    ASSERT_TRUE(GenerateDemo(
        description,
        [&](long site) {
            visited.push_back(site);
            return true;
        },
        second, error))
        << error;
    EXPECT_EQ(visited.size(), 12u);
    EXPECT_EQ(second.sites.size(), result.sites.size());
    for (std::size_t i = 0; i < second.sites.size(); ++i) {
        // A fixed seed: the same reading days and gains every time.
        EXPECT_EQ(second.sites[i].readings, result.sites[i].readings);
        EXPECT_EQ(second.sites[i].refills, result.sites[i].refills);
    }
    for (const auto& f : DemoFiles(description)) std::filesystem::remove(f);
    // A pass that fails at once has to end the making at the first site, and the error has to name
    // that site.
    EXPECT_FALSE(GenerateDemo(
        description, [](long) { return false; }, second, error));
    EXPECT_EQ(error, "the pass over site 1 failed");
}

}  // namespace
}  // namespace terva::demo

namespace terva::demo {
namespace {

// The set holds what the program computes: a second pass of its own update
// finds nothing to move.
TEST_F(DemoSet, ASecondUpdatePassMovesNoSummaryField) {
    std::map<long, DemoSiteFields> first;
    for (const auto& s : description.sites) ASSERT_TRUE(ReadSiteFields(season, s.number, first[s.number])) << s.number;

    const DemoSitePass again = ProgramSitePass();
    // Leaves just the second pass in the trace, both for the lines added when a site fails and for
    // the search for errors at the end.
    program.Trace().lines.clear();
    for (const auto& s : description.sites) {
        const bool passed = again(s.number);
        for (const auto& line : program.Trace().lines) {
            if (!passed) ADD_FAILURE() << line;
        }
        ASSERT_TRUE(passed) << s.number;
    }
    // Makes the second reading of the fields come from the files, so a value changed in memory but
    // not saved would not count as settled.
    CloseAllDatabases();
    for (const auto& s : description.sites) {
        SCOPED_TRACE("site " + std::to_string(s.number));
        DemoSiteFields second;
        ASSERT_TRUE(ReadSiteFields(season, s.number, second));
        const DemoSiteFields& before = first[s.number];
        // Guards the comparisons below: fields left at zero in both readings would agree without
        // saying anything.
        EXPECT_GT(before.full, before.refill);
        EXPECT_GT(before.currentDate, 0);
        EXPECT_NEAR(second.currentAmount, before.currentAmount, 0.1);
        EXPECT_NEAR(second.probeDWU, before.probeDWU, 0.1);
        EXPECT_NEAR(second.full, before.full, 0.1);
        EXPECT_NEAR(second.refill, before.refill, 0.1);
        EXPECT_EQ(second.currentDate, before.currentDate);
    }
    for (const auto& line : program.Trace().lines) EXPECT_EQ(line.find("Error="), std::string::npos) << line;
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

// Every stored cell of the site's readings: fixed records and reading columns.
std::vector<Variant> StoredCells(CVCRData& store) {
    // Goes row by row, and within a row from column -2 up to the last record, which makes the
    // record count plus 3 cells a row. The test below turns an index back into a cell by that
    // width, so the order and the bounds must change together.
    std::vector<Variant> cells;
    for (int r = 1; r <= store.FieldCount(); ++r)
        for (long c = -2; c <= store.RecordCount(); ++c) cells.push_back(store.Cell(r, c));
    return cells;
}

bool SameCell(const Variant& a, const Variant& b) {
    // Numbers are compared by value, whatever kind holds them, and exactly, with no tolerance.
    // Anything else must agree in kind as well as in text, so a null and an empty text are told
    // apart even if both print as nothing.
    if (a.IsNumber() && b.IsNumber()) return a.Number() == b.Number();
    return a.kind() == b.kind() && a.ToText() == b.ToText();
}

// The set is stored as a whole-season update leaves it: a user's first post,
// which runs one, changes no earlier row, and neither does any update after.
TEST_F(DemoSet, AWholeSeasonUpdateChangesNoStoredCell) {
    ASSERT_TRUE(OpenRegisterAfresh());
    CVCRData store;
    for (const auto& site : description.sites) {
        SCOPED_TRACE("site " + std::to_string(site.number));
        ASSERT_TRUE(store.FindYSAndLoadReadings(kDemoSeasonID, site.number));
        const std::vector<Variant> stored = StoredCells(store);
        // All ten updates run on the same store without a reload, so a small drift can add up. The
        // cells are compared after the first, the second and the tenth.
        for (int pass = 1; pass <= 10; ++pass) {
            ASSERT_TRUE(store.Update(true));
            if (pass != 1 && pass != 2 && pass != 10) continue;
            const std::vector<Variant> now = StoredCells(store);
            ASSERT_EQ(now.size(), stored.size());
            int changed = 0;
            for (std::size_t i = 0; i < now.size(); ++i) {
                // The counter goes up for each changed cell, but just the first three are written
                // out. With 20 records a row has 23 cells, so index 50 is row 50 / 23 + 1 = 3 and
                // column 50 % 23 - 2 = 2.
                if (!SameCell(now[i], stored[i]) && ++changed <= 3)
                    ADD_FAILURE() << "pass " << pass << ": row " << i / (store.RecordCount() + 3) + 1 << " column "
                                  << static_cast<long>(i % (store.RecordCount() + 3)) - 2 << ": " << stored[i].ToText()
                                  << " became " << now[i].ToText();
            }
            EXPECT_EQ(changed, 0) << "pass " << pass;
        }
        // No story gain takes the soil above Full: the update cut none.
        for (long c = 1; c <= store.RecordCount(); ++c) {
            // Runs after the ten updates. The gain recorded for a rain or irrigation and the
            // effective amount must be equal to the last digit, so even a slight cut at Full would
            // show.
            if (store.ColType(c) != 2 && store.ColType(c) != 3) continue;
            EXPECT_EQ(store.RecordedGain(c), store.ValueD(store.EffectiveRow(), static_cast<int>(c))) << "column " << c;
        }
    }
    for (const auto& line : program.Trace().lines) EXPECT_EQ(line.find("Error="), std::string::npos) << line;
}

// The batches reports build over the set: the conditions a user types
// select what they did, on the season's own and its linked tables.
TEST_F(DemoSet, ItsBatchesSelectTheSitesTheirConditionsName) {
    Seasons().SetDatabaseName(kAllSeasonsFile);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    struct Case {
        std::int16_t whichSites;
        long id;
        const char* condition;
        std::vector<long> sites;
    };
    // The selection and the typed condition both have to hold: SITE > 2 alone would give 3 to 12,
    // and the selection with it leaves 3 and 4. In the third case the OR brings in site 11, whose
    // name is Pears once "Hillside " is taken off.
    const Case cases[] = {
        {0, 0, "", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
        {0, 0, "FARMS.FarmName Like 'Stony*'", {5, 6, 7, 8}},
        {0, 0, "[SITE] IN (4, 8, 12) OR REPLACE(SITES.NAME, 'Hillside ', '') = 'Pears'", {4, 8, 11, 12}},
        {4, 1, "SITES.SITE > 2", {3, 4}},
        {3, 4, "", {4, 8, 12}},  // group 4, "Drip sites"
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        // The condition is handed over before the batch is created, as the create call does not
        // take it. Each turn sets it anew, even to an empty text, and ends its batch before the
        // next one starts.
        Seasons().BigLoopWhere(c.condition);
        ASSERT_TRUE(Seasons().BigLoopCreate(0, c.whichSites, c.id, false));
        std::vector<long> sites;
        for (const auto& item : Seasons().Batch().items) sites.push_back(item.siteID);
        // The expected lists are in rising order. Sorting leaves the order of the batch out of the
        // test, which is about which sites are selected.
        std::sort(sites.begin(), sites.end());
        EXPECT_EQ(sites, c.sites);
        Seasons().BigLoopEnd();
    }
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
}

}  // namespace
}  // namespace terva::demo

namespace terva::demo {
namespace {

// A site whose predictions would show nothing worth seeing stops the making,
// with the reason in the trace.
class DemoPredictions : public ProgramTest {};

TEST_F(DemoPredictions, ASiteWithoutAUsefulPredictionStopsTheMaking) {
    struct Case {
        std::string lines;
        std::string traced;  // empty: made
    };
    // Twelve equal values, so the soil dries at a steady rate whatever the time of year. The
    // second case puts zeros in their place: nothing is used and no irrigation comes due.
    const std::string use = "USE~5~5~5~5~5~5~5~5~5~5~5~5\n";
    const std::vector<Case> cases = {
        {use + "UPPER~FULL\nLOWER~REFILL\n", ""},
        {"USE~0~0~0~0~0~0~0~0~0~0~0~0\nUPPER~FULL\nLOWER~REFILL\n",
         "demo: site 1: no irrigation predicted before the season end"},
        {use + "UPPER~0\nLOWER~0\n", "demo: site 1: the first predicted irrigation brings no water"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lines);
        std::string text(kSmall);
        text.insert(text.find('\n') + 1, "STORYEND~2025-11-15\n");
        DemoDescription d;
        std::string error;
        // All three texts have to read without error. That places the failures below in the pass
        // over the site and not in the reader.
        ASSERT_TRUE(ReadDemoDescription(text + c.lines, d, error)) << error;
        // Clears what the case before made. For the first case there may be nothing to remove,
        // which is no error: remove() just returns false.
        for (const auto& f : DemoFiles(d)) std::filesystem::remove(f);
        program.Trace().lines.clear();
        DemoResult result;
        const bool made = GenerateDemo(d, ProgramSitePass(), result, error);
        EXPECT_EQ(made, c.traced.empty()) << error;
        if (!made) {
            EXPECT_EQ(error, "the pass over site 1 failed");
            // The generator's error says which site failed and the trace says why, so both are
            // checked. The trace line must match in full, not in part.
            EXPECT_NE(std::find(program.Trace().lines.begin(), program.Trace().lines.end(), c.traced),
                      program.Trace().lines.end());
        }
    }
}

}  // namespace
}  // namespace terva::demo

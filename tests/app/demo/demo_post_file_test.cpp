// What the first start's set holds beyond its files: a post file of the next
// round of readings, which posts as it stands, and scheduling's global
// season dates set to the season's own.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <sstream>

#include "base/vb/vb_date.h"
#include "base/vb/vb_number.h"
#include "db/quillon.h"
#include "demo/demo_description.h"
#include "demo/demo_generator.h"
#include "demo/demo_install.h"
#include "demo/demo_post_file.h"
#include "intake/posting/posting_options.h"
#include "intake/posting/posting_run.h"
#include "intake/scripted_posting_ui.h"
#include "readings/update_settings.h"
#include "runtime/settings/settings.h"
#include "seasons/season_register_source.h"
#include "seasons/seasons.h"
#include "seasons/sites/site_source.h"
#include "support/month_names.h"
#include "support/test_program.h"

namespace terva::demo {
namespace {

namespace fs = std::filesystem;

class DemoPostFile : public test::ProgramTest {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(ReadDemoDescription(ShippedDemoDescription(), description, error)) << error;
        ASSERT_TRUE(StartingSetDue(true));
        ASSERT_TRUE(InstallDemoSeason());
        season = program.Home() + description.databaseName;
    }
    // The latest reading of a site: its date, RZ1 and depth values.
    struct Reading {
        double date = 0, rz1 = 0;
        std::vector<double> depths;
    };
    Reading Latest(const DemoSite& site) const {
        RecordsetPtr rs = OpenReadOnlyQuery(
            season, "SELECT * FROM [SITE" + std::to_string(site.number) + "] WHERE TYPE = 1 ORDER BY [DATE] DESC");
        Reading r;
        if (rs->Eof()) return r;
        r.date = rs->Value("DATE").Number();
        r.rz1 = rs->Value("RZ1").Number();
        for (std::size_t i = 1; i <= site.depths.size(); ++i)
            r.depths.push_back(rs->Value("R" + std::to_string(i)).Number());
        rs->Close();
        return r;
    }
    DemoDescription description;
    std::string season;
};

TEST_F(DemoPostFile, TheSeasonsDatesAreSchedulingsGlobalSeason) {
    EXPECT_EQ(GetSharedSetting("Update", "SeasonStartDate", Variant("")), "1 Sep 2025");
    EXPECT_EQ(GetSharedSetting("Update", "SeasonEndDate", Variant("")), "30 Apr 2026");
    EXPECT_DOUBLE_EQ(UpdateSettings().SeasonStartDate(), DateSerial(2025, 9, 1));
    EXPECT_DOUBLE_EQ(UpdateSettings().SeasonEndDate(), DateSerial(2026, 4, 30));
    // What the rest of the update settings were stays.
    EXPECT_EQ(GetSharedSetting("Update", "WholeSeasonScheduling1", Variant("0")), "1");
}

// A first start under French or German: the dates are stored in English
// words and the set is made, its post file named in English.
TEST_F(DemoPostFile, TheSeasonsDatesAreSavedUnderAnyLanguage) {
    for (const test::Language& l : test::Languages()) {
        SCOPED_TRACE(l.name);
        SetLocale(l.profile);
        std::string error;
        EXPECT_TRUE(WriteDemoSeasonDates(description, error)) << error;
        EXPECT_EQ(GetSharedSetting("Update", "SeasonStartDate", Variant("")), "1 Sep 2025");
        // A file name the program makes keeps English month names.
        EXPECT_EQ(DemoPostFilePath(description), NewPostFilesFolder() + "23FEB26.PST");
    }
}

TEST_F(DemoPostFile, APostFileOfTheNextRoundPostsIntoEverySite) {
    const std::string path = NewPostFilesFolder() + "23FEB26.PST";
    ASSERT_EQ(DemoPostFilePath(description), path);
    ASSERT_TRUE(fs::is_regular_file(path)) << path;
    std::istringstream lines(test::ReadFile(path));
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, " 03,31001,CNT,8800,0,7\r");
    int data = 0;
    for (int n = 1; std::getline(lines, line); ++n) {
        if (n <= 16) continue;  // the calibration lines
        ++data;
        const double day = std::floor(Val(line.substr(line.find(',') + 1)));
        EXPECT_EQ(day, DateSerial(2026, 2, 23)) << line;
    }
    EXPECT_EQ(data, 12);

    Seasons().SetDatabaseName(program.Home() + kAllSeasonsFile);
    ASSERT_TRUE(Seasons().RefreshSeasons());
    ASSERT_TRUE(Seasons().RefreshSites());
    BindProgramSeasonRegister();
    std::map<long, Reading> before;
    for (const DemoSite& s : description.sites) {
        before[s.number] = Latest(s);
        ASSERT_LT(before[s.number].date, DateSerial(2026, 2, 21)) << s.number;
    }
    // Posted as a new user posts it: the options as they stand at a first start.
    PostingOptions options;
    ASSERT_TRUE(LoadPostingOptions(options));
    test::ScriptedPostingUi ui;
    PostingRunSetup setup;
    setup.postFilePath = path;
    setup.postFileName = "23FEB26.PST";
    setup.folder = NewPostFilesFolder();
    setup.season = static_cast<std::int32_t>(kDemoSeasonID);
    auto sites = MakeSeasonPostingSites();
    PostingRun run(ui, *sites, options, setup);
    ASSERT_TRUE(run.Run());
    BindSeasonRegister({});
    EXPECT_EQ(test::ReadFile(path).front(), 'P') << "marked as posted";

    for (const DemoSite& s : description.sites) {
        SCOPED_TRACE("site " + std::to_string(s.number));
        const std::string table = "SITE" + std::to_string(s.number);
        const Reading posted = Latest(s);
        EXPECT_EQ(std::floor(posted.date), DateSerial(2026, 2, 23));
        // Every depth read, and soil water a few days of use on from the last.
        for (std::size_t i = 0; i < s.depths.size(); ++i) EXPECT_GT(posted.depths[i], 0) << "R" << i + 1;
        const double rz1 = posted.rz1;
        const double pwp = DLookUp(season, "RZ1", table, "TYPE=-7").Number();
        const double full = DLookUp(season, "RZ1", table, "TYPE=-6").Number();
        EXPECT_GT(rz1, pwp);
        EXPECT_LE(rz1, full + 1);
        EXPECT_LT(std::fabs(rz1 - before[s.number].rz1), 45) << before[s.number].rz1 << " then " << rz1;
    }
}

}  // namespace
}  // namespace terva::demo

// The migration of the older product's farms, sites and readings files into
// a season database, with its checks, questions and the import-check dialog.
#include "intake/legacy/import_np.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "intake/legacy/legacy_fixture.h"
#include "runtime/controls/list_routines.h"
#include "runtime/language/language.h"
#include "support/decimal_comma.h"

namespace terva {
namespace {

namespace fs = std::filesystem;
using legacy::kFarmsSites;
using legacy::kFarmsSitesReadings;
using legacy::kReadings;

class ImportNPTest : public test::LegacyTest {
protected:
    // Readings of the older files all have a date; the new table's own
    // style records have none.
    long ReadingRows(const std::string& file, const std::string& table) {
        // The brackets are needed because table names such as 200101abc1 begin with a digit.
        return DCount(file, "ID", "[" + table + "]", "[DATE] Is Not Null");
    }
    // Expected messages are fetched by number, so the tests hold whatever wording the language
    // supplies.
    std::string Text(int id) { return GetLanguageText(id); }
    long Selected() { return Get_Value(seasons); }
};

TEST_F(ImportNPTest, FarmsSitesAndReadingsIntoANewSeason) {
    WriteOlderFiles();
    // The 1 asks for a new season with a database of its own; tests that add to an existing season
    // pass 0.
    Choose(kFarmsSitesReadings, 1, "QUENDAL.ALL");
    logic.cmd_ok_Click();

    const std::string data = program.Home() + "2001DATA.MDB";
    ASSERT_TRUE(fs::exists(data));
    const auto years = Rows(all,
                            "SELECT ID, SEASONNUMBER, NAME, COMMENT, DATABASENAME, [From], ScreenDefinitionID "
                            "FROM YEARS");
    ASSERT_EQ(years.size(), 1u);
    // The database hands out the season's id, so it is cut from the front of the joined row and
    // used in the expectations that follow.
    const std::string id = years[0].substr(0, years[0].find(':'));
    EXPECT_EQ(years[0], id + ":2001:Season 2001:Imported from VQ41 on: 9 Dec 2025:" + data + ":SITES:2");
    EXPECT_EQ(
        Rows(all, "SELECT ID, FarmName, Address1, Town, Tel FROM FARMS WHERE ID<8 ORDER BY ID"),
        (std::vector<std::string>{"5:Riverbank:1 Main Rd:Havelock:06 123", "7:Hillside:1 Main Rd:Havelock:06 123"}));
    // The site number is the farm's number times 100 plus the number in the file name: 5 and
    // "01abc 1" give 501. The table name puts 20 and the year before the file name, drops the
    // blank and turns & into an underscore, so "01abc4&5" becomes 200101abc4_5.
    EXPECT_EQ(Rows(data, "SELECT SITE, YEAR, FARM, [FROM], NAME, VQ41FILE FROM SITES ORDER BY SITE"),
              (std::vector<std::string>{
                  "501:" + id + ":5:200101abc1:Vines :" + program.Home() + "01abc 1.NPS",
                  "504:" + id + ":5:200101abc4_5:Stone :" + program.Home() + "01abc4&5.NPS",
                  "701:" + id + ":7:200101xyz1:Top :" + program.Home() + "01xyz 1.NPS",
                  "702:" + id + ":7:200101xyz2:Low :" + program.Home() + "01xyz 2.NPS",
              }));
    for (const char* table : {"200101abc1", "200101abc4_5", "200101xyz1", "200101xyz2"}) {
        EXPECT_EQ(ReadingRows(data, table), 6) << table;
    }
    // Site values of the block: watertime in days, dates from 1 March 1980.
    EXPECT_EQ(Rows(data, "SELECT AREA, WATERTIME*1440, ZONES, CROP FROM SITES WHERE SITE=701"),
              (std::vector<std::string>{"2.5:30:0-70~25-130~0-130:MAIZE "}));
    // 29281 is the serial of 1 March 1980, so the older day count 7000 becomes 36281, which is 1
    // May 1999.
    EXPECT_EQ(DLookUp(data, "LIRRDATE", "SITES", "SITE=701").Number(), 7000 + 29281);
    // No site existed before and pausing was off, so the import check never opened.
    EXPECT_EQ(checks, 0);
    // The combo lists and selects the new season; the run ends idle.
    EXPECT_EQ(Selected(), std::stol(id));
    EXPECT_FALSE(logic.fb_Busy);
    EXPECT_EQ(logic.c.importCaption, Text(17003));
    EXPECT_TRUE(Shown(Text(17042)));
}

// The older product wrote its figures with a decimal point: a site's water
// volume read the same under a decimal comma, where it had come in as 0.
TEST_F(ImportNPTest, TheSitesFiguresReadTheSameUnderADecimalComma) {
    // Taken before the loop, so both profiles are built from the usual one and the second round
    // does not build on the first.
    const LocaleProfile usual = Locale();
    // Puts the locale back when the test is left, also when an ASSERT returns early; otherwise
    // later tests would run under a decimal comma.
    const test::LocaleRestored restore(usual);
    for (const char decimal : {'.', ','}) {
        SCOPED_TRACE(decimal);
        SetLocale(test::WithDecimalMark(usual, decimal));
        WriteOlderFiles();
        // Replaces the sites file just written by WriteOlderFiles, so that site 701 carries the
        // water volume 12.5.
        WriteFile("01xyzALL.STS",
                  test::TextBlocks({test::SiteBlock("", "header"), test::SiteBlock(" 1", "Top", {{7, "12.5"}})}, 33));
        Choose(kFarmsSitesReadings, 1, "QUENDAL.ALL");
        // The database of the first round still exists in the second, so a new season needs
        // another file name.
        const std::string name = decimal == '.' ? "2001DATA.MDB" : "2002DATA.MDB";
        logic.c.txt_DataBaseName = name;
        logic.cmd_ok_Click();
        const std::string data = program.Home() + name;
        ASSERT_TRUE(fs::exists(data));
        EXPECT_EQ(DLookUp(data, "WATERVOL", "SITES", "SITE=701").Number(), 12.5);
        EXPECT_EQ(DLookUp(data, "AREA", "SITES", "SITE=701").Number(), 2.5);
    }
}

TEST_F(ImportNPTest, WrongChoicesAreRefusedBeforeAnyDatabaseOpens) {
    WriteOlderFiles();
    AddSeason(1, "One", "S1.MDB");
    SeasonFile("S1.MDB", {});
    // An empty file that already has the name of the new season's database, for the case that asks
    // for a new season.
    program.WriteFile("2001DATA.MDB", "");
    struct Case {
        int which;
        int database;
        bool createSites;
        bool season;
        std::string message;
    };
    const Case cases[] = {
        {kReadings, 0, true, true, Text(10746)},
        {kFarmsSitesReadings, 1, true, false, Text(10752)},
        {kFarmsSitesReadings, 0, true, false, "Which " + Text(200) + " ?"},
    };
    for (const auto& c : cases) {
        // Messages pile up over the cases, so the list is emptied for the count below to be this
        // case's own.
        program.Messages().shown.clear();
        Choose(c.which, c.database, "QUENDAL.ALL");
        logic.c.Chk_CreateSite = c.createSites;
        // The value -1 stands for no season chosen, which brings the question "Which ... ?".
        SetValue(seasons, Variant(c.season ? 1L : -1L));
        logic.cmd_ok_Click();
        ASSERT_EQ(program.Messages().shown.size(), 1u) << c.message;
        EXPECT_NE(program.Messages().shown[0].text.find(c.message), std::string::npos) << c.message;
        // A refusal must leave nothing behind: YEARS still holds just the season added above, and
        // its datafile has no site.
        EXPECT_EQ(DCount(all, "ID", "YEARS"), 1);
        EXPECT_EQ(DCount(program.Home() + "S1.MDB", "SITE", "SITES"), 0);
    }
    // "Farms+Sites" and "Readings" only add to an existing season.
    Choose(kFarmsSites, 1, "01xyzALL.STS");
    // The 1 passed to Choose does not hold: this kind of import puts the option back to the
    // existing season.
    EXPECT_EQ(logic.c.opt_File, 0);
    EXPECT_FALSE(logic.c.createNewEnabled);
    logic.Opt_which_Click(kFarmsSitesReadings);
    EXPECT_TRUE(logic.c.createNewEnabled);
    // Going back to the full import makes a new season possible again but does not choose it.
    EXPECT_EQ(logic.c.opt_File, 0);
    EXPECT_EQ(logic.c.fileTag, "ALL~Farm");
}

TEST_F(ImportNPTest, AMissingOlderFileIsToldAndNoSeasonIsMade) {
    WriteOlderFiles();
    const std::string data = program.Home() + "2001DATA.MDB";
    // The full import is tried twice in a row, which shows that the first failure leaves nothing
    // that changes the outcome of the next try.
    for (const int which : {kFarmsSitesReadings, kFarmsSitesReadings, kReadings}) {
        program.Messages().shown.clear();
        Choose(which, which == kReadings ? 0 : 1, "GONE.ALL");
        // Readings alone are refused while sites are to be created, so the box is cleared to get
        // as far as the missing file.
        if (which == kReadings) logic.c.Chk_CreateSite = false;
        logic.cmd_ok_Click();
        ASSERT_EQ(program.Messages().shown.size(), 1u);
        EXPECT_NE(program.Messages().shown[0].text.find(program.Home() + "GONE.ALL"), std::string::npos)
            << program.Messages().shown[0].text;
        // The file is looked for before the season is made, so neither a row in YEARS nor a
        // database file is left.
        EXPECT_EQ(DCount(all, "ID", "YEARS"), 0);
        EXPECT_FALSE(fs::exists(data));
        EXPECT_FALSE(logic.fb_Busy);
    }
}

TEST_F(ImportNPTest, AnExistingSiteShowsTheCheckWhereSkipAndCancelAct) {
    WriteOlderFiles();
    AddSeason(1, "One", "S1.MDB");
    // Site 701 is there already under the name Old, which is what opens the check, although
    // pausing is off at the start.
    const std::string s1 = SeasonFile("S1.MDB", {{701, "Old", 7}});
    Choose(kFarmsSitesReadings, 0, "QUENDAL.ALL");
    SetValue(seasons, Variant(1L));
    // Site 701 is skipped; at 702 Cancel asks whether to stop this farm's
    // sites (Yes), then whether to stop the farms (No); farm 5 goes on.
    buttons = {2, 1};
    // The confirmation, the datafile's check (one box), the existing site.
    program.Messages().answers = {vbOK, vbOK, vbOK, vbYes, vbNo};
    logic.cmd_ok_Click();

    EXPECT_TRUE(Shown(Text(17050) + ": 701 " + Text(138)));
    EXPECT_TRUE(Shown(Text(17049) + " ?"));
    EXPECT_TRUE(Shown(Text(17045) + " ?"));
    // Pausing stays on for the rest of the run.
    EXPECT_EQ(shownSites, (std::vector<std::string>{"701", "702", "501", "504"}));
    // Site 701 keeps its old name and its empty YEAR, 702 was never written, and the sites of farm
    // 5 were imported after the No.
    EXPECT_EQ(Rows(s1, "SELECT SITE, NAME, YEAR FROM SITES ORDER BY SITE"),
              (std::vector<std::string>{"501:Vines :1", "504:Stone :1", "701:Old:"}));
    EXPECT_FALSE(TableExistInFile("200101xyz1", s1));
    EXPECT_FALSE(TableExistInFile("200101xyz2", s1));
    EXPECT_EQ(ReadingRows(s1, "200101abc4_5"), 6);
}

TEST_F(ImportNPTest, TheCheckTakesACorrectedSiteNumberAndTableName) {
    WriteOlderFiles();
    AddSeason(1, "One", "S1.MDB");
    const std::string s1 = SeasonFile("S1.MDB", {{701, "Old", 7}});
    Choose(kFarmsSitesReadings, 0, "QUENDAL.ALL");
    SetValue(seasons, Variant(1L));
    // At 701: Ok as shown (the number exists), then a name SQL must not take,
    // then a good one; later sites pass without the dialog once it is cleared.
    onClick = [&](legacy::ImportCheckLogic& d, int click) {
        // Clicks count from 0. Click 0 passes 701 unchanged and is refused, click 1 is refused for
        // the table name, and click 2 is accepted.
        if (click == 1) {
            d.txt_SiteNumber = "799";
            d.txt_TableName = "x'];DROP TABLE SITES;--";
        }
        if (click == 2) {
            d.txt_TableName = "t799";
            d.chk_pause = false;
        }
    };
    logic.cmd_ok_Click();
    // Three clicks but one opening: a refused Ok keeps the dialog open for another try.
    EXPECT_EQ(checks, 1);
    EXPECT_TRUE(Shown(Text(17046) + " 'x'];DROP TABLE SITES;--'"));
    EXPECT_EQ(
        Rows(s1, "SELECT SITE, [FROM] FROM SITES ORDER BY SITE"),
        (std::vector<std::string>{"501:200101abc1", "504:200101abc4_5", "701:R701", "702:200101xyz2", "799:t799"}));
    // The readings follow the corrected table name, while site 701 still points to its own table
    // R701.
    EXPECT_EQ(ReadingRows(s1, "t799"), 6);
}

TEST_F(ImportNPTest, AddingToASeasonWritesIntoThatSeasonsDatafile) {
    WriteOlderFiles();
    AddSeason(1, "One", "S1.MDB");
    AddSeason(2, "Two", "S2.MDB");
    const std::string s1 = SeasonFile("S1.MDB", {});
    const std::string s2 = SeasonFile("S2.MDB", {});
    // Season 1 is open while season 2 is chosen in the list, so a run that wrote into the open
    // season would show up in S1.MDB.
    ASSERT_TRUE(Open(1));
    Choose(kFarmsSitesReadings, 0, "QUENDAL.ALL");
    SetValue(seasons, Variant(2L));
    logic.cmd_ok_Click();
    // The run writes to the other datafile without switching the open season.
    EXPECT_EQ(Seasons().RID(), 1);
    EXPECT_EQ(DCount(s1, "SITE", "SITES"), 0);
    // YEAR holds the id of the chosen season; DISTINCT with a single row shows that all four sites
    // carry it.
    EXPECT_EQ(Rows(s2, "SELECT DISTINCT YEAR FROM SITES"), (std::vector<std::string>{"2"}));
    EXPECT_EQ(DCount(s2, "SITE", "SITES"), 4);
    EXPECT_TRUE(TableExistInFile("200101xyz1", s2));
    EXPECT_FALSE(TableExistInFile("200101xyz1", s1));
}

TEST_F(ImportNPTest, AnExistingReadingsTableIsReplacedOnlyWhenTheUserAgrees) {
    WriteOlderFiles();
    AddSeason(1, "One", "S1.MDB");
    const std::string s1 = SeasonFile("S1.MDB", {});
    ASSERT_TRUE(CreateReadingsTable("200101xyz1", s1, false));
    // The reading 42 marks the old table: finding it afterwards proves that the table was neither
    // replaced nor added to.
    Run(s1, "INSERT INTO [200101xyz1] (TYPE, R1, [DATE]) VALUES (1, 42, 40000)");
    Choose(kFarmsSitesReadings, 0, "QUENDAL.ALL");
    logic.c.Chk_CreateSite = false;
    SetValue(seasons, Variant(1L));
    // The last answer, No, goes to the question whether to delete the existing table.
    program.Messages().answers = {vbOK, vbOK, vbOK, vbNo};
    logic.cmd_ok_Click();
    EXPECT_TRUE(Shown("Table 200101xyz1 already exists - delete existing ?"));
    EXPECT_EQ(Rows(s1, "SELECT R1 FROM [200101xyz1] WHERE [DATE] Is Not Null"), (std::vector<std::string>{"42"}));
    // The refusal concerns that one table; the next site's readings are still imported.
    EXPECT_EQ(ReadingRows(s1, "200101xyz2"), 6);
    // Sites not created and missing from SITES: only a trace warning.
    EXPECT_TRUE(Traced("Warning " + Text(17050) + ": 702 " + Text(139)));
    EXPECT_EQ(DCount(s1, "SITE", "SITES"), 0);
}

TEST_F(ImportNPTest, AMissingSitesFileAsksWhetherToStopTheFarms) {
    WriteOlderFiles();
    AddSeason(1, "One", "S1.MDB");
    // This is the sites file of the farm that is read first, so the fault occurs before any site
    // is written.
    fs::remove(program.Home() + "01xyzALL.STS");
    Choose(kFarmsSitesReadings, 1, "QUENDAL.ALL");
    // The answers go to the confirmation, to the box naming the missing file and to the question
    // whether to stop the farms.
    program.Messages().answers = {vbOK, vbOK, vbYes};
    logic.cmd_ok_Click();
    EXPECT_TRUE(Shown(program.Home() + "01xyzALL.STS"));
    EXPECT_TRUE(Shown(Text(17045) + " ?"));
    // Yes stopped the farms: the second farm's sites are not read.
    EXPECT_EQ(DCount(program.Home() + "2001DATA.MDB", "SITE", "SITES"), 0);
}

TEST_F(ImportNPTest, OneReadingsFileIntoAnExistingSeason) {
    AddSeason(1, "One", "S1.MDB");
    const std::string s1 = SeasonFile("S1.MDB", {});
    WriteFile("R9.NPS", test::ReadingsFile(test::ProbeReadings(7)));
    Choose(kReadings, 0, "R9.NPS");
    logic.c.Chk_CreateSite = false;
    logic.c.txt_TableName = "R9";
    SetValue(seasons, Variant(1L));
    logic.cmd_ok_Click();
    EXPECT_EQ(ReadingRows(s1, "R9"), 7);
    EXPECT_EQ(logic.c.txt_npsFile, program.Home() + "R9.NPS");
    // Cancel in the check leaves the file unread.
    Run(s1, "DROP TABLE R9");
    // With pausing on the check opens although nothing is wrong with the file, and button 1
    // cancels it.
    logic.c.chk_pause = true;
    buttons = {1};
    logic.cmd_ok_Click();
    EXPECT_FALSE(TableExistInFile("R9", s1));
}

TEST_F(ImportNPTest, SettingsAreKeptByCloseOnly) {
    AddSeason(3, "Three", "S3.MDB");
    logic.Load();
    // With no saved settings, Load fills in the season number and derives the season name and the
    // database name from it.
    EXPECT_EQ(logic.c.txt_SeasonNumber, "2025");
    EXPECT_EQ(logic.c.Txt_SeasonName, "Season 2025");
    EXPECT_EQ(logic.c.txt_DataBaseName, "2025DATA.MDB");
    EXPECT_EQ(logic.c.opt_File, 1);
    EXPECT_TRUE(logic.c.Chk_CreateSite);
    logic.c.txt_File[0] = "/old/FARMS.ALL";
    logic.c.Opt_SiteNumber = 1;
    logic.c.Chk_CreateSite = false;
    SetValue(seasons, Variant(3L));
    logic.Cmb_Seasons_Click();
    // Choosing a season in the list moves the option from new, which Load had set, to existing.
    EXPECT_EQ(logic.c.opt_File, 0);
    // This handler stores the settings here; no import has run in this test, so what the second
    // object loads comes from it.
    logic.cmd_cancel_Click();

    test::FakeListControl other{ListKind::ComboBox};
    // A second object with a list of its own, so the values below can come only from the saved
    // settings and not from logic.
    legacy::ImportNPLogic again;
    again.Bind(&other);
    again.Load();
    EXPECT_EQ(again.c.txt_File[0], "/old/FARMS.ALL");
    EXPECT_EQ(again.c.Opt_SiteNumber, 1);
    EXPECT_FALSE(again.c.Chk_CreateSite);
    EXPECT_EQ(again.c.opt_File, 0);
    EXPECT_EQ(Get_Value(other), 3);
    // A new season number names the database and season when the box is left.
    again.c.txt_SeasonNumber = "1999";
    // Assigning the field raises no event, so the test calls both handlers itself, in the order
    // the form would.
    again.txt_SeasonNumber_Change();
    again.txt_SeasonNumber_LostFocus();
    EXPECT_EQ(again.c.txt_DataBaseName, "1999DATA.MDB");
    EXPECT_EQ(again.c.Txt_SeasonName, "Season 1999");
}

TEST_F(ImportNPTest, CalibrationsAndDailyWaterUseFiles) {
    std::vector<std::string> calibrations;
    // Stands in for the calibrations import and notes the file it was given, so calls can be
    // counted.
    logic.importCalibrations = [&](const std::string& file) {
        calibrations.push_back(file);
        return true;
    };
    const std::string dwu = WriteFile("old/MAIZE.DWU", "1,2,3\r\n");
    Choose(legacy::kCalibrations, 1, "Q.CAL");
    // Cancel uses up the one prepared answer. The second click is accepted, so two clicks lead to
    // a single import.
    program.Messages().answers = {vbCancel};
    logic.cmd_ok_Click();
    logic.cmd_ok_Click();
    EXPECT_EQ(calibrations, (std::vector<std::string>{program.Home() + "Q.CAL"}));

    logic.Opt_which_Click(legacy::kDwuFile);
    logic.c.txt_File[0] = dwu;
    // No leaves the file uncopied; the click after it has no prepared answer left and the copy is
    // made.
    program.Messages().answers = {vbNo};
    logic.cmd_ok_Click();
    EXPECT_FALSE(fs::exists(program.Home() + "MAIZE.DWU"));
    logic.cmd_ok_Click();
    EXPECT_EQ(test::ReadFile(program.Home() + "MAIZE.DWU"), "1,2,3\r\n");
    EXPECT_TRUE(Shown("Copy: " + dwu + "\r\nTo: " + program.Home() + "MAIZE.DWU"));
}

TEST_F(ImportNPTest, ImportDuringARunAsksToStopAfterTheSite) {
    WriteOlderFiles();
    AddSeason(1, "One", "S1.MDB");
    Choose(kFarmsSitesReadings, 1, "QUENDAL.ALL");
    int pumps = 0;
    logic.pumpEvents = [&] {
        // The user clicks Import (now "Stop") while the first site runs.
        if (pumps++ == 0) logic.cmd_ok_Click();
    };
    // The site whose check took the click is passed over; No to stopping
    // this farm's sites goes on with the next, and nothing more is asked.
    program.Messages().answers = {vbOK, vbNo};
    logic.cmd_ok_Click();
    EXPECT_TRUE(Shown(Text(17049) + " ?"));
    // The question about the farms follows a Yes to stopping this farm's sites, and the answer
    // here was No.
    EXPECT_FALSE(Shown(Text(17045) + " ?"));
    // Site 701, first in turn, took the click and is missing; 702 and both sites of farm 5 were
    // imported.
    EXPECT_EQ(Rows(program.Home() + "2001DATA.MDB", "SELECT SITE FROM SITES ORDER BY SITE"),
              (std::vector<std::string>{"501", "504", "702"}));
}

}  // namespace
}  // namespace terva

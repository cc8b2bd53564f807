/*
 * Checks the getters, setters and list loaders behind SystemOptions(), with settings stored
 * through SaveLocalSetting and other services replaced by hooks or by fields of the test program.
 * Folder, file, flag and order getters take up a stored value at the next call, whereas trace
 * levels are loaded by Initialise. Numbers too large for an option give 0 or an empty text and
 * leave a message, which the tests look for through Shown. The tests of defaults need a start
 * without stored settings. The last group follows ChangePostYear from the question, through the
 * hooks, to the stored season.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/kernel/errors.h"
#include "base/kernel/program_context.h"
#include "base/kernel/trace.h"
#include "base/vb/vb_date.h"
#include "options/fake_list.h"
#include "options/system_options.h"
#include "runtime/settings/settings.h"
#include "support/test_program.h"

namespace terva {
namespace {

class SystemFolders : public test::ProgramTest {};

TEST_F(SystemFolders, DefaultsLieInTheProgramFolder) {
    const std::string home = program.Home();  // ends in "/"
    EXPECT_EQ(SystemOptions().FullSharedPath(), home + "Shared");
    EXPECT_EQ(SystemOptions().FullReportsPath(), home + "Reports");
    // The data folder defaults to the program folder itself, without the final slash that Home()
    // carries.
    EXPECT_EQ(SystemOptions().FullDataPath(), home.substr(0, home.size() - 1));
}

TEST_F(SystemFolders, SettingsMoveThem) {
    // A relative value is joined to the program folder and an absolute one stands as it is; both
    // lose their trailing slash.
    SaveLocalSetting("GENERAL", "SharedFolder", "Common/");
    SaveLocalSetting("GENERAL", "ReportsFolder", "/srv/reports/");
    SaveLocalSetting("GENERAL", "DataFolder", "/srv/data/");
    EXPECT_EQ(SystemOptions().FullSharedPath(), program.Home() + "Common");
    EXPECT_EQ(SystemOptions().FullReportsPath(), "/srv/reports");
    EXPECT_EQ(SystemOptions().FullDataPath(), "/srv/data");
}

TEST_F(SystemFolders, DataFolderCanFollowTheOpenAllSeasonsFile) {
    SaveLocalSetting("GENERAL", "DataFolder", "/srv/data");
    SaveLocalSetting("GENERAL", "DataFolderOption", "1");
    // With the option at 1 the folder part of this name wins over the DataFolder setting stored
    // above.
    program.Season().databaseName = "/farm/2024/ALLSEAS.MDB";
    EXPECT_EQ(SystemOptions().FullDataPath(), "/farm/2024");
    // No file open: the data folder setting still answers.
    program.Season().databaseName = "";
    EXPECT_EQ(SystemOptions().FullDataPath(), "/srv/data");
}

class SystemOptionsTest : public test::ProgramTest {
protected:
    bool Shown(const std::string& text) { return program.Shown(text); }
};

TEST_F(SystemOptionsTest, FolderSettingsResolveAgainstTheProgramFolder) {
    struct Case {
        const char* stored;
        std::string shared;
    };
    // Without its separator "D:\" would become "D:", which Windows takes as the current folder of
    // that drive, and "/" would become empty, so roots must stay whole.
    const Case cases[] = {
        {"Shared", program.Home() + "Shared"},  // relative
        {"X\\", program.Home() + "X"},          // loses its trailing separator
        {"/srv/common/", "/srv/common"},        // absolute
        {"D:\\", "D:\\"},                       // a drive root keeps it
        {"/", "/"},
    };
    // One expected value serves both getters, because the shared and reports folders follow the
    // same rules.
    for (const auto& c : cases) {
        SaveLocalSetting("GENERAL", "SharedFolder", c.stored);
        SaveLocalSetting("GENERAL", "ReportsFolder", c.stored);
        EXPECT_EQ(SystemOptions().FullSharedPath(), c.shared) << c.stored;
        EXPECT_EQ(SystemOptions().FullReportsPath(), c.shared) << c.stored;
    }
}

TEST_F(SystemOptionsTest, DataFolderIsNotResolved) {
    // Unlike the shared and reports folders, a relative data folder merely loses its separator:
    // "Data\" gives "Data", with no program folder in front.
    SaveLocalSetting("GENERAL", "DataFolder", "Data\\");
    EXPECT_EQ(SystemOptions().FullDataPath(), "Data");
    // The option set but no all-seasons file open: the setting answers.
    SaveLocalSetting("GENERAL", "DataFolderOption", "1");
    EXPECT_EQ(SystemOptions().FullDataPath(), "Data");
    program.Season().databaseName = "C:\\Farm\\ALLSEAS.MDB";
    EXPECT_EQ(SystemOptions().FullDataPath(), "C:\\Farm");
}

TEST_F(SystemOptionsTest, FilesResolveAgainstTheirFolders) {
    const std::string home = program.Home();
    auto& o = SystemOptions();
    // The base folder depends on the file: the program folder for the trace, the reports folder
    // for graph reports, the shared folder for formulas, styles and field lists. The help file and
    // the editor stay bare names.
    EXPECT_EQ(o.TraceFile(), home + "TRACE.TXT");
    EXPECT_EQ(o.GlobalFormulasFile(), home + "Shared/FORMULAS.TXT");
    EXPECT_EQ(o.FullGraphReportsFile(), home + "Reports/TERVA.GPT");
    EXPECT_EQ(o.GraphStylesFile(), home + "Shared/VQGSTYLE.TXT");
    EXPECT_EQ(o.GraphINIFile(), home + "Shared/GRAPH.INI");
    EXPECT_EQ(o.FieldListNamesFile(), home + "Shared/FLISTS.TXT");
    EXPECT_EQ(o.FieldListItemsFile(), home + "Shared/FITEMS.TXT");
    EXPECT_EQ(o.AgronomyHelpFile(), "AGRONOMY.HLP");
    EXPECT_EQ(o.TextEditor(), "NOTEPAD");
    EXPECT_EQ(o.ReadingsDateFormat(), "d/mmm/yy h:nn");

    // Names are stored relative to the shared folder where they lie in it.
    o.SetFieldListNamesFile(home + "Shared/lists/NAMES.TXT");
    EXPECT_EQ(GetLocalSetting("GraphsTime", "FieldListNames", "").ToText(), "lists/NAMES.TXT");
    EXPECT_EQ(o.FieldListNamesFile(), home + "Shared/lists/NAMES.TXT");
    // A file outside the shared folder must come back unchanged and not be joined to that folder.
    o.SetGraphStylesFile("/elsewhere/S.TXT");
    EXPECT_EQ(o.GraphStylesFile(), "/elsewhere/S.TXT");
    // The backslash in the stored name comes back as a forward slash, joined to the program
    // folder.
    SaveLocalSetting("GENERAL", "Trace", "logs\\T.TXT");
    EXPECT_EQ(o.TraceFile(), home + "logs/T.TXT");
}

TEST_F(SystemOptionsTest, SpecificReports) {
    const std::map<int, std::string> cases = {{1, "SITES.RPT"}, {2, "IRRIG.RPT"}, {3, "GAINS.RPT"}, {4, "SERIAL.RPT"}};
    for (const auto& [k, name] : cases) EXPECT_EQ(SystemOptions().SpecificReport(k), name);
    SaveLocalSetting("GENERAL", "GainsReport", "G2.RPT");
    EXPECT_EQ(SystemOptions().SpecificReport(3), "G2.RPT");
    // Reports run from 1 to 4. Another number is reported in a message and gives an empty name; it
    // does not throw.
    EXPECT_EQ(SystemOptions().SpecificReport(5), "");
    EXPECT_TRUE(Shown("SpecificReport:5"));
}

TEST_F(SystemOptionsTest, FarmFile) {
    SaveLocalSetting("GENERAL", "DataFolder", "/data");
    program.Season().databaseName = "/all/ALLSEAS.MDB";
    // The argument decides whether the season's FarmFile field counts. With 0 the field replaces
    // the file name inside the data folder; with 1 it is ignored and FarmFileLocation chooses
    // between the data folder and the open all-seasons file.
    auto& o = SystemOptions();
    EXPECT_EQ(o.FarmFile(0), "/data/ALLSEAS.MDB");  // no season field: the setting
    program.Season().fields["FarmFile"] = "FARMS24.MDB";
    EXPECT_EQ(o.FarmFile(0), "/data/FARMS24.MDB");  // the season's own
    EXPECT_EQ(o.FarmFile(1), "/data/ALLSEAS.MDB");  // option 1 ignores it
    SaveLocalSetting("GENERAL", "FarmFileLocation", "1");
    EXPECT_EQ(o.FarmFile(1), "/all/ALLSEAS.MDB");  // the all-seasons file
    // 1e9 is a valid number but too large for this option, so the getter reports it and returns an
    // empty path instead of falling back to one of the files above.
    SaveLocalSetting("GENERAL", "FarmFileLocation", "1e9");
    EXPECT_EQ(o.FarmFile(1), "");
    EXPECT_TRUE(Shown("Get:FarmFile"));
}

TEST_F(SystemOptionsTest, FlagsDefaultsAndBadValues) {
    auto& o = SystemOptions();
    // Defaults differ from flag to flag, so a missing key cannot be taken to mean 0.
    EXPECT_EQ(o.RestoreWindows(), 1);
    EXPECT_EQ(o.SitesDblClick(), 1);
    EXPECT_EQ(o.NavigationSynchronise(), 1);
    EXPECT_EQ(o.AutoSaveToReadings(), 0);
    EXPECT_EQ(o.GroupFilterWhichOrder(), 0);
    EXPECT_FALSE(o.ReloadStuff("test"));
    EXPECT_EQ(o.FontCreate(), 2);
    // Text that is no number reads as 0 and not as the default: "yes" turns this flag off although
    // it is on when the key is missing.
    SaveLocalSetting("GENERAL", "RestoreWindows", "yes");
    EXPECT_EQ(o.RestoreWindows(), 0);
    // 70000 exceeds 32767, the largest signed 16-bit value, so it is reported and reads as 0
    // instead of the default 1.
    SaveLocalSetting("GENERAL", "SitesDblClick", "70000");
    EXPECT_EQ(o.SitesDblClick(), 0);
    EXPECT_TRUE(Shown("Get:SitesDblClick"));
}

TEST_F(SystemOptionsTest, PostSeason) {
    // With no stored season the year of the clock is used. Setting the clock keeps the expected
    // 2031 independent of the day the test runs.
    program.SetNow(DateSerial(2031, 5, 6));
    EXPECT_EQ(SystemOptions().PostSeason(), 2031);
    // A key that is present but unreadable gives 0; the clock's year stands in just for a missing
    // key.
    SaveLocalSetting("GENERAL", "PostSeason", "abc");
    EXPECT_EQ(SystemOptions().PostSeason(), 0);
    SaveLocalSetting("GENERAL", "PostSeason", "2029");
    EXPECT_EQ(SystemOptions().PostSeason(), 2029);
}

TEST_F(SystemOptionsTest, OrderTextsForEverySortState) {
    using Getter = std::string (frm_SystemOptions::*)() const;
    // The number n completes the key, as in "NavigationSort1" for farms, and the position in texts
    // is the stored sort state from 0 to 3.
    struct Row {
        int n;
        Getter get;
        std::vector<std::string> texts;
    };
    // States 0 and 1 sort up and down by name, 2 and 3 by number; groups and group items repeat
    // their first pair instead. Groups also turn the second column round when descending, while
    // farms keep FARMS.ID ascending. The blank after "YEARS.SeasonNumber" belongs to the expected
    // text, as the comparison is exact.
    const Row rows[] = {
        {0,
         &frm_SystemOptions::SeasonsOrder,
         {"YEARS.Name", "YEARS.Name DESC", "YEARS.SeasonNumber ", "YEARS.SeasonNumber DESC"}},
        {1,
         &frm_SystemOptions::FarmsOrder,
         {"FARMS.FARMNAME, FARMS.ID", "FARMS.FARMNAME DESC, FARMS.ID", "FARMS.FARMNUMBER, FARMS.ID",
          "FARMS.FARMNUMBER DESC, FARMS.ID"}},
        {2,
         &frm_SystemOptions::SitesOrder,
         {"SITES.NAME, SITES.SITE", "SITES.NAME DESC, SITES.SITE", "SITES.SITE", "SITES.SITE DESC"}},
        {3,
         &frm_SystemOptions::CropsOrder,
         {"CROPS.Cropname, CROPS.CropID", "CROPS.Cropname DESC, CROPS.CropID", "CROPS.CropID", "CROPS.CropID DESC"}},
        {4,
         &frm_SystemOptions::GroupsOrder,
         {"GROUPNAMES.GNAME, GROUPNAMES.ID", "GROUPNAMES.GNAME DESC, GROUPNAMES.ID DESC",
          "GROUPNAMES.GNAME, GROUPNAMES.ID", "GROUPNAMES.GNAME DESC, GROUPNAMES.ID DESC"}},
        {5,
         &frm_SystemOptions::GroupItemsOrder,
         {"GROUPITEMS.OutputOrder, GROUPITEMS.GSiteID", "GROUPITEMS.OutputOrder DESC, GROUPITEMS.GSiteID",
          "GROUPITEMS.OutputOrder, GROUPITEMS.GSiteID", "GROUPITEMS.OutputOrder DESC, GROUPITEMS.GSiteID"}},
    };
    auto& o = SystemOptions();
    for (const auto& row : rows) {
        const std::string key = "NavigationSort" + std::to_string(row.n);
        for (int v = 0; v < 4; ++v) {
            SaveLocalSetting("GENERAL", key, v);
            EXPECT_EQ((o.*row.get)(), row.texts[static_cast<std::size_t>(v)]) << row.n << "," << v;
        }
        // None of these may pass as state 0: "abc" gives an empty order too, not the order by
        // name.
        for (const char* bad : {"7", "-1", "abc"}) {
            SaveLocalSetting("GENERAL", key, bad);
            EXPECT_EQ((o.*row.get)(), "") << row.n << "," << bad;
        }
    }
    SaveLocalSetting("GENERAL", "NavigationSort1", 2);
    SaveLocalSetting("GENERAL", "NavigationSort2", 1);
    // The farm order comes first and the site order follows after a comma without a blank, each in
    // its own state: farms 2, sites 1.
    EXPECT_EQ(o.FarmsSitesOrder(), "FARMS.FARMNUMBER, FARMS.ID,SITES.NAME DESC, SITES.SITE");
}

TEST_F(SystemOptionsTest, ToggleSortCyclesAndSortByNumber) {
    auto& o = SystemOptions();
    std::vector<int> seen;
    std::vector<bool> byNumber;
    // The state is noted before each toggle, so five rounds show the start, the three steps and
    // the wrap from 3 back to 0.
    for (int i = 0; i < 5; ++i) {
        seen.push_back(o.NavigationSort(2));
        byNumber.push_back(o.SortByNumber(2));
        o.ToggleSort(2);
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 0}));
    EXPECT_EQ(byNumber, (std::vector<bool>{false, false, true, true, false}));
    // From an unreadable state the toggle lands on 0, not on 1 as it would if "abc" were taken as
    // 0 and advanced.
    SaveLocalSetting("GENERAL", "NavigationSort2", "abc");
    o.ToggleSort(2);
    EXPECT_EQ(o.NavigationSort(2), 0);
}

TEST_F(SystemOptionsTest, ListBoxOrderAndWhere) {
    auto& o = SystemOptions();
    o.hooks.sortUsed = [] { return std::string("SITES.SITE"); };
    o.hooks.criteria = [] { return std::string("SITES.CROP=3"); };
    // Both settings get the same value. 0 gives the navigation order of farms and sites without a
    // condition, 1 takes both texts from the hooks, and 2 leaves both empty.
    const std::map<std::string, std::pair<std::string, std::string>> cases = {
        {"0", {"FARMS.FARMNAME, FARMS.ID,SITES.NAME, SITES.SITE", ""}},
        {"1", {"SITES.SITE", "SITES.CROP=3"}},
        {"2", {"", ""}},
    };
    for (const auto& [value, expected] : cases) {
        SaveLocalSetting("GENERAL", "ListBoxNavigationSort", value);
        SaveLocalSetting("GENERAL", "ListBoxNavigationWhere", value);
        EXPECT_EQ(o.ListBoxOrder(), expected.first) << value;
        EXPECT_EQ(o.ListBoxWhere(), expected.second) << value;
    }
}

TEST_F(SystemOptionsTest, LoadSortComboOffersGroupItemsOnlyTheNumberOrders) {
    test::FakeList combo;
    frm_SystemOptions::LoadSortCombo(combo, 2);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"Name A->Z", "Name Z->A", "Number 1->999", "Number 999->1"}));
    EXPECT_EQ(combo.data, (std::vector<std::int32_t>{0, 1, 2, 3}));
    // The same list is loaded again, so the four old entries must go first. The item data holds
    // the sort state and not the position: the first entry here stands for state 2, and a caller
    // must store the data, not the index.
    frm_SystemOptions::LoadSortCombo(combo, 5);
    EXPECT_EQ(combo.items, (std::vector<std::string>{"Number 1->999", "Number 999->1"}));
    EXPECT_EQ(combo.data, (std::vector<std::int32_t>{2, 3}));
}

TEST_F(SystemOptionsTest, ExpandControl) {
    // The whole text must match, whatever its case. "{TAB} " with a blank at the end is no match
    // and comes back as it was.
    const std::map<std::string, std::string> cases = {
        {"{tab}", "\t"},      {"{Crlf}", "\r\n"}, {"{HOME}", ""}, {"{space(s)}", " "},
        {"{SPACES(S)}", " "}, {"x", "x"},         {"", ""},       {"{TAB} ", "{TAB} "},
    };
    for (const auto& [text, expanded] : cases) EXPECT_EQ(frm_SystemOptions::ExpandControl(text), expanded) << text;
}

TEST_F(SystemOptionsTest, LoadDelimitersKeepsTheText) {
    test::FakeList combo;
    combo.AddItem("old");
    // Loading replaces the old entries but must keep what the user has in the edit part, even a
    // text such as ";" that is not among the entries.
    combo.SetText(";");
    frm_SystemOptions::LoadDelimiters(combo);
    EXPECT_EQ(combo.items, (std::vector<std::string>{",", "{tab}", "{crlf}", "{home}", "{space(s)}"}));
    EXPECT_EQ(combo.Text(), ";");
}

TEST_F(SystemOptionsTest, TraceLevels) {
    auto& o = SystemOptions();
    EXPECT_EQ(o.TraceLog(3), 0);  // before Initialise
    SaveLocalSetting("GENERAL", TraceSectionName(3) + "_TraceLog", "5");
    SaveLocalSetting("GENERAL", TraceSectionName(4) + "_TraceLog", "lots");
    o.Initialise();
    EXPECT_EQ(o.TraceLog(0), 1);  // missing key
    EXPECT_EQ(o.TraceLog(3), 5);
    EXPECT_EQ(o.TraceLog(4), 0);  // not a number
    // Saving changes the level in use as well as the setting, so no second Initialise is needed.
    o.SaveTraceLog(6, 4);
    EXPECT_EQ(o.TraceLog(6), 4);
    EXPECT_EQ(GetLocalSetting("GENERAL", TraceSectionName(6) + "_TraceLog", "").ToText(), "4");

    test::FakeList combo;
    o.LoadTraceLevelNames(combo, 3);
    ASSERT_EQ(combo.ListCount(), 8);
    EXPECT_EQ(combo.items[0], "None");
    EXPECT_EQ(combo.items[3], "+Start,End");
    EXPECT_EQ(combo.items[7], "+Details_4");
    // The selected entry is the section's current level: section 3 was loaded with 5, and the
    // eight entries stand for 0 to 7.
    EXPECT_EQ(combo.ListIndex(), 5);

    // Sections run from 0 to 16. Reading or saving outside that range throws, while filling the
    // list, checked below, reports the bad number in a message.
    for (int bad : {17, -1}) {
        EXPECT_THROW(o.TraceLog(bad), VbError);
        EXPECT_THROW(o.SaveTraceLog(bad, 1), VbError);
    }
    o.LoadTraceLevelNames(combo, 17);
    EXPECT_TRUE(Shown("LoadTraceLevelNames:17"));
}

class ChangePostYearTest : public SystemOptionsTest {
protected:
    // Sets the state a window has just after a pick: the combo already shows 2025 while post still
    // says 2023. The item data carries the season's id, which is what the hooks receive. The hooks
    // capture this, so they must not run once the fixture is gone.
    void SetUp() override {
        for (long id : {2023L, 2024L, 2025L}) seasons.SetItemData(seasons.AddItem("Season " + std::to_string(id)), id);
        seasons.SetListIndex(2);  // the user picked 2025
        auto& h = SystemOptions().hooks;
        h.makeSeasonCurrent = [this](long id) {
            made.push_back(id);
            return true;
        };
        h.listSites = [](IListControl& c) {
            c.Clear();
            c.AddItem("North");
        };
        h.seasonDatabaseFullPath = [] { return std::string("/data/S2025.MDB"); };
        h.setBackupDataFile = [this](const std::string& f) { backup = f; };
    }
    test::FakeList seasons;
    test::FakeList sites;
    std::vector<long> made;
    std::string backup;
    // The season in force before the change; ChangePostYear writes the new id here on yes and
    // leaves it alone on no.
    long post = 2023;
};

TEST_F(ChangePostYearTest, YesMakesTheSeasonCurrentAndStoresIt) {
    program.Messages().answers = {vbYes};
    EXPECT_TRUE(SystemOptions().ChangePostYear(seasons, post, sites));
    EXPECT_EQ(post, 2025);
    EXPECT_EQ(made, std::vector<long>{2025});
    EXPECT_EQ(sites.items, std::vector<std::string>{"North"});
    EXPECT_EQ(SystemOptions().PostSeason(), 2025);
    EXPECT_EQ(backup, "/data/S2025.MDB");
    // Two boxes come in order: the question naming the picked season, then a note naming the
    // database path that was also handed to setBackupDataFile.
    const auto& shown = program.Messages().shown;
    ASSERT_EQ(shown.size(), 2U);
    EXPECT_NE(shown[0].text.find(": Season 2025 ?"), std::string::npos);
    EXPECT_EQ(shown[0].buttons, vbYesNo + vbQuestion);
    EXPECT_NE(shown[1].text.find(": /data/S2025.MDB"), std::string::npos);
    EXPECT_EQ(shown[1].buttons, vbInformation);
}

TEST_F(ChangePostYearTest, NoPutsTheComboBackOnThePostSeason) {
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(SystemOptions().ChangePostYear(seasons, post, sites));
    // Index 0 holds 2023, the value of post. Without this step back the combo would go on showing
    // 2025 although nothing was changed.
    EXPECT_EQ(seasons.ListIndex(), 0);
    EXPECT_EQ(post, 2023);
    EXPECT_TRUE(made.empty());
    // The fallback "unset" comes back because no season was stored; reading PostSeason() would
    // give the clock's year and hide the difference.
    EXPECT_EQ(GetLocalSetting("GENERAL", "PostSeason", "unset").ToText(), "unset");
}

TEST_F(ChangePostYearTest, ACallWhileOneRunsDoesNothing) {
    // Starts as true so that the later check proves the nested call really ran and was refused.
    bool inner = true;
    SystemOptions().hooks.makeSeasonCurrent = [&](long) {
        inner = SystemOptions().ChangePostYear(seasons, post, sites);
        return true;
    };
    EXPECT_TRUE(SystemOptions().ChangePostYear(seasons, post, sites));
    EXPECT_FALSE(inner);
    EXPECT_EQ(program.Messages().shown.size(), 2U);  // the inner call asked nothing
    // And the guard is released afterwards.
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(SystemOptions().ChangePostYear(seasons, post, sites));
    // A guard still held would also return false, so the third box is what proves that this call
    // got as far as the question.
    EXPECT_EQ(program.Messages().shown.size(), 3U);
}

TEST_F(SystemOptionsTest, GlobalDWUFormulaGoesToTheParser) {
    std::string handed;
    SystemOptions().hooks.setGlobalDWUFormula = [&](const std::string& f) { handed = f; };
    // One call must do both: hand the formula to the parser's hook and keep it for the getter.
    SystemOptions().SetGDWUFormula("ET*0.8");
    EXPECT_EQ(handed, "ET*0.8");
    EXPECT_EQ(SystemOptions().GDWUFormula(), "ET*0.8");
}

TEST_F(SystemOptionsTest, LanguageFileAndTrace) {
    EXPECT_EQ(SystemOptions().LanguageFile(), program.Home() + "ENG.LNG");
    EXPECT_EQ(SystemOptions().LanguageTrace(), 0);
    SaveLocalSetting("GENERAL", "LanguageFile", "/srv/lang/DEU.LNG");
    SaveLocalSetting("GENERAL", "LanguageTrace", "1");
    EXPECT_EQ(SystemOptions().LanguageFile(), "/srv/lang/DEU.LNG");
    EXPECT_EQ(SystemOptions().LanguageTrace(), 1);
    // A level beyond 16 bits is reported and reads as off.
    SaveLocalSetting("GENERAL", "LanguageTrace", "99999");
    EXPECT_EQ(SystemOptions().LanguageTrace(), 0);
    EXPECT_TRUE(Shown("LanguageTrace"));
}

TEST_F(SystemOptionsTest, TheWindowsEditOpensTheFileInTheTextEditor) {
    // The editor gets the file's full name as one argument, blanks and all.
    SaveLocalSetting("GENERAL", "TextEditor", "touch");
    // Calling an empty std::function throws, so the test stops here if the hook was not set.
    ASSERT_TRUE(SystemOptions().hooks.shellEdit);
    SystemOptions().hooks.shellEdit("trace of today.txt");
    // The touch command creates the file it is given, so its presence shows that the editor ran.
    // Had the name been split at its blanks, files called "trace", "of" and "today.txt" would
    // appear instead.
    EXPECT_TRUE(std::filesystem::exists(program.Home() + "trace of today.txt"));
    EXPECT_TRUE(program.Messages().shown.empty());
}

}  // namespace
}  // namespace terva

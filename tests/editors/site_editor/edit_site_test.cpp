#include "editors/site_editor/edit_site.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>

#include "base/kernel/message_box.h"
#include "base/vb/vb_date.h"
#include "db/data_hooks.h"
#include "db/quillon.h"
#include "editors/site_editor/site_editor_fixture.h"
#include "editors/site_editor/site_editor_hooks.h"
#include "runtime/system/run_hold.h"
#include "seasons/edit_season.h"
#include "seasons/site_lists.h"
#include "seasons/sites/sites.h"
#include "support/kill_midway.h"

namespace terva {
namespace {

using test::SiteEditorTest;

TEST_F(SiteEditorTest, ActivationShowsTheCurrentSiteUnderItsFarmAndAFarmHeaderClearsTheFields) {
    logic->Activate();
    EXPECT_EQ(logic->EditMode(), kSiteViewing);
    EXPECT_EQ(box[kSiteBoxSite]->Text(), "1");
    EXPECT_EQ(box[kSiteBoxName]->Text(), "North");
    EXPECT_EQ(box[kSiteBoxTable]->Text(), "R1");
    EXPECT_EQ(count.Text(), "3");
    ASSERT_GT(Node("Hill"), 0);
    EXPECT_EQ(tree.SelectedNode(), Node("S1"));

    Click("Hill");
    EXPECT_EQ(logic->EditMode(), kSiteCleared);
    EXPECT_EQ(status.Text(), "Farm...");
    EXPECT_EQ(box[kSiteBoxName]->Text(), "");
    // Emptying the boxes is no edit: the farm's node keeps its name.
    EXPECT_EQ(tree.NodeText(Node("Hill")), "Hill");
    for (int i : {6, 7, 8, 2, 9, 0}) EXPECT_EQ(logic->CommandEnabled(i), i == 6 || i == 0) << i;
    EXPECT_FALSE(editStatus.Visible());

    // A cleared window has nothing to save: another site loads.
    Click("S5");
    EXPECT_EQ(logic->EditMode(), kSiteViewing);
    EXPECT_EQ(box[kSiteBoxName]->Text(), "Creek");
}

TEST_F(SiteEditorTest, ANewCopyGetsTheNextNumberAndItsOwnTableOnSaveAndCancelReturns) {
    logic->Activate();
    Click("S2");
    NewCopy();
    EXPECT_EQ(logic->EditMode(), kSiteNew);
    EXPECT_EQ(box[kSiteBoxSite]->Text(), "3");
    EXPECT_EQ(box[kSiteBoxTable]->Text(), "SITE3");
    EXPECT_EQ(editStatus.Text(), "New");
    for (int i : {6, 7, 8, 2, 9, 0}) EXPECT_EQ(logic->CommandEnabled(i), i == 8 || i == 9) << i;

    logic->DoCommand(9);
    EXPECT_EQ(logic->EditMode(), kSiteViewing);
    EXPECT_EQ(box[kSiteBoxSite]->Text(), "2");
    EXPECT_EQ(tree.SelectedNode(), Node("S2"));

    NewCopy();
    logic->DoCommand(8);
    EXPECT_EQ(logic->EditMode(), kSiteViewing);
    EXPECT_EQ(DCount(season, "*", "SITES", "SITE=3 AND NAME='South' AND [FROM]='SITE3'"), 1);
    EXPECT_TRUE(TableExistInFile("SITE3", season));
    EXPECT_EQ(status.Text(), "");
    EXPECT_EQ(count.Text(), "4");
    EXPECT_GT(Node("S3"), 0);
}

// Typing shows the name and number in the site's node at once; Cancel takes
// both back with the stored values.
TEST_F(SiteEditorTest, CancelGivesTheSitesNodeItsStoredNameAndNumberBack) {
    logic->Activate();
    Click("S1");
    for (const int typed : {kSiteBoxName, kSiteBoxSite}) {
        Type(typed, "7");
        EXPECT_NE(tree.NodeText(Node("S1")), "North [1]") << typed;
        logic->DoCommand(9);
        EXPECT_EQ(logic->EditMode(), kSiteViewing) << typed;
        EXPECT_EQ(box[typed]->Text(), typed == kSiteBoxName ? "North" : "1") << typed;
        EXPECT_EQ(tree.NodeText(Node("S1")), "North [1]") << typed;
    }
    EXPECT_EQ(DCount(season, "*", "SITES", "SITE=1 AND NAME='North'"), 1);
}

// Sites de-selected all at once elsewhere: the editor shows the site afresh
// when it comes back, and its save does not select the site again.
TEST_F(SiteEditorTest, ASaveKeepsASelectionClearedBySqlWhileTheEditorWasAway) {
    ASSERT_TRUE(Seasons().Sites().FindRID(1, false));
    ASSERT_TRUE(Seasons().Sites().SaveField("SELECTED", Variant(true)));
    logic->Activate();
    ASSERT_EQ(box[kSiteBoxName]->Text(), "North");
    ASSERT_TRUE(DeSelectAll(Seasons().Sites()));
    logic->Activate();
    Type(kSiteBoxName, "North 2");
    EXPECT_TRUE(logic->SaveRecord());
    EXPECT_EQ(DCount(season, "*", "SITES", "SITE=1 AND NAME='North 2' AND SELECTED=0"), 1);
}

// The map window writes the shown site's coordinates to the file while the
// editor waits for it: the boxes show them, and a save of another edit keeps
// them, where it had put the old ones back.
TEST_F(SiteEditorTest, CoordinatesTheMapSavedShowAndOutliveTheNextSave) {
    logic->Activate();
    ASSERT_EQ(box[kSiteBoxName]->Text(), "North");
    const auto before = SiteEditorHooksOf().showGps;
    SiteEditorHooksOf().showGps = [this] {
        Run(season, "UPDATE SITES SET Latitude = -35.5, Longitude = 147.25 WHERE SITE = 1");
    };
    logic->Gps();
    SiteEditorHooksOf().showGps = before;
    EXPECT_EQ(box[43]->Text(), "-35.5");
    EXPECT_EQ(box[44]->Text(), "147.25");
    EXPECT_EQ(logic->EditMode(), kSiteViewing);
    Type(kSiteBoxName, "North 2");
    EXPECT_TRUE(logic->SaveRecord());
    EXPECT_EQ(DCount(season, "*", "SITES", "SITE=1 AND NAME='North 2' AND Latitude=-35.5 AND Longitude=147.25"), 1);
    // Figures with no exact binary form show as the map wrote them.
    SiteEditorHooksOf().showGps = [this] {
        Run(season, "UPDATE SITES SET Latitude = -39.7009, Longitude = 176.9049 WHERE SITE = 1");
    };
    logic->Gps();
    SiteEditorHooksOf().showGps = before;
    EXPECT_EQ(box[43]->Text(), "-39.7009");
    EXPECT_EQ(box[44]->Text(), "176.9049");
}

// A season without sites: its activation starts the first site, and Save adds
// the record and its table.
TEST_F(SiteEditorTest, TheFirstSiteOfAnEmptySeasonIsSaved) {
    AddSeason(2, "Empty season", "S2.MDB");
    const std::string empty = SeasonFile("S2.MDB", {});
    CloseAllDatabases();
    ASSERT_TRUE(Open(2));
    // Neither way of making a new site finds a site to copy: each says so.
    create.SetValue(1, true);
    logic->WarningsTick(false);
    program.Messages().shown.clear();
    logic->Activate();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text,
              "Cannot find the template season file: SAMPLE.MDB\r\nThe new site starts empty.");
    logic->DoCommand(9);
    create.SetValue(0, true);
    program.Messages().shown.clear();
    logic->Activate();
    EXPECT_NE(status.Text().find("no site is shown to copy"), std::string::npos) << status.Text();
    ASSERT_EQ(logic->EditMode(), kSiteNew);
    EXPECT_EQ(box[kSiteBoxSite]->Text(), "1");
    Type(kSiteBoxName, "Top block");
    EXPECT_TRUE(logic->SaveRecord());
    EXPECT_EQ(logic->EditMode(), kSiteViewing);
    EXPECT_EQ(DCount(empty, "*", "SITES", "SITE=1 AND NAME='Top block' AND [FROM]='SITE1'"), 1);
    EXPECT_TRUE(TableExistInFile("SITE1", empty));
    EXPECT_EQ(count.Text(), "1");
    EXPECT_GT(Node("S1"), 0);
    for (const auto& shown : program.Messages().shown) ADD_FAILURE() << shown.text;
}

// A write that fails is told once: by the editor when the sites said nothing,
// never again after the sites' own report.
TEST_F(SiteEditorTest, AFailedWriteIsToldOnce) {
    logic->Activate();
    Type(kSiteBoxName, "Renamed");
    logic->saveData = [](const FieldPairs&, int) { return false; };
    program.Messages().shown.clear();
    EXPECT_FALSE(logic->SaveRecord());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find("Site 1 is not saved"), std::string::npos)
        << program.Messages().shown[0].text;
    EXPECT_EQ(logic->EditMode(), kSiteEdited);

    logic->saveData = [this](const FieldPairs& rows, int n) { return Seasons().Sites().SaveData(rows, n); };
    Database db;
    ASSERT_TRUE(OpenDatabase(season, db));
    db->Exec("CREATE TRIGGER no_edits BEFORE UPDATE ON SITES BEGIN SELECT RAISE(ABORT, 'disk full'); END");
    program.Messages().shown.clear();
    EXPECT_FALSE(logic->SaveRecord());
    EXPECT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(DCount(season, "*", "SITES", "NAME='Renamed'"), 0);
}

// The record's tabs do not show a site's graph settings: a new site takes
// them from the site or template it copies. Blank dates are stored blank.
TEST_F(SiteEditorTest, ANewSiteTakesTheGraphsOfWhatItCopiesAndBlankDatesStayBlank) {
    Run(season,
        "UPDATE SITES SET TGRAPH='Soil water~400~0~1 Sep 2025~30 Apr 2026~DATE', "
        "DGRAPH='Profile~0~50~0~120', Rows='RZ1~RZ2~RZ3' WHERE SITE=5");
    SeasonFile("SAMPLE.MDB", {{998, "Template block", 9}});
    Run(program.Home() + "SAMPLE.MDB", "UPDATE SITES SET TGRAPH='Template~300~0~TODAY-90~TODAY+10~DATE', Rows='RZ1'");
    CloseAllDatabases();
    ASSERT_TRUE(Open(1));
    logic->Activate();
    Click("S5");
    NewCopy();
    ASSERT_EQ(box[kSiteBoxSite]->Text(), "6");
    ASSERT_TRUE(logic->SaveRecord());
    const auto field = [&](long site, const char* name) {
        return DLookUp(season, name, "SITES", "SITE=" + std::to_string(site));
    };
    EXPECT_EQ(field(6, "TGRAPH").ToText(), "Soil water~400~0~1 Sep 2025~30 Apr 2026~DATE");
    EXPECT_EQ(field(6, "DGRAPH").ToText(), "Profile~0~50~0~120");
    EXPECT_EQ(field(6, "Rows").ToText(), "RZ1~RZ2~RZ3");
    for (const char* date : {"SEASONSTART", "PDATE", "DATE1", "DATE3", "DATE6", "SEASONEND"}) {
        EXPECT_TRUE(field(6, date).IsNull()) << date;
    }

    create.SetValue(1, true);
    logic->DoCommand(6);
    ASSERT_EQ(box[kSiteBoxSite]->Text(), "999");
    ASSERT_TRUE(logic->SaveRecord());
    EXPECT_EQ(field(999, "TGRAPH").ToText(), "Template~300~0~TODAY-90~TODAY+10~DATE");
    EXPECT_EQ(field(999, "Rows").ToText(), "RZ1");
    EXPECT_TRUE(field(999, "DGRAPH").IsNull());

    // An edited site keeps its blank dates blank, not day 0.
    Click("S1");
    Type(kSiteBoxName, "North edited");
    ASSERT_TRUE(logic->SaveRecord());
    EXPECT_EQ(DCount(season, "*", "SITES", "SITE=1 AND PDATE IS NULL AND DATE1 IS NULL AND SEASONEND IS NULL"), 1);
}

// Sites > New copying site 1: 2 is taken, so the first free number after it;
// site 1's table is its own, so the new site's is "SITE" and its number.
TEST_F(SiteEditorTest, AddModeStartsANewSiteUnderAFreeNumberAndTable) {
    logic->SetAddMode(1);
    create.SetValue(0, true);
    logic->WarningsTick(false);
    logic->Activate();
    EXPECT_EQ(logic->EditMode(), kSiteNew);
    EXPECT_EQ(logic->AddMode(), 0);
    EXPECT_EQ(box[kSiteBoxSite]->Text(), "3");
    EXPECT_EQ(box[kSiteBoxTable]->Text(), "SITE3");
    EXPECT_TRUE(logic->SaveRecord());
    EXPECT_EQ(DCount(season, "*", "SITES", "SITE=3 AND NAME='North' AND [FROM]='SITE3'"), 1);
}

// A season made in the season editor with its defaults (a copy of
// "Sample.MDB") holds no site, the template file keeps its site, and the new
// season's first site comes from that template.
TEST_F(SiteEditorTest, ASeasonMadeWithTheDefaultsHoldsNoTemplateSiteAndSitesNewStillCopiesIt) {
    const std::string sample = SeasonFile("SAMPLE.MDB", {{998, "New site", 9}});
    ASSERT_TRUE(CreateReadingsTable("R998", sample, false));
    test::FakeListControl seasonList, source{ListKind::ComboBox, 0};
    EditSeasonLogic seasonEditor(seasonList, source, {});
    // As Edit Season > New opens it.
    seasonEditor.AddMode();
    seasonEditor.Activate();
    ASSERT_EQ(seasonEditor.Choices().copy, 0);
    const long id = std::stol(seasonEditor.Box(kBoxID));
    const std::string made = program.Home() + seasonEditor.Box(kBoxDatafile);
    seasonEditor.Command(8);
    ASSERT_EQ(seasonEditor.Mode(), kEditViewing);
    EXPECT_EQ(DCount(made, "*", "SITES"), 0);
    EXPECT_EQ(DCount(sample, "*", "SITES", "SITE=998"), 1);

    CloseAllDatabases();
    ASSERT_TRUE(Open(id));
    create.SetValue(1, true);
    logic->WarningsTick(false);
    logic->SetAddMode(1);
    logic->Activate();
    ASSERT_EQ(logic->EditMode(), kSiteNew);
    EXPECT_EQ(box[kSiteBoxSite]->Text(), "999");
    EXPECT_EQ(box[kSiteBoxName]->Text(), "New site");
    EXPECT_TRUE(logic->SaveRecord());
    EXPECT_EQ(DCount(made, "*", "SITES", "SITE=999 AND NAME='New site'"), 1);
    EXPECT_EQ(DCount(sample, "*", "SITES", "SITE=998"), 1);
}

// Two sites from one template in a season: each is proposed the first free
// number after the template's and saves, from the New command (the table
// follows the number) as from Sites > New (the template's table while free).
// Site 1005 is there already, so the second is 1000, not one past the last.
TEST_F(SiteEditorTest, TwoSitesFromOneTemplateAreProposedFreeNumbersAndBothSave) {
    const std::string sample = SeasonFile("SAMPLE.MDB", {{998, "Template block", 9}});
    struct Case {
        const char* way;
        long season;
        bool menu;
        const char* tables[2];
    };
    for (const Case& c :
         {Case{"New command", 2, false, {"SITE999", "SITE1000"}}, Case{"Sites > New", 3, true, {"R998", "SITE1000"}}}) {
        SCOPED_TRACE(c.way);
        const std::string file = "S" + std::to_string(c.season) + ".MDB";
        AddSeason(c.season, c.way, file);
        const std::string path = SeasonFile(file, {{1005, "Far", 8}});
        CloseAllDatabases();
        ASSERT_TRUE(Open(c.season));
        create.SetValue(1, true);
        logic->WarningsTick(false);
        program.Messages().shown.clear();
        if (!c.menu) logic->Activate();
        for (int k = 0; k < 2; ++k) {
            if (c.menu) {
                logic->SetAddMode(1);
                logic->Activate();
            } else {
                logic->DoCommand(6);
            }
            ASSERT_EQ(logic->EditMode(), kSiteNew) << k;
            EXPECT_EQ(box[kSiteBoxSite]->Text(), std::to_string(999 + k));
            EXPECT_EQ(box[kSiteBoxTable]->Text(), c.tables[k]);
            EXPECT_TRUE(logic->SaveRecord()) << k;
            EXPECT_EQ(DCount(path, "*", "SITES",
                             "SITE=" + std::to_string(999 + k) + " AND NAME='Template block' AND [FROM]='" +
                                 c.tables[k] + "'"),
                      1);
            EXPECT_TRUE(TableExistInFile(c.tables[k], path));
        }
        for (const auto& shown : program.Messages().shown) ADD_FAILURE() << shown.text;
    }
    EXPECT_EQ(DCount(sample, "*", "SITES"), 1);
}

TEST_F(SiteEditorTest, ARefusedSaveKeepsTheEditsAndTheWindowOnTheSite) {
    logic->Activate();
    Click("S1");
    NewCopy();
    Type(kSiteBoxSite, "5");
    Type(kSiteBoxTable, "R5");
    program.Messages().shown.clear();
    EXPECT_FALSE(logic->SaveRecord());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& message = program.Messages().shown[0].text;
    EXPECT_NE(message.find("Site: 5 already used by site:Creek"), std::string::npos);
    EXPECT_NE(message.find("Table: R5 already used by site:Creek"), std::string::npos);
    EXPECT_EQ(logic->EditMode(), kSiteNew);
    EXPECT_EQ(box[kSiteBoxSite]->Text(), "5");

    // Close and the tree stay on the unsaved site.
    logic->DoCommand(0);
    EXPECT_FALSE(hidden);
    Click("S2");
    EXPECT_EQ(logic->EditMode(), kSiteNew);
    EXPECT_EQ(box[kSiteBoxSite]->Text(), "5");
    EXPECT_EQ(DCount(season, "*", "SITES"), 3);
}

TEST_F(SiteEditorTest, ARenumberedSiteTakesItsTableAlongAndAFailedWriteGivesTheTableBack) {
    logic->Activate();
    Click("S2");
    Type(kSiteBoxSite, "7");
    ASSERT_EQ(logic->EditMode(), kSiteEdited);
    logic->DoCommand(8);
    EXPECT_EQ(DCount(season, "*", "SITES", "SITE=7 AND [FROM]='SITE7'"), 1);
    EXPECT_TRUE(TableExistInFile("SITE7", season));
    EXPECT_FALSE(TableExistInFile("R2", season));
    EXPECT_EQ(logic->LoadedSite(), 7);

    Type(kSiteBoxSite, "8");
    logic->saveData = [](const FieldPairs&, int) { return false; };
    EXPECT_FALSE(logic->SaveRecord());
    EXPECT_EQ(DCount(season, "*", "SITES", "SITE=7 AND [FROM]='SITE7'"), 1);
    EXPECT_TRUE(TableExistInFile("SITE7", season));
    EXPECT_FALSE(TableExistInFile("SITE8", season));
    EXPECT_EQ(logic->EditMode(), kSiteEdited);
}

TEST_F(SiteEditorTest, TableCommandsRefuseNamesThatAreNotTheSitesOwn) {
    logic->Activate();
    for (const char* name : {"SITES", "YEARS", "R5", "x\";DROP TABLE SITES;--", "a b"}) {
        Type(kSiteBoxTable, name);
        program.Messages().shown.clear();
        logic->DoCommand(16);
        logic->DoCommand(12);
        logic->DoCommand(18);
        EXPECT_EQ(program.Messages().shown.size(), 3u) << name;
    }
    for (const char* table : {"SITES", "YEARS", "R5", "R1"}) EXPECT_TRUE(TableExistInFile(table, season)) << table;
    EXPECT_EQ(DCount(season, "*", "SITES"), 3);
}

TEST_F(SiteEditorTest, AMissingTemplateFileIsToldMakesNoFileAndTheNewNumberIsFree) {
    logic->Activate();
    create.SetValue(1, true);
    logic->WarningsTick(false);
    logic->DoCommand(6);
    EXPECT_TRUE(program.Shown("Cannot find the template season file: SAMPLE.MDB"));
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "SAMPLE.MDB"));
    EXPECT_EQ(box[kSiteBoxSite]->Text(), "6");
    EXPECT_EQ(box[kSiteBoxName]->Text(), "North");

    // A file that is no database is not opened either.
    logic->DoCommand(9);
    program.WriteFile("NOTDB.MDB", "plain text");
    seasonMDB.SetText("NOTDB.MDB");
    logic->DoCommand(6);
    EXPECT_TRUE(program.Shown("Cannot find the template season file: NOTDB.MDB"));
}

TEST_F(SiteEditorTest, ATemplateSiteIsCopiedWholeAndNumberedOnFromIt) {
    const std::string sample = SeasonFile("SAMPLE.MDB", {{998, "Template block", 9}});
    CloseAllDatabases();
    ASSERT_TRUE(Open(1));
    logic->Activate();
    create.SetValue(1, true);
    logic->WarningsTick(false);
    logic->DoCommand(6);
    EXPECT_EQ(box[kSiteBoxSite]->Text(), "999");
    EXPECT_EQ(box[kSiteBoxName]->Text(), "Template block");
    EXPECT_EQ(box[kSiteBoxFarm]->Text(), "9");

    logic->DoCommand(9);
    siteTemplate.SetText("997");
    logic->DoCommand(6);
    EXPECT_TRUE(program.Shown("Cannot find site: 997 in database: SAMPLE.MDB"));
}

TEST_F(SiteEditorTest, ChoosingAKeyRowForRainSetsKeydataItemsInTheOptionString) {
    logic->Activate();
    keyRow[2].SetListIndex(3);
    logic->KeyRowClick(2);
    EXPECT_EQ(box[kSiteBoxOptions]->Text()[40], 'H');
    EXPECT_EQ(logic->EditMode(), kSiteEdited);
    logic->DoCommand(8);
    Seasons().Sites().FindRID(1, false);
    EXPECT_EQ(Seasons().Sites().SiteOption(41), 1);
    EXPECT_EQ(Seasons().Sites().SiteOption(44), 3);
}

TEST_F(SiteEditorTest, SetFromSeasonStartMovesTheDatesAndAStartBefore1990IsRefused) {
    logic->Activate();
    logic->EditBox(31).SetValue(Variant::Date(DateSerial(2025, 9, 1)));
    logic->EditBox(32).SetValue(Variant::Date(DateSerial(2023, 10, 10)));
    logic->EditBox(39).SetValue(Variant::Date(DateSerial(2024, 4, 30)));
    logic->DoCriticalDates(0);
    EXPECT_EQ(box[32]->Text(), "10 Oct 2025");
    EXPECT_EQ(box[39]->Text(), "30 Apr 2026");
    EXPECT_EQ(logic->EditMode(), kSiteEdited);

    logic->EditBox(31).SetValue(Variant::Date(DateSerial(1989, 9, 1)));
    logic->DoCriticalDates(0);
    EXPECT_TRUE(program.Shown("Enter season start date"));
    EXPECT_EQ(box[32]->Text(), "10 Oct 2025");
}

// The window's boxes and questions are in the words of the language file,
// around the names, numbers and dates they show.
TEST_F(SiteEditorTest, TheBoxesReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n21071~0~Le site\r\n21072~0~attendra la fin de la course.\r\n"
                      "21075~0~Modele absent :\r\n21076~0~Copie du site.\r\n21078~0~Site absent :\r\n"
                      "21079~0~dans\r\n21086~0~Date de debut ?\r\n21088~0~Toutes apres\r\n");
    logic->Activate();
    logic->WarningsTick(false);
    const test::SaysCase cases[] = {
        {"no template file",
         [&] {
             create.SetValue(1, true);
             logic->DoCommand(6);
             logic->DoCommand(9);
         },
         "Modele absent : SAMPLE.MDB\r\nCopie du site."},
        {"no template site",
         [&] {
             SeasonFile("SAMPLE.MDB", {{998, "Template block", 9}});
             siteTemplate.SetText("997");
             logic->DoCommand(6);
             logic->DoCommand(9);
             create.SetValue(0, true);
         },
         "Site absent : 997 dans SAMPLE.MDB\r\nCopie du site."},
        {"dates moved after the start",
         [&] {
             program.Messages().answers = {vbNo};
             logic->EditBox(31).SetValue(Variant::Date(DateSerial(2025, 9, 1)));
             logic->DoCriticalDates(0);
         },
         "Toutes apres 1 Sep 2025 ?"},
        {"a start before 1990",
         [&] {
             logic->EditBox(31).SetValue(Variant::Date(DateSerial(1989, 9, 1)));
             logic->DoCriticalDates(0);
         },
         "Date de debut ?"},
        {"saved during another run",
         [&] {
             const int run = 0;
             const RunHold hold(&run, "Run", [] {});
             logic->EditSiteChange(kSiteBoxName);
             logic->DoCommand(8);
         },
         "Le site 1 attendra la fin de la course."},
    };
    test::ExpectEachSays(program.Messages(), cases, test::BoxShown::First);
}

// The readings table's questions and the farm's status are in the words of
// the language file; each question ends in one "?".
TEST_F(SiteEditorTest, TheTableQuestionsAndTheFarmStatusReadTheLanguageFile) {
    program.WriteFile("ENG.LNG",
                      "header~\r\n135~0~Creer\r\n21079~0~dans la base :\r\n21080~0~Table\r\n"
                      "21275~0~Renommer :\r\n21276~0~en :\r\n21277~0~dans le fichier :\r\n"
                      "21278~0~existe deja - supprimer\r\n21281~0~Ferme...\r\n");
    logic->Activate();
    Click("Hill");
    EXPECT_EQ(status.Text(), "Ferme...");

    if (!TableExistInFile("R1", season)) {
        ASSERT_TRUE(CreateReadingsTable("R1", season, false));
    }
    ASSERT_TRUE(CreateReadingsTable("SITE3", season, false));
    auto& shown = program.Messages().shown;
    Click("S2");
    NewCopy();
    logic->WarningsTick(true);
    program.Messages().answers = {vbYes, vbNo};
    shown.clear();
    EXPECT_TRUE(logic->SaveRecord());
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "Creer: 'SITE3' dans la base : " + season + " ?");
    EXPECT_EQ(shown[1].text, "Table SITE3 existe deja - supprimer ?");

    Click("S1");
    Type(kSiteBoxTable, "R9");
    program.Messages().answers = {vbNo};
    shown.clear();
    logic->DoCommand(18);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text, "Renommer : R1 en : R9 dans le fichier :" + season + " ?");
}

TEST_F(SiteEditorTest, ListsOfTheRecordLoadAndSaveWhole) {
    Run(season,
        "UPDATE SITES SET Zones='0-60~20-60~0-100~5-9~1-2', Depths='10~20~abc~0', "
        "KEYS='Rain~K1*2:Double:0.0' WHERE SITE=1");
    CloseAllDatabases();
    ASSERT_TRUE(Open(1));
    logic->Activate();
    EXPECT_EQ(zone[1]->Text(), "0 cm");
    EXPECT_EQ(zone[4]->Text(), "60 cm");
    EXPECT_EQ(zone[6]->Text(), "100 cm");
    EXPECT_EQ(zone[7]->Text(), "0 cm");
    EXPECT_EQ(zone[8]->Text(), "200 cm");
    EXPECT_NE(status.Text().find("Zones holds 5 items"), std::string::npos);
    EXPECT_EQ(depth[2]->Text(), "20 cm");
    EXPECT_EQ(depth[3]->Text(), "");
    EXPECT_EQ(keyName[1]->Text(), "Rain");
    EXPECT_EQ(keyName[2]->Text(), "Double");
    EXPECT_EQ(keyRow[0].List(3), "Key3");
    logic->PlainChange();
    logic->DoCommand(8);
    RecordsetPtr rs;
    long n = 0;
    ASSERT_TRUE(OpenRecordset(season, "SELECT Zones, Depths, KEYS FROM SITES WHERE SITE=1", 2, n, rs));
    EXPECT_EQ(rs->Value(0).ToText(), "0-60~20-60~0-100");
    EXPECT_EQ(rs->Value(1).ToText(), "10~20~~~~~~~~~~~~~~");
    EXPECT_EQ(rs->Value(2).ToText().substr(0, 24), ":Rain:~K1*2:Double:0.0~:");
}

TEST_F(SiteEditorTest, KeydataValuesNeedTheSitesOwnReadings) {
    logic->Activate();
    logic->CalculateKeyDataItems();
    for (int k = 1; k <= 16; ++k) EXPECT_EQ(keyResult[k]->Text(), "-") << k;
}

// A new site's questions about its readings table come before anything is
// written, so a program killed at one leaves no site without its table; each
// answer then writes the site and what it says of the table.
TEST_F(SiteEditorTest, ANewSitesTableIsAskedAboutBeforeTheSiteIsWritten) {
    struct Case {
        const char* answers;
        bool tableThere;  // a table of the name that no site uses
        bool made;        // a new, empty table
    };
    const Case cases[] = {
        {"Yes", false, true},
        {"No", false, false},
        {"Yes, delete the table there: Yes", true, true},
        {"Yes, delete the table there: No", true, false},
    };
    logic->Activate();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.answers);
        if (c.tableThere) {
            ASSERT_TRUE(CreateReadingsTable("SITE3", season, false));
            Run(season, "INSERT INTO SITE3 (DATE, TYPE) VALUES (46000, 1)");
        }
        Click("S2");
        NewCopy();
        ASSERT_EQ(box[kSiteBoxTable]->Text(), "SITE3");
        logic->WarningsTick(true);
        auto& messages = program.Messages();
        messages.shown.clear();
        messages.answers = {vbYes};
        if (c.tableThere) messages.answers.push_back(c.made ? vbYes : vbNo);
        if (std::string(c.answers) == "No") messages.answers = {vbNo};
        std::vector<long> sitesAtQuestions;
        messages.whileShown = [&] { sitesAtQuestions.push_back(DCount(season, "*", "SITES", "SITE=3")); };
        EXPECT_TRUE(logic->SaveRecord());
        messages.whileShown = nullptr;
        ASSERT_EQ(messages.shown.size(), c.tableThere ? 2u : 1u);
        EXPECT_EQ(messages.shown[0].text, "Create new: 'SITE3' in database: " + season + " ?");
        if (c.tableThere) {
            EXPECT_EQ(messages.shown[1].text, "Table SITE3 already exists - delete existing ?");
        }
        EXPECT_EQ(sitesAtQuestions, std::vector<long>(messages.shown.size(), 0L));
        EXPECT_EQ(logic->EditMode(), kSiteViewing);
        EXPECT_EQ(DCount(season, "*", "SITES", "SITE=3 AND [FROM]='SITE3'"), 1);
        EXPECT_EQ(TableExistInFile("SITE3", season), c.made || c.tableThere);
        if (c.tableThere) {
            EXPECT_EQ(DCount(season, "*", "SITE3", "TYPE=1"), c.made ? 0 : 1);
        }
        EXPECT_EQ(status.Text(), "");

        Run(season, "DELETE FROM SITES WHERE SITE=3");
        ASSERT_TRUE(DeleteTableIfExists("SITE3", season, false));
        Seasons().Sites().RecordsChanged("TEST");
        logic->Activate();
    }
}

// A table that cannot be made saves no site either: the save is refused, the
// new site stays in the window, and a second Save writes both.
TEST_F(SiteEditorTest, ATableThatCannotBeMadeLeavesTheNewSiteUnsaved) {
    logic->Activate();
    Click("S2");
    NewCopy();
    ASSERT_EQ(box[kSiteBoxTable]->Text(), "SITE3");
    auto& styles = Hooks().writeDefaultGraphStyles;
    const auto kept = styles;
    styles = [](std::string_view, std::string_view) { return false; };
    const bool saved = logic->SaveRecord();
    styles = kept;
    EXPECT_FALSE(saved);
    EXPECT_EQ(logic->EditMode(), kSiteNew);
    EXPECT_EQ(box[kSiteBoxSite]->Text(), "3");
    EXPECT_EQ(status.Text(), "Create new: SITE3");
    EXPECT_EQ(DCount(season, "*", "SITES", "SITE=3"), 0);
    EXPECT_FALSE(TableExistInFile("SITE3", season));
    EXPECT_EQ(Node("S3"), 0);
    EXPECT_EQ(Seasons().Sites().Count(), 3);

    EXPECT_TRUE(logic->SaveRecord());
    EXPECT_EQ(logic->EditMode(), kSiteViewing);
    EXPECT_EQ(DCount(season, "*", "SITES", "SITE=3 AND [FROM]='SITE3'"), 1);
    EXPECT_TRUE(TableExistInFile("SITE3", season));
    EXPECT_GT(Node("S3"), 0);
}

// The season file as the next start finds it (a hot journal rolled back):
// whether it is whole, each site's readings table, and its tables.
struct SeasonOnDisk {
    std::string integrity;
    std::map<long, std::string> tableOfSite;
    std::set<std::string> tables;
};

SeasonOnDisk ReadSeasonOnDisk(const std::string& path) {
    SeasonOnDisk disk;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        disk.integrity = "cannot open " + path;
        return disk;
    }
    const auto each = [&](const char* sql, auto&& row) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, sql, -1, &st, nullptr) == SQLITE_OK)
            while (sqlite3_step(st) == SQLITE_ROW) row(st);
        sqlite3_finalize(st);
    };
    const auto text = [](sqlite3_stmt* st, int c) {
        const unsigned char* v = sqlite3_column_text(st, c);
        return v ? std::string(reinterpret_cast<const char*>(v)) : std::string();
    };
    each("PRAGMA integrity_check", [&](sqlite3_stmt* st) { disk.integrity += text(st, 0); });
    each("SELECT SITE, [FROM] FROM SITES",
         [&](sqlite3_stmt* st) { disk.tableOfSite[static_cast<long>(sqlite3_column_int64(st, 0))] = text(st, 1); });
    each("SELECT name FROM sqlite_master WHERE type = 'table'",
         [&](sqlite3_stmt* st) { disk.tables.insert(text(st, 0)); });
    sqlite3_close(db);
    return disk;
}

// New sites saved and then renumbered, one after another, killed at moments
// all through the saves: the file is whole, every site saved has its
// readings table and every table made or renamed has its site.
TEST_F(SiteEditorTest, ASiteKilledDuringOrAfterItsSaveLeavesTheSiteAndItsTableOrNeither) {
    logic->Activate();
    Click("S2");
    long next = 100;
    const auto save = [&] {
        if (!Seasons().RefreshSites()) return false;
        NewCopy();
        Type(kSiteBoxSite, std::to_string(next++));
        if (!logic->SaveRecord() || logic->EditMode() != kSiteViewing) return false;
        // The site given another number takes its table along.
        Type(kSiteBoxSite, std::to_string(next++));
        return logic->SaveRecord() && logic->EditMode() == kSiteViewing;
    };
    // How long one save takes here, to kill at points all through one.
    const auto began = std::chrono::steady_clock::now();
    ASSERT_TRUE(save());
    const auto one = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - began);
    std::mt19937 random(std::random_device{}());
    std::uniform_int_distribution<long> within(0, std::max<long>(1, static_cast<long>(one.count())));
    for (int kill = 1; kill <= 16; ++kill) {
        SCOPED_TRACE("kill " + std::to_string(kill));
        CloseAllDatabases();
        next = 1000 * kill;
        EXPECT_TRUE(test::KillMidway([&](int) { return save(); }, std::chrono::milliseconds(within(random))));
        const SeasonOnDisk disk = ReadSeasonOnDisk(season);
        ASSERT_EQ(disk.integrity, "ok");
        EXPECT_GE(disk.tableOfSite.size(), 5u);
        for (const auto& [site, table] : disk.tableOfSite)
            EXPECT_EQ(disk.tables.count(table), 1u) << "site " << site << " has no table " << table;
        for (const std::string& table : disk.tables) {
            if (table.rfind("SITE", 0) != 0 || table == "SITES") continue;
            const long site = std::stol(table.substr(4));
            EXPECT_EQ(disk.tableOfSite.count(site), 1u) << table << " has no site";
        }
    }
}

// A site given a new number and its table renamed are one commit: while the
// record is written, the file as the next start would find it after a kill
// still holds the table under its old name.
TEST_F(SiteEditorTest, ARenumberedSitesTableIsRenamedInOneCommitWithTheRecord) {
    logic->Activate();
    Click("S2");
    Type(kSiteBoxSite, "7");
    SeasonOnDisk during;
    logic->saveData = [&](const FieldPairs& rows, int n) {
        during = ReadSeasonOnDisk(season);
        return Seasons().Sites().SaveData(rows, n);
    };
    EXPECT_TRUE(logic->SaveRecord());
    EXPECT_EQ(during.tableOfSite[2], "R2");
    EXPECT_EQ(during.tables.count("R2"), 1u);
    EXPECT_EQ(during.tables.count("SITE7"), 0u);
    const SeasonOnDisk after = ReadSeasonOnDisk(season);
    EXPECT_EQ(after.tableOfSite.count(2), 0u);
    EXPECT_EQ(after.tableOfSite.at(7), "SITE7");
    EXPECT_EQ(after.tables.count("SITE7"), 1u);
    EXPECT_EQ(after.tables.count("R2"), 0u);
}

}  // namespace
}  // namespace terva

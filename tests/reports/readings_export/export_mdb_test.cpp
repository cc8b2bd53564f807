// The database export over a season of three sites: readings of one type
// in a date range with their season and site, a second export replacing
// the first, No leaving the tables, the date the choice needs, and the
// sites of a season copied once without writing into the season's file.
#include "reports/readings_export/export_mdb.h"
#include "base/text/text_helpers.h"
#include "db/table_procedures.h"
#include "runtime/units/code_tables.h"
#include "seasons/seasons_fixture.h"
#include "support/fake_controls.h"
#include "support/scripted_dialogs.h"

namespace terva::test {
namespace {

// Exports season 5, whose file has three sites of six readings each, into the database all and
// reads the result back with SQL. Command 2 exports the readings and command 1 the sites.
class ExportMDBTest : public SeasonsTest {
protected:
    // The order matters: the season file and its reading tables exist before the season is added
    // and opened, and the type list is filled before Bind and ControlsLoad, which work on it.
    void SetUp() override {
        SeasonsTest::SetUp();
        s5 = SeasonFile("S5.MDB", {{1, "One", 8}, {2, "Two", 8}, {3, "Three", 9}});
        for (long site : {1, 2, 3}) Readings(s5, site, 6);
        AddSeason(5, "Five", "S5.MDB");
        ASSERT_TRUE(Open(5));
        types.AddItem("Probe");
        // The item data holds the TYPE value of the readings, so Probe stands for rows with TYPE 1
        // and Irrigation for TYPE 2.
        types.SetItemData(0, 1);
        types.AddItem("Irrigation");
        types.SetItemData(1, 2);
        types.SetListIndex(0);
        controls.cmbColumnTypes = &types;
        controls.cmbCrops = &crops;
        controls.txtDate = {&date0, &date1};
        logic.Bind(controls);
        logic.ControlsLoad();
    }

    // Rows of types 1, 2, 1, ... dated 45000, 45001, ...
    void Readings(const std::string& file, long site, int rows) {
        const std::string table = "R" + std::to_string(site);
        ASSERT_TRUE(CheckTableAndDatabase(table, "READINGS.DEF", file));
        Database db;
        ASSERT_TRUE(OpenDatabase(file, db));
        // The recursive query counts i from 0 to rows - 1. For site 2 and i = 3 it inserts ID 4,
        // TYPE 2, date 45003 and R1 = 2 * 10 + 3 = 23. The starting row is not filtered, so rows
        // must be at least 1.
        db->Exec("WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i + 1 < " +
                 std::to_string(rows) + ") INSERT INTO " + table +
                 " (ID, TYPE, [DATE], R1) SELECT i + 1, 1 + i % 2, 45000 + i, " + std::to_string(site * 10) +
                 " + i FROM n");
    }

    // "season:site:id" of every READINGS row, in order.
    std::vector<std::string> Exported() {
        std::vector<std::string> rows;
        long count = 0;
        RecordsetPtr rs;
        if (!OpenRecordset(all, "SELECT SEASONID, SITEID, ID FROM READINGS ORDER BY SITEID, ID", db::dbOpenSnapshot,
                           count, rs)) {
            // A marker text makes a comparison fail with a readable reason, where an empty list
            // would look like an export without rows.
            return {"no READINGS"};
        }
        for (long i = 0; i < count; ++i) {
            rs->SetAbsolutePosition(i);
            rows.push_back(rs->Value(0).ToText() + ":" + rs->Value(1).ToText() + ":" + rs->Value(2).ToText());
        }
        return rows;
    }

    void ExportReadings(int whichColumn, int whichDate, double first, double second) {
        logic.Choices().whichSeason = 2;
        logic.Choices().whichSite = 0;
        logic.Choices().whichColumn = whichColumn;
        logic.Choices().whichDate = whichDate;
        logic.DateBox(0).SetValue(Variant(first));
        logic.DateBox(1).SetValue(Variant(second));
        logic.Cmd_DoIt_Click(2);
    }

    // Declared before logic, which is built from a reference to it; members are destroyed in
    // reverse order, so it also outlives logic.
    std::unique_ptr<IReadingsExportSeasons> seasons = ProgramReadingsExportSeasons();
    ExportMDBLogic logic{*seasons};
    FakeListControl types;
    FakeListControl crops;
    FakeTextControl date0, date1;
    ExportMDBControls controls;
    std::string s5;
};

TEST_F(ExportMDBTest, ReadingsOfATypeBetweenTwoDatesReplaceTheLastExport) {
    // Types 1 fall on 45000, 45002, 45004 (ids 1, 3, 5).
    ExportReadings(1, 2, 45002, 45004);
    const std::vector<std::string> expected = {"5:1:3", "5:1:5", "5:2:3", "5:2:5", "5:3:3", "5:3:5"};
    EXPECT_EQ(Exported(), expected);
    EXPECT_NE(logic.LastMessage().find("All Probe record(s)\r\nBetween "), std::string::npos) << logic.LastMessage();
    EXPECT_EQ(logic.ExportState(), ExportIdle);

    // Id 6, of TYPE 2, is the one reading dated 45005, so column choice 0 is not held to the Probe
    // type. Ids 3 and 5 are gone because the export replaces the table.
    ExportReadings(0, 3, 0, 45005);
    EXPECT_EQ(Exported(), (std::vector<std::string>{"5:1:6", "5:2:6", "5:3:6"}));
    // Date choice 1 uses the first box alone, so the 0 in the second has no effect.
    ExportReadings(0, 1, 45000, 0);
    EXPECT_EQ(Exported(), (std::vector<std::string>{"5:1:1", "5:2:1", "5:3:1"}));
    EXPECT_TRUE(program.Messages().shown.size() <= 3u) << "only the three questions";
}

TEST_F(ExportMDBTest, NoAtTheQuestionLeavesBothTables) {
    ExportReadings(0, 0, 0, 0);
    logic.Cmd_DoIt_Click(1);
    const long sites = DCount(all, "SITE", "SITES");
    ASSERT_EQ(sites, 3);
    program.Messages().answers = {vbNo, vbNo};
    ExportReadings(1, 0, 0, 0);
    logic.Cmd_DoIt_Click(1);
    // All 3 * 6 = 18 rows of the first export remain; an export of TYPE 1 alone would have left 9.
    EXPECT_EQ(Exported().size(), 18u);
    EXPECT_EQ(DCount(all, "SITE", "SITES"), sites);
    EXPECT_FALSE(Seasons().BLProcessing());
}

TEST_F(ExportMDBTest, TheDateTheChoiceNeedsMustBeThere) {
    int focused = -1;
    logic.focusDate = [&](int box) { focused = box; };
    struct Case {
        int whichDate;
        int emptyBox;
    };
    for (const Case c : {Case{1, 0}, Case{2, 0}, Case{3, 1}}) {
        program.Messages().shown.clear();
        logic.Choices().whichDate = c.whichDate;
        logic.DateBox(c.emptyBox).SetValue(Variant::Null());
        // The other box gets a valid date, so the message and the focus can only concern the
        // emptied one.
        logic.DateBox(1 - c.emptyBox).SetValue(Variant(45000.0));
        logic.Cmd_DoIt_Click(2);
        ASSERT_EQ(program.Messages().shown.size(), 1u) << c.whichDate;
        EXPECT_EQ(program.Messages().shown[0].text, "enter a date");
        EXPECT_EQ(focused, c.emptyBox);
    }
    EXPECT_FALSE(TableExistInFile("READINGS", all));
}

TEST_F(ExportMDBTest, SitesOfASeasonGoInOnceAndTheSeasonFileIsOnlyRead) {
    logic.Choices().whichSeason = 2;
    logic.Choices().whichSite = 0;
    logic.Cmd_DoIt_Click(1);
    EXPECT_EQ(DCount(all, "SITE", "SITES", "YEAR=5"), 3);
    EXPECT_EQ(DCount(s5, "SITE", "SITES", "YEAR=5"), 0);
}

TEST_F(ExportMDBTest, ChoicesComeBackWithTheColumnType) {
    logic.Choices().whichSite = 4;
    logic.Choices().whichDate = 2;
    types.SetListIndex(1);
    logic.ControlsSave();
    // No crop is selected, which is stored as -1; the default none would mean that nothing was
    // saved.
    EXPECT_EQ(TextOrEmpty(GetLocalSetting("ExportMDB", "CropId", Variant("none"))), "-1");
    // List and choices are moved away from the saved state, so the values can only come back
    // through ControlsLoad.
    types.SetListIndex(0);
    logic.Choices() = ExportMDBChoices{};
    logic.ControlsLoad();
    EXPECT_EQ(logic.Choices().whichSite, 4);
    EXPECT_EQ(logic.Choices().whichDate, 2);
    EXPECT_EQ(types.ListIndex(), 1);
}

TEST_F(ExportMDBTest, SiteAndSeasonChoicesFollowEachOther) {
    logic.Choices().whichSeason = 0;
    // Site option 2 moves the season choice to 2, and season choice 1 in turn puts the site choice
    // back to 0.
    logic.WhichSiteClick(2);
    EXPECT_EQ(logic.Choices().whichSeason, 2);
    logic.WhichSeasonClick(1);
    EXPECT_EQ(logic.Choices().whichSite, 0);
    logic.ColumnTypeClick();
    EXPECT_EQ(logic.Choices().whichColumn, 1);
}

}  // namespace
}  // namespace terva::test

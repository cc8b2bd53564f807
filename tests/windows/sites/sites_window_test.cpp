// The sites window's logic over a small season: query, layout columns, rows,
// cells, events and the cell editor, on a grid and controls in memory.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/kernel/message_box.h"
#include "base/vb/rgb_colours.h"
#include "layouts/screens.h"
#include "options/graph_options.h"
#include "options/system_options.h"
#include "runtime/language/language.h"
#include "runtime/settings/settings.h"
#include "runtime/units/code_tables.h"
#include "runtime/units/units.h"
#include "runtime/units/units_fakes.h"
#include "seasons/seasons_fixture.h"
#include "windows/sites/sites_fakes.h"

namespace terva {
namespace {

// Columns: 0 site name (editable), 1 farm name (editable, not of SITES),
// 2 current amount, 3 selected check box (editable), 4 gauge, 5 profile,
// 6 a code the grid does not show, 7 schedule date (editable).
const char* const kLayouts =
    " 1 ,0,REPORTTITLE,SitesFull, 0 \r\n"
    " 1 ,0,FIXEDCOLUMN, 1 \r\n"
    " 1 ,0,OPTIONS, 1 , 1 \r\n"
    " 1 ,1,Text,NAME, 3 ,,Left,GGGGHGGGGGGGGGGGGGGG,Site\r\n"
    " 1 ,2,Text,FARMNAME, 2 ,,Left,GGGGHGGGGGGGGGGGGGGG,Farm\r\n"
    " 1 ,3,Value,CRNTAMT, 2 ,1,Right,GGGGGGGGGGGGGGGGGGGG,Now\r\n"
    " 1 ,4,CheckBox,SELECTED, 1 ,,Centre,GGGGHGGGGGGGGGGGGGGG,Sel\r\n"
    " 1 ,5,Gauge,CRNTAMT, 1 ,,Centre,GGGGGGGGGGGGGGGGGGGG,Gauge\r\n"
    " 1 ,6,ProfileGauge,CRNTAMT, 1 ,,Centre,GGGGGGGGGGGGGGGGGGGG,Profile\r\n"
    " 1 ,7,7,SITE, 1 ,,Left,GGGGGGGGGGGGGGGGGGGG,Odd\r\n"
    " 1 ,8,Value,SCHEDULEDATE, 2 ,,Right,GGGGHGGGGGGGGGGGGGGG,Date\r\n"
    // Another window's layout, made current behind the sites window's back.
    " 2 ,0,REPORTTITLE,SchedulingPrinter, 0 \r\n"
    " 2 ,1,Value,SCHEDULEDATE, 2 ,,Right,GGGGHGGGGGGGGGGGGGGG,Date\r\n"
    " 2 ,2,7,SITE, 1 ,,Left,GGGGGGGGGGGGGGGGGGGG,Odd\r\n";

class SitesWindowTest : public test::SeasonsTest {
protected:
    void SetUp() override {
        SeasonsTest::SetUp();
        program.WriteFile("OPCODES2.TXT",
                          "Code,Name,GraphReports,Reports,Layouts\r\n7,Case,1,0,0\r\n20,VariableText,1,1,1\r\n"
                          "21,Text,1,1,1\r\n22,Value,1,1,1\r\n25,VariableFormula,1,1,1\r\n36,Gauge,1,1,1\r\n"
                          "39,CheckBox,0,0,1\r\n41,ProfileGauge,1,1,1\r\n52,Bucket,1,1,1\r\n");
        LoadAlignCodes();
        LoadFormatCodes();
        InitialiseUnits();
        std::filesystem::create_directories(program.Home() + "Reports");
        program.WriteFile("Reports/sites.spt", kLayouts);
        AddSeason(1, "One", "S1.MDB");
        AddSeason(2, "Gone", "GONE.MDB");  // its file is missing
        // Sorted by farm then site: farms 8, 8, 9, 8.
        s1 = SeasonFile("S1.MDB", {{3, "Cherry", 8, "", 0, true}, {4, "Apple", 9}, {6, "Berry", 8}, {12, "Date", 8}});
        Run(s1, "UPDATE SITES SET CRNTAMT = 180, FULL = 240, REFILL = 120, UPPERAMT = 228");
        Run(all, "INSERT INTO FARMS (ID, FarmName) VALUES (7, 'Zed')");
        Run(s1, "UPDATE SITES SET FARM = 7 WHERE SITE = 12");
        ASSERT_TRUE(Open(1));
        grid.onRowColChange = [this] { logic->RowColChange(); };
        logic = std::make_unique<SitesWindowLogic>(view, grid);
        Seasons().Windows().Register("READINGS", [this](const std::string& caller) {
            readingsCalls.push_back(caller + ":" + std::to_string(Seasons().Sites().CurrentRID()));
            return true;
        });
    }
    void TearDown() override {
        logic.reset();
        Seasons().Windows().Unregister("READINGS");
        SeasonsTest::TearDown();
    }
    void Show() {
        logic->Load();
        logic->Activate();
    }
    Variant SiteField(long site, const std::string& field) {
        return DLookUp(s1, field, "SITES", "SITE=" + std::to_string(site));
    }

    test::FakeSitesView view;
    test::FakeSitesGrid grid;
    std::unique_ptr<SitesWindowLogic> logic;
    std::vector<std::string> readingsCalls;
    std::string s1;
};

TEST_F(SitesWindowTest, FirstActivationQueriesAndFillsTheGrid) {
    EXPECT_TRUE(logic->Synchronise("READINGS"));  // not loaded: nothing, and success
    EXPECT_EQ(grid.rows, 0);
    Show();
    ASSERT_EQ(grid.rows, 5);
    EXPECT_EQ(grid.columns, 8);
    EXPECT_EQ(grid.fixedColumns, 1);
    EXPECT_TRUE(grid.twoLineHeading);
    EXPECT_EQ(grid.specs[0].heading, "Site");
    EXPECT_EQ(logic->Count(), 4);
    EXPECT_EQ(view.refreshTip, "4 site(s)");
    EXPECT_NE(view.caption.find("One:All [4] ("), std::string::npos) << view.caption;
    EXPECT_NE(logic->QueryText().find("\r\n ORDER BY  Farm, Site"), std::string::npos) << logic->QueryText();
    // Farm 7 (Zed) first, then 8 x3 and 9.
    EXPECT_EQ(grid.ColumnTexts(0), (std::vector<std::string>{"Date", "Cherry", "Berry", "Apple"}));
    const std::int32_t teal = RGB(0, 128, 128), teal2 = RGB(80, 128, 128);
    const std::vector<std::pair<std::int32_t, std::int32_t>> farmCells = {
        {sites::kWhite, teal}, {sites::kWhite, teal2}, {teal2, teal2}, {sites::kWhite, teal}};
    for (int r = 1; r <= 4; ++r) {
        EXPECT_EQ(grid.Cell(r, 1).fore, farmCells[static_cast<std::size_t>(r - 1)].first) << r;
        EXPECT_EQ(grid.Cell(r, 1).back, farmCells[static_cast<std::size_t>(r - 1)].second) << r;
        EXPECT_EQ(grid.Cell(r, 0).back, r % 2 == 0 ? sites::kGrey : sites::kWhite) << r;
    }
    EXPECT_TRUE(grid.Cell(1, 3).hasPicture);
    EXPECT_EQ(grid.Cell(1, 4).picture.width, 19);
    EXPECT_EQ(grid.Cell(1, 4).picture.height, 30);
    EXPECT_TRUE(grid.Cell(1, 5).text.empty());
    EXPECT_FALSE(grid.Cell(1, 5).hasPicture);
    EXPECT_EQ(grid.Cell(1, 6).text, "Case not available");
    // The current site (the season's first) is selected and still current.
    const long current = Seasons().Sites().CurrentRID();
    EXPECT_EQ(logic->Rows()[static_cast<std::size_t>(grid.CurrentRow())].SiteID, current);
    EXPECT_TRUE(readingsCalls.empty());
}

TEST_F(SitesWindowTest, EachUserMoveSynchronisesAndMovesFromCodeDoNot) {
    Show();
    readingsCalls.clear();
    grid.SetCurrentCell(2, 0);
    grid.SetCurrentCell(2, 3);  // within the row: again
    grid.SetCurrentCell(4, 3);
    EXPECT_EQ(readingsCalls, (std::vector<std::string>{"SITES:3", "SITES:3", "SITES:4"}));
    EXPECT_EQ(Seasons().Sites().CurrentRID(), 4);
    readingsCalls.clear();
    EXPECT_TRUE(logic->SelectRow(6));
    EXPECT_EQ(grid.CurrentRow(), 3);
    EXPECT_FALSE(logic->SelectRow(99));
    EXPECT_EQ(grid.CurrentRow(), 0);
    EXPECT_EQ(view.status, "No current site");
    EXPECT_TRUE(readingsCalls.empty());
}

TEST_F(SitesWindowTest, TheNoSiteStatusReadsTheLanguageFile) {
    Show();
    program.WriteFile("ENG.LNG", "header~\r\n25011~0~Pas de site courant\r\n");
    ReLoadLanguage({});
    EXPECT_FALSE(logic->SelectRow(99));
    EXPECT_EQ(view.status, "Pas de site courant");
}

TEST_F(SitesWindowTest, ACheckBoxClickFlipsTheFieldAndRepaints) {
    Show();
    const auto unticked = grid.Cell(1, 3).picture.data;
    ASSERT_FALSE(unticked.empty());
    EXPECT_EQ(unticked[0], 0);
    logic->MouseUp(1, 1, 3);  // site 12, not selected
    EXPECT_TRUE(sites::CheckBoxTicked(SiteField(12, "SELECTED")));
    EXPECT_NE(grid.Cell(1, 3).picture.data, unticked);
    logic->MouseUp(1, 0, 3);  // the heading row: nothing
    logic->MouseUp(1, 1, 3);
    EXPECT_FALSE(sites::CheckBoxTicked(SiteField(12, "SELECTED")));
    EXPECT_EQ(grid.Cell(1, 3).picture.data, unticked);
    logic->MouseUp(2, 1, 3);
    EXPECT_EQ(view.popUps, 1);
}

TEST_F(SitesWindowTest, EditorSavesEnterDiscardsEscapeAndRefusesFieldsOutsideSites) {
    Show();
    const long before = Seasons().Sites().CurrentRID();
    logic->MouseUp(1, 2, 0);  // Cherry's name
    ASSERT_TRUE(view.shown[0]);
    EXPECT_EQ(view.placed.index, 0);
    EXPECT_FALSE(view.placed.alignRight);
    EXPECT_EQ(view.boxes[0].text, "Cherry");
    view.boxes[0].text = "Cherry Hill";
    logic->Txt_CellEditor_Change(0);
    logic->Txt_CellEditor_KeyPress(0, 13);
    EXPECT_FALSE(view.shown[0]);
    EXPECT_EQ(SiteField(3, "NAME").ToText(), "Cherry Hill");
    EXPECT_EQ(grid.Cell(2, 0).text, "Cherry Hill");
    EXPECT_EQ(Seasons().Sites().CurrentRID(), before);

    logic->MouseUp(1, 2, 0);
    view.boxes[0].text = "Gone";
    logic->Txt_CellEditor_Change(0);
    logic->Txt_CellEditor_KeyPress(0, 27);
    EXPECT_FALSE(view.shown[0]);
    EXPECT_EQ(SiteField(3, "NAME").ToText(), "Cherry Hill");

    // The farm's name is no column of SITES: refused, the editor stays open.
    logic->MouseUp(1, 2, 1);
    view.boxes[0].text = "x'; DROP TABLE SITES";
    logic->Txt_CellEditor_Change(0);
    logic->Txt_CellEditor_KeyPress(0, 13);
    EXPECT_TRUE(view.shown[0]);
    EXPECT_FALSE(logic->CellEditor().Dirty());
    EXPECT_EQ(DLookUp(all, "FarmName", "FARMS", "ID=8").ToText(), "Hill");
    logic->Txt_CellEditor_LostFocus(0);  // unchanged now: closes without another try
    EXPECT_FALSE(view.shown[0]);
}

TEST_F(SitesWindowTest, TheEditorFollowsItsCellAndClosesSavingWhenTheCellScrollsAway) {
    Show();
    logic->MouseUp(1, 2, 0);  // Cherry's name
    ASSERT_TRUE(view.shown[0]);
    const TwipRect visible{0, 0, 9000, 3000};
    grid.scrolledDown = 150;
    logic->GridScrolled(visible);
    EXPECT_TRUE(view.shown[0]);
    EXPECT_EQ(view.placed.place.top, 50);
    EXPECT_EQ(view.placed.place.left, 100);
    view.boxes[0].text = "Cherry Rise";
    logic->Txt_CellEditor_Change(0);
    grid.scrolledDown = 900;
    logic->GridScrolled(visible);
    EXPECT_FALSE(view.shown[0]);
    EXPECT_EQ(SiteField(3, "NAME").ToText(), "Cherry Rise");
    // Scrolling with no editor open changes nothing.
    logic->GridScrolled(visible);
    EXPECT_FALSE(view.shown[0]);
}

TEST_F(SitesWindowTest, AClearedScheduleDateSavesNoDate) {
    Show();
    Run(s1, "UPDATE SITES SET SCHEDULEDATE = 46100 WHERE SITE = 3");
    logic->MouseUp(1, 2, 7);
    ASSERT_TRUE(view.shown[0]);
    view.boxes[0].text = "";
    logic->Txt_CellEditor_Change(0);
    logic->Txt_CellEditor_KeyPress(0, 13);
    EXPECT_TRUE(SiteField(3, "SCHEDULEDATE").IsNull()) << SiteField(3, "SCHEDULEDATE").ToText();
}

// A column formatted "LONGTIME" or "IRRVOLUME" shows hours and minutes and
// the site's volume (10 l a mm); its editor takes them back as typed and
// stores the days and the depth, which the cell then shows as typed.
TEST_F(SitesWindowTest, ADurationAndAnIrrigationVolumeEditedAsShown) {
    program.WriteFile("Reports/sites.spt",
                      " 1 ,0,REPORTTITLE,SitesFull, 0 \r\n"
                      " 1 ,1,Text,NAME, 3 ,,Left,GGGGGGGGGGGGGGGGGGGG,Site\r\n"
                      " 1 ,2,Value,CRNTAMT, 2 ,LONGTIME,Right,GHGGHGGGGGGGGGGGGGGG,Time\r\n"
                      " 1 ,3,Value,FULL, 2 ,IRRVOLUME,Right,GHGGHGGGGGGGGGGGGGGG,Volume\r\n");
    Run(s1, "UPDATE SITES SET CRNTAMT = 1.5, FULL = 12 WHERE SITE = 3");
    test::FakeSite site;
    ISiteIrrigation* const before = SiteIrrigation();
    SetSiteIrrigation(&site);
    Show();
    EXPECT_EQ(grid.Cell(2, 1).text, "36:00");
    EXPECT_EQ(grid.Cell(2, 2).text, "120");
    // Not dates: a positive value is not coloured as one before now.
    EXPECT_NE(grid.Cell(2, 1).back, static_cast<draw::Rgb>(GOptions().Colour(12)));
    struct Case {
        int column;
        const char* typed;
        const char* field;
        double stored;
    };
    const Case cases[] = {{1, "40:30", "CRNTAMT", 40.5 / 24}, {2, "240", "FULL", 24}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        logic->MouseUp(1, 2, c.column);
        ASSERT_TRUE(view.shown[0]);
        view.boxes[0].text = c.typed;
        logic->Txt_CellEditor_Change(0);
        logic->Txt_CellEditor_KeyPress(0, 13);
        EXPECT_FALSE(view.shown[0]);
        EXPECT_NEAR(SiteField(3, c.field).Number(), c.stored, 1e-6);
        logic->DoCommand(5);  // the cell drawn again from the stored value
        EXPECT_EQ(grid.Cell(2, c.column).text, c.typed);
    }
    EXPECT_TRUE(program.Messages().shown.empty());
    SetSiteIrrigation(before);
}

TEST_F(SitesWindowTest, DraggedWidthsStoredBeyondATenthOfACentimetreAndKeptByRefresh) {
    Show();
    const int width = grid.widths[0];
    grid.widths[0] = width + sites::CmToTwips(0.08F);
    logic->SaveColumnsToSPT();
    EXPECT_FALSE(Screens().Dirty());
    grid.widths[0] = width + sites::CmToTwips(0.5F);
    logic->DoCommand(5);
    EXPECT_TRUE(Screens().Dirty());
    EXPECT_EQ(grid.widths[0], width + sites::CmToTwips(0.5F));
    // Closing asks about the changed layouts; Cancel keeps the window.
    program.Messages().answers = {vbCancel};
    EXPECT_FALSE(logic->QueryUnload());
    EXPECT_EQ(GetLocalSetting("Sites", "ScreenLayoutName", Variant("")).ToText(), "SitesFull");
}

// No to saving on closing the window drops the dragged widths: the window
// opened again shows the file's, and a later save writes nothing of them.
TEST_F(SitesWindowTest, NoOnClosingDropsTheDraggedWidths) {
    Show();
    const int fileWidth = grid.widths[0];
    grid.widths[0] = fileWidth + sites::CmToTwips(1.0F);
    program.Messages().answers = {vbNo};
    EXPECT_TRUE(logic->QueryUnload());
    EXPECT_FALSE(Screens().Dirty());
    ASSERT_TRUE(Screens().FindCurrentLayout("SitesFull"));
    Screens().SetFixedColumn(2);  // another change, saved elsewhere
    ASSERT_TRUE(Screens().SaveScreenDefinitions());
    Screens().ReLoadReports();
    logic->Unload();
    logic = std::make_unique<SitesWindowLogic>(view, grid);
    Show();
    EXPECT_EQ(grid.widths[0], fileWidth);
}

// The editor opened from the window takes the dragged widths with the
// layout; its closing question decides for them too, and the grid shows
// what the layout then holds.
TEST_F(SitesWindowTest, TheEditorsClosingAnswerDecidesTheDraggedWidths) {
    struct Editor : ILayoutEditor {
        void SetCurrent(const std::string&, int) override {}
        void ShowModal() override {
            program->Messages().answers = {answer};
            Screens().SaveOrDropChangesIfDirty();
        }
        test::TestProgram* program = nullptr;
        int answer = vbNo;
    } editor;
    editor.program = &program;
    LayoutEditor() = &editor;
    Show();
    const int fileWidth = grid.widths[0];
    const int dragged = fileWidth + sites::CmToTwips(1.0F);
    for (const int answer : {vbNo, vbYes}) {
        editor.answer = answer;
        grid.widths[0] = dragged;
        logic->EditSPTFile(0);
        EXPECT_FALSE(Screens().Dirty()) << answer;
        EXPECT_NEAR(grid.widths[0], answer == vbYes ? dragged : fileWidth, sites::CmToTwips(0.1F)) << answer;
    }
    Screens().ReLoadReports();
    ASSERT_TRUE(Screens().FindCurrentLayout("SitesFull"));
    EXPECT_NEAR(Screens().GridColumnWidth(0), sites::TwipsToCm(dragged), 0.1F);
    LayoutEditor() = nullptr;
}

// A layout renamed in the editor is followed by its new name, in the grid
// and the stored setting: in the editor the window opens, also when the
// layout is given a file of its own, and in an editor opened elsewhere (the
// schedule's), followed when the window next draws, also after the files
// were read again. One deleted there is
// not taken for a rename of the layout that moves into its place. The
// window lost its layout when it was moved to another file or renamed
// outside its own editor.
TEST_F(SitesWindowTest, ALayoutRenamedInTheEditorIsFollowedByItsNewName) {
    struct Editor : ILayoutEditor {
        void SetCurrent(const std::string&, int) override {}
        void ShowModal() override { edit(); }
        std::function<void()> edit;
    } editor;
    LayoutEditor() = &editor;
    const auto renamed = [](const char* name, const char* file) {
        return [name, file] {
            ASSERT_TRUE(Screens().FindCurrentLayout("SitesFull"));
            Screens().SetLayoutName(name);
            if (file) Screens().SetFilename(file);
            Screens().MarkLayoutChanged();
            ASSERT_TRUE(Screens().SaveScreenDefinitions());
        };
    };
    const std::string ownFile = program.Home() + "Reports/moved.spt";
    struct Case {
        const char* what;
        std::function<void()> edit;
        bool inItsOwnEditor;
        const char* after;
        bool found;
    } cases[] = {
        {"renamed", [] { Screens().SetLayoutName("Sites Renamed"); }, true, "Sites Renamed", true},
        {"renamed into a file of its own", renamed("Sites Moved", ownFile.c_str()), true, "Sites Moved", true},
        {"renamed elsewhere", renamed("Sites Elsewhere", nullptr), false, "Sites Elsewhere", true},
        {"renamed elsewhere into a file of its own", renamed("Sites Away", ownFile.c_str()), false, "Sites Away", true},
        {"renamed elsewhere, the files read again",
         [&] {
             renamed("Sites Again", nullptr)();
             Screens().ReLoadReports();
         },
         false, "Sites Again", true},
        {"deleted", [] { Screens().DeleteLayout("SitesFull"); }, true, "SitesFull", false},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(ownFile);
        program.WriteFile("Reports/sites.spt", kLayouts);
        Screens().ReLoadReports();
        SaveLocalSetting("Sites", "ScreenLayoutName", Variant("SitesFull"));
        logic = std::make_unique<SitesWindowLogic>(view, grid);
        Show();
        program.Messages().shown.clear();
        if (c.inItsOwnEditor) {
            editor.edit = c.edit;
            logic->EditSPTFile(0);
        } else {
            c.edit();
            logic->MyRefresh("test");
        }
        EXPECT_EQ(logic->Layout(), c.after) << c.what;
        EXPECT_EQ(GetLocalSetting("Sites", "ScreenLayoutName", Variant("")).ToText(), c.after) << c.what;
        EXPECT_EQ(program.Shown(std::string("Cannot find layout: ") + c.after), !c.found) << c.what;
        EXPECT_EQ(grid.ColumnTexts(0).front(), "Date") << c.what;
    }
    std::filesystem::remove(ownFile);
    LayoutEditor() = nullptr;
}

TEST_F(SitesWindowTest, ColumnsWidenedForTheirHeadingsAreNoChangeOfTheLayout) {
    grid.headingTwips = sites::CmToTwips(2.6F);  // wider than every column but the first
    Show();
    ASSERT_EQ(grid.widths[1], sites::CmToTwips(2.6F));
    logic->SaveColumnsToSPT();
    logic->DoCommand(5);
    logic->EditSPTFile(0);
    EXPECT_FALSE(Screens().Dirty());
    EXPECT_FLOAT_EQ(Screens().GridColumnWidth(1), 2.0F);
    program.Messages().shown.clear();
    EXPECT_TRUE(logic->QueryUnload());
    EXPECT_TRUE(program.Messages().shown.empty()) << program.Messages().shown.front().text;
    // A width the user drags after all is one.
    grid.widths[2] += sites::CmToTwips(0.5F);
    logic->SaveColumnsToSPT();
    EXPECT_TRUE(Screens().Dirty());
    EXPECT_NEAR(Screens().GridColumnWidth(2), 3.1F, 0.01F);
    EXPECT_FLOAT_EQ(Screens().GridColumnWidth(1), 2.0F);
}

TEST_F(SitesWindowTest, DraggedWidthsStayWithTheirLayoutAcrossAnotherLayout) {
    program.WriteFile("Reports/narrow.spt",
                      " 1 ,0,REPORTTITLE,Narrow, 0 \r\n"
                      " 1 ,1,Text,NAME, 2 ,,Left,GGGGHGGGGGGGGGGGGGGG,Site\r\n"
                      " 1 ,2,Value,CRNTAMT, 2 ,1,Right,GGGGGGGGGGGGGGGGGGGG,Now\r\n");
    Screens().ReLoadReports();
    Show();
    const int dragged = grid.widths[0] + sites::CmToTwips(1.0F);
    grid.widths[0] = dragged;
    // As the Sites menu's layout choice does it.
    logic->SetLayout("Narrow");
    logic->ReConfigure();
    ASSERT_EQ(grid.columns, 2);
    EXPECT_EQ(grid.widths[0], sites::CmToTwips(2.0F)) << "the other layout keeps its own widths";
    const int narrowDragged = grid.widths[1] + sites::CmToTwips(0.5F);
    grid.widths[1] = narrowDragged;
    logic->SetLayout("SitesFull");
    logic->ReConfigure();
    EXPECT_NEAR(grid.widths[0], dragged, sites::CmToTwips(0.1F));
    logic->SetLayout("Narrow");
    logic->ReConfigure();
    EXPECT_NEAR(grid.widths[1], narrowDragged, sites::CmToTwips(0.1F));
}

TEST_F(SitesWindowTest, AnUnknownLayoutIsToldAndTheGridKept) {
    Show();
    logic->SetLayout("X");
    EXPECT_TRUE(program.Shown("Cannot find layout: X"));
    EXPECT_EQ(grid.rows, 5);
    EXPECT_EQ(grid.ColumnTexts(0).front(), "Date");
}

TEST_F(SitesWindowTest, OddAmountsDrawAsZeroAndAMissingFileFailsTheQuery) {
    Run(s1, "UPDATE SITES SET CRNTAMT = 'abc' WHERE SITE = 3");
    Run(s1, "UPDATE SITES SET CRNTAMT = NULL, FULL = NULL WHERE SITE = 4");
    Run(all, "UPDATE FARMS SET FarmName = '<A&B>' WHERE ID = 8");
    Run(s1, "UPDATE SITES SET SCHEDULEDATE = 46076 WHERE SITE = 3");
    Show();
    // A date field shows its date, not the day 0 its text would read as.
    ASSERT_TRUE(Screens().SetCurrentColumn(7));
    EXPECT_EQ(grid.Cell(2, 7).text, Screens().FormatValue(46076));
    EXPECT_NE(grid.Cell(2, 7).text, Screens().FormatValue(0));
    EXPECT_EQ(grid.Cell(2, 1).text, "<A&B>");
    ASSERT_TRUE(Screens().SetCurrentColumn(2));
    EXPECT_EQ(grid.Cell(2, 2).text, Screens().FormatValue(0));
    EXPECT_EQ(grid.Cell(4, 2).text, "");  // Null shows nothing
    EXPECT_TRUE(grid.Cell(4, 4).hasPicture);

    Seasons().FindRID(2);
    program.Trace().lines.clear();
    EXPECT_FALSE(logic->ConfigureAll());
    EXPECT_TRUE(Traced("ConfigureData():fail"));
    EXPECT_EQ(grid.rows, 5);
}

TEST_F(SitesWindowTest, RedrawingAnotherSiteLeavesTheCurrentSite) {
    Show();
    const long current = Seasons().Sites().CurrentRID();
    Run(s1, "UPDATE SITES SET NAME = 'Apricot' WHERE SITE = 4");
    EXPECT_TRUE(logic->PrintCurrentRecord(4));
    EXPECT_EQ(grid.Cell(4, 0).text, "Apricot");
    EXPECT_EQ(Seasons().Sites().CurrentRID(), current);
    EXPECT_FALSE(logic->PrintCurrentRecord(99));
}

// Only the rows in view are drawn; the others when they come into view, each
// from its own site's record although the query read again since has moved
// the records, and the program's current site stays.
TEST_F(SitesWindowTest, RowsAreDrawnAsTheyComeIntoViewEachFromItsOwnSite) {
    grid.inView = {1, 2};
    Show();
    const long current = Seasons().Sites().CurrentRID();
    EXPECT_EQ(grid.ColumnTexts(0), (std::vector<std::string>{"Date", "Cherry", "", ""}));
    // Apple moves to the first farm: read again, its record comes first.
    Run(s1, "UPDATE SITES SET FARM = 7 WHERE SITE = 4");
    ASSERT_TRUE(logic->PrintCurrentRecord(12));
    grid.inView = {2, 4};
    logic->RowsCameIntoView();
    EXPECT_EQ(grid.ColumnTexts(0), (std::vector<std::string>{"Date", "Cherry", "Berry", "Apple"}));
    EXPECT_EQ(grid.Cell(4, 1).text, "Zed") << "Apple's own farm, as now stored";
    EXPECT_EQ(Seasons().Sites().CurrentRID(), current);
    // A refresh starts again from the rows in view.
    grid.inView = {3, 4};
    logic->DoCommand(5);
    EXPECT_EQ(grid.ColumnTexts(0), (std::vector<std::string>{"", "", "Cherry", "Berry"}));
}

TEST_F(SitesWindowTest, ARowRedrawnAfterAnotherLayoutWasMadeCurrentKeepsTheGridsOwnColumns) {
    Show();
    const long current = Seasons().Sites().CurrentRID();
    const int row = grid.CurrentRow();
    const std::string name = grid.Cell(row, 0).text;
    const std::string amount = grid.Cell(row, 2).text;
    ASSERT_TRUE(Screens().Initialise("SchedulingPrinter"));
    EXPECT_TRUE(logic->PrintCurrentRecord(current));
    EXPECT_EQ(grid.Cell(row, 0).text, name);
    EXPECT_EQ(grid.Cell(row, 2).text, amount) << "no schedule date under Now";
    EXPECT_EQ(grid.Cell(row, 6).text, "Case not available");
    EXPECT_EQ(Screens().LayoutName(), "SitesFull");
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(SitesWindowTest, ADoubleClickOpensTheGraphOrTheReadingsWindow) {
    std::vector<std::string> opened;
    ChildWindows().SetOpener(window_names::kGraphs, [&] { opened.push_back("graphs"); });
    ChildWindows().SetOpener(window_names::kReadings, [&] { opened.push_back("readings"); });
    Show();
    logic->DblClick();
    SaveLocalSetting("GENERAL", "SitesDblClick", Variant("0"));
    ASSERT_EQ(SystemOptions().SitesDblClick(), 0);
    logic->DblClick();
    EXPECT_EQ(opened, (std::vector<std::string>{"graphs", "readings"}));
    EXPECT_EQ(view.enabled, (std::vector<bool>{false, true, false, true}));
}

TEST_F(SitesWindowTest, ALaterActivationOnlyRedrawsTheCurrentRow) {
    Show();
    program.Trace().lines.clear();
    logic->Activate();
    EXPECT_FALSE(Traced("ConfigureData()"));
    EXPECT_EQ(grid.rows, 5);
}

TEST_F(SitesWindowTest, BackFromTheLayoutEditorDoesNotSynchronise) {
    struct Editor : ILayoutEditor {
        void SetCurrent(const std::string& l, int c) override {
            layout = l;
            column = c;
        }
        void ShowModal() override { ++shown; }
        std::string layout;
        int column = 0, shown = 0;
    } editor;
    LayoutEditor() = &editor;
    Show();
    logic->EditSPTFile(0);
    EXPECT_EQ(editor.layout, "SitesFull");
    EXPECT_EQ(editor.column, -1);
    EXPECT_TRUE(logic->BackFromOtherForm());
    readingsCalls.clear();
    program.Trace().lines.clear();
    logic->Activate();
    EXPECT_FALSE(logic->BackFromOtherForm());
    EXPECT_FALSE(Traced("ConfigureNavigation"));
    LayoutEditor() = nullptr;
}

}  // namespace
}  // namespace terva

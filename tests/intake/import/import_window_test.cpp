// The import window's logic: the site settings, the changed mark and its
// question, the format guess, the date-style captions, the item commands, the
// import and check runs and bad input.
#include <gtest/gtest.h>

#include "base/kernel/message_box.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "intake/import/import_window_fixture.h"
#include "runtime/controls/list_routines.h"
#include "support/month_names.h"
#include "support/scripted_dialogs.h"

namespace terva {
namespace {

using test::Lines;

class WindowTest : public test::ImportWindowTest {
protected:
    // Three sites; each has its definition and data file unless told.
    void ThreeSites() {
        // The extra line makes four items: DATE, TYPE, SN and Col2 into R1. The three sites share
        // this one definition, so an edit saved for one is seen by the others.
        Definition("one.ipt", {"O4~1~Col2~R1~0~~G~0~0"});
        const std::string data = Lines({"Date,Value", "2024-03-01 10:00,5", "2024-03-02 10:00,6"});
        // Sites are appended, not replaced. A test that calls this in a loop clears season.sites
        // first, or the old sites would stay in front.
        for (long rid : {1, 2, 3}) {
            test::FakeImportSeason::Site s;
            s.rid = rid;
            s.definition = "one.ipt";
            s.data = "site" + std::to_string(rid) + ".csv";
            // Site 2 names site2.csv but the file is never written. It is the missing file that
            // the settings test shows as "not exist" and the check run counts.
            if (rid != 2) Data(s.data, data);
            season.sites.push_back(s);
        }
    }
    // Being a member of the derived class, it is destroyed before the controls and season in the
    // base class that it was built on.
    std::unique_ptr<ImportWindowLogic> logic;
};

TEST_F(WindowTest, ShowsTheSitesSettingsAndItsDefinition) {
    ThreeSites();
    season.sites[0].option49 = 1;
    season.sites[0].option41 = 1;
    season.sites[0].lastProbe = DateSerial(2024, 2, 20);
    season.sites[0].readings = 1234;
    Open(logic);
    EXPECT_EQ(iptFile.Text(), "one.ipt");
    EXPECT_EQ(dataFile.Text(), "site1.csv");
    EXPECT_EQ(logic->Values().chk_AutoImportTextFile, 1);
    EXPECT_EQ(logic->View().lbl_ToolTip7, "Gains in keydata");
    EXPECT_EQ(logic->View().Lbl_FullFile, SeasonFullPath("site1.csv"));
    // This date is from the last line of the data file, the next one from the season's last probe
    // reading. Different days in the setup show that the two labels are not mixed up.
    EXPECT_EQ(logic->View().Lbl_LastDate0, "02 Mar 2024 10:00");
    EXPECT_EQ(logic->View().Lbl_LastDate1, "20 Feb 2024 00:00");
    EXPECT_EQ(logic->View().Lbl_LineCount1, "1,234 columns");
    // Three standard items plus the O4 line. The list counts its rows from 0 and CurrentItem from
    // 1, so row 0 goes with item 1.
    EXPECT_EQ(items.ListCount(), 4);
    EXPECT_EQ(items.ListIndex(), 0);
    EXPECT_EQ(logic->CurrentItem, 1);
    EXPECT_EQ(source.Text(), "Col1");
    EXPECT_EQ(logic->Values().txt_FirstDataLine, "2");
    EXPECT_FALSE(logic->fb_IPTDirty);

    // The site with no probe reading and no data file.
    season.sites[1].option41 = 2;
    tree.SelectNode(2);
    // Selecting a node in the fake tree does not stand in for the click, so the handler is called
    // by hand; node 2 is sites[1].
    logic->TV_Sites_NodeClick();
    EXPECT_EQ(logic->View().lbl_ToolTip7, "Gains in separate columns");
    EXPECT_EQ(logic->View().Lbl_FullFile, SeasonFullPath("site2.csv"));
    EXPECT_EQ(logic->View().Lbl_FileSize, "-");
    EXPECT_EQ(logic->View().Lbl_FileDate, "not exist");
    EXPECT_EQ(logic->View().Lbl_LastDate0, "import fail");
    EXPECT_EQ(logic->View().Lbl_LastDate1, "none");
}

TEST_F(WindowTest, SiteSettingsAreSavedAsTheyAreLeftButNotWhileSettingUp) {
    ThreeSites();
    Open(logic);
    dataFile.SetText("other.csv");
    logic->Values().Txt_Factor2 = "1.5";
    logic->Values().chk_AutoImportTextFile = 1;
    // While this flag is up the controls are being filled by the program, and a save would write
    // half-loaded values into the site. SaveSitesRecord then returns false and the site keeps
    // "site1.csv".
    logic->fi_SettingUp = true;
    EXPECT_FALSE(logic->SaveSitesRecord());
    EXPECT_EQ(season.sites[0].data, "site1.csv");
    logic->fi_SettingUp = false;
    // Leaving one box saves the site's settings together: the data file and the automatic import
    // mark changed above go in along with the factor.
    logic->Txt_Factor2_LostFocus();
    EXPECT_EQ(season.sites[0].data, "other.csv");
    EXPECT_EQ(season.sites[0].factor2, "1.5");
    EXPECT_EQ(season.sites[0].option49, 1);
}

// One answer to the save question and what must follow: whether the new definition is loaded,
// whether the edit reached the old file, and whether the changed mark is still up.
struct QuestionCase {
    int answer;
    bool loadsNew;
    bool savedOld;
    bool dirtyAfter;
};

TEST_F(WindowTest, ChoosingAnotherDefinitionWithEditsAsksFirst) {
    const std::vector<QuestionCase> cases = {
        {vbYes, true, true, false},
        {vbNo, true, false, false},
        {vbCancel, false, false, true},
    };
    for (const QuestionCase& c : cases) {
        season.sites.clear();
        // Also writes one.ipt afresh, so the ArrayID saved by the Yes case is gone before the next
        // case looks for its own.
        ThreeSites();
        Definition("two.ipt", {"O4~1~Col5~R2~0~~G~0~0"});
        program.Messages().shown.clear();
        Open(logic);
        // The answer's number goes into the edit, so each case has a text of its own: Yes is 6 and
        // gives "A6", No is 7 and gives "A7".
        logic->Values().Txt_ArrayID = "A" + std::to_string(c.answer);
        logic->DefinitionEdited();
        ASSERT_TRUE(logic->fb_IPTDirty);
        program.Messages().answers.push_back(c.answer);
        iptFile.SetText("two.ipt");
        logic->Cmb_IPTFile_Click();
        ASSERT_EQ(program.Messages().shown.size(), 1u) << c.answer;
        EXPECT_EQ(program.Messages().shown[0].text, "Save changes to: one.ipt ?");
        // Row 3 is the fourth item, the one in which the two definitions differ. After Cancel it
        // still shows the old definition's item, although the box already names two.ipt.
        EXPECT_EQ(items.List(3), c.loadsNew ? "Col5\t=> R2" : "Col2\t=> R1") << c.answer;
        // A separate engine reads one.ipt back from disk, so the check sees what was saved and not
        // what the window holds in memory.
        CImport saved;
        saved.SetImportDefinitionFile(SharedFullPath("one.ipt"));
        ASSERT_TRUE(saved.LoadImportDefinition());
        EXPECT_EQ(saved.Settings().ArrayID == "A" + std::to_string(c.answer), c.savedOld) << c.answer;
        EXPECT_EQ(logic->fb_IPTDirty, c.dirtyAfter) << c.answer;
        // The site takes the new name before the question, whatever the answer.
        EXPECT_EQ(season.sites[0].definition, "two.ipt");
    }
}

TEST_F(WindowTest, TheEditMarkLabelClearsWithoutSaving) {
    ThreeSites();
    Open(logic);
    logic->Values().txt_Where = "R1 > 0";
    // Setting a value in Values() is not enough for the test; the handler is called as the edit
    // would call it, and it raises the mark and enables saving.
    logic->DefinitionEdited();
    EXPECT_TRUE(logic->View().editStatusShown);
    EXPECT_TRUE(logic->View().saveEnabled);
    logic->Lbl_Editstatus_Click();
    EXPECT_FALSE(logic->View().editStatusShown);
    // With the mark cleared the window may close and has nothing to ask, so no message box
    // appears.
    EXPECT_TRUE(logic->QueryUnload());
    EXPECT_TRUE(program.Messages().shown.empty());
}

TEST_F(WindowTest, GuessFormatFindsCommasAndTabs) {
    // The guess reports the separators it counted in the trace, which the test reads back below.
    program.TraceEverything();
    ThreeSites();
    Open(logic);
    const std::vector<std::string> rows = {"Logger", "Date,Time,T1,T2,T3,Rain"};
    std::vector<std::string> commas = rows, tabs = {"Logger", "Date\tTime\tT1\tT2\tT3\tRain"};
    for (int i = 0; i < 3; ++i) {
        commas.push_back("2024-03-0" + std::to_string(i + 1) + ",10:00,1,2,3,0");
        tabs.push_back("2024-03-0" + std::to_string(i + 1) + "\t10:00\t1\t2\t3\t0");
    }
    dataFile.SetText(Data("commas.csv", Lines(commas)));
    logic->GuessFormat();
    EXPECT_EQ(logic->Values().txt_FirstDataLine, "3");
    EXPECT_EQ(parse.Text(), ",");
    EXPECT_TRUE(program.Traced("Import", "GuessFormat():found 5 comma's"));
    // The guess marks nothing changed and leaves the grid as it was.
    EXPECT_FALSE(logic->fb_IPTDirty);

    dataFile.SetText(Data("tabs.txt", Lines(tabs)));
    logic->GuessFormat();
    EXPECT_EQ(parse.Text(), "{tab}");
    EXPECT_TRUE(program.Traced("Import", "GuessFormat():found 5 tabs"));

    // Nothing that qualifies: both boxes keep their values.
    logic->Values().txt_FirstDataLine = "7";
    // The second line has five commas, as many as the data lines above, but still does not
    // qualify: the comma count alone does not decide.
    dataFile.SetText(Data("words.csv", Lines({"a,b,c,d,e,f", "x,1,2,3,4,5"})));
    logic->GuessFormat();
    EXPECT_EQ(logic->Values().txt_FirstDataLine, "7");
    EXPECT_EQ(parse.Text(), "{tab}");
}

TEST_F(WindowTest, TheHeaderLineNamesTheColumnEntries) {
    ThreeSites();
    Data("site1.csv", Lines({"Date,Time,T1,T2,T3,Rain", "2024-03-01,10:00,1,2,3,0"}));
    Open(logic);
    logic->ShowPreview();
    // Entry 0 comes before the field names, so field n stands at index n: Date at 1 and Rain at 6,
    // which takes at least seven entries.
    ASSERT_GE(columns[1].ListCount(), 7);
    for (int k : {1, 7}) {
        EXPECT_EQ(columns[k].List(1), "Date") << k;
        EXPECT_EQ(columns[k].List(6), "Rain") << k;
    }
    // A header of five fields renames nothing.
    Data("site1.csv", Lines({"A,B,C,D,E", "2024-03-01,10:00,1,2,3"}));
    logic->LoadColumnFieldNames();
    logic->ShowPreview();
    EXPECT_NE(columns[1].List(1), "A");
}

TEST_F(WindowTest, DateStylesShowTheirColumnLists) {
    ThreeSites();
    Open(logic);
    struct Case {
        int style;
        std::vector<std::string> labels;
    };
    // The labels belong to the column boxes from 1 upwards, and their number decides how many
    // boxes show. Style 3 has three, so boxes 1 to 3 are shown and 4 to 6 are hidden with empty
    // labels; style 5 hides all six.
    const std::vector<Case> cases = {
        {0, {"Date+Time:"}},
        {1, {"Date:", "Time:"}},
        {2, {"Year:", "Month:", "Day:", "Hour:", "Minute:", "Second:"}},
        {3, {"Year:", "DOY:", "HHMM:"}},
        {4, {"YYYYMMDD:", "HHMM:"}},
        {5, {}},
        {6, {"DS 1/1/2000:", "MMMM:"}},
        {7, {"Date as number:"}},
    };
    for (const Case& c : cases) {
        Set_Option(dateStyle, Variant(static_cast<std::int32_t>(c.style)));
        logic->Opt_DateStyle_Click();
        for (int k = 1; k <= 6; ++k) {
            const bool shown = k <= static_cast<int>(c.labels.size());
            EXPECT_EQ(logic->View().columnShown[static_cast<std::size_t>(k)], shown) << c.style << " " << k;
            EXPECT_EQ(logic->View().dateFieldLabel[static_cast<std::size_t>(k)],
                      shown ? c.labels[static_cast<std::size_t>(k - 1)] : "")
                << c.style << " " << k;
        }
        // Box 7 lies outside the date labels and stays visible in each style.
        EXPECT_TRUE(logic->View().columnShown[7]);
        EXPECT_EQ(logic->Engine().Settings().DateStyle, c.style);
    }
    EXPECT_EQ(std::string(DateStyleCaptions(3).caption), "Campbell");
}

TEST_F(WindowTest, ItemCommands) {
    ThreeSites();
    // No extra lines, so the list holds just DATE, TYPE and SN, in that order.
    Definition("three.ipt");
    season.sites[0].definition = "three.ipt";
    Open(logic);
    ASSERT_EQ(items.ListCount(), 3);
    // Up is off on the first line, down on the last.
    EXPECT_FALSE(logic->View().upEnabled);
    EXPECT_TRUE(logic->View().downEnabled);

    // Moving the second item up swaps items 1 and 2 and keeps it selected.
    items.SetListIndex(1);
    logic->Lst_Items_Click();
    // Command 2 moves the selected item up. The engine's items have to swap along with the list
    // rows, or an edit would go to the wrong item; CurrentItem follows the moved item to 1.
    logic->EditCommand(2);
    EXPECT_EQ(items.ListIndex(), 0);
    EXPECT_EQ(items.List(0), "1\t=> TYPE");
    EXPECT_EQ(logic->Engine().Destination(1), "TYPE");
    EXPECT_EQ(logic->Engine().Destination(2), "DATE");
    EXPECT_EQ(logic->CurrentItem, 1);

    // Delete on the last of three selects the new last.
    items.SetListIndex(2);
    logic->Lst_Items_Click();
    EXPECT_FALSE(logic->View().downEnabled);
    // Command 0 deletes. Item 3 is gone, so the selection falls back to row 1, which is item 2
    // counted from 1.
    logic->EditCommand(0);
    EXPECT_EQ(items.ListCount(), 2);
    EXPECT_EQ(items.ListIndex(), 1);
    EXPECT_EQ(logic->Engine().NumItems(), 2);
    EXPECT_EQ(logic->CurrentItem, 2);
    EXPECT_TRUE(logic->fb_IPTDirty);

    // New with nothing selected goes in as item 1.
    items.SetListIndex(-1);
    logic->Lst_Items_Click();
    // Command 1 adds an item. With no row selected it goes in front, and the two left by the
    // deletion move down to make three.
    logic->EditCommand(1);
    EXPECT_EQ(items.List(0), "New");
    EXPECT_EQ(items.ListIndex(), 0);
    // The new item is empty but already active; its row reads "New" until a source and destination
    // are given.
    EXPECT_EQ(logic->Engine().Source(1), "");
    EXPECT_EQ(logic->Engine().Active(1), 1);
    EXPECT_EQ(logic->Engine().NumItems(), 3);

    // Its line follows the source and destination typed.
    source.SetText("Col4");
    logic->Cmb_SourceField_Change();
    destination.SetText("R3");
    logic->Cmb_Destination_Change();
    EXPECT_EQ(items.List(0), "Col4\t=> R3");
    EXPECT_EQ(logic->Engine().Source(1), "Col4");
    EXPECT_EQ(logic->Engine().Destination(1), "R3");
}

TEST_F(WindowTest, AMinimumThatIsNoNumberIsReportedNotStored) {
    ThreeSites();
    Open(logic);
    // The stored minimum is read first, because the test asks that it stays the same, whatever it
    // was.
    const std::string before = logic->Engine().MinValue(1);
    logic->Values().Txt_MinValue = "abc";
    logic->FormatEdited();
    EXPECT_EQ(logic->Engine().MinValue(1), before);
    EXPECT_TRUE(program.Shown("FImport:SaveItemsRecord()"));
    // The failed save must not leave this flag up: SaveSitesRecord refuses to save while it is
    // set, so later settings would be lost.
    EXPECT_FALSE(logic->fi_SettingUp);
}

TEST_F(WindowTest, ImportIntoTheCurrentSiteShowsTheSummary) {
    ThreeSites();
    int reconfigured = 0;
    // The hook captures a local by reference, so it is cleared again before the test returns; a
    // later call would otherwise reach a dead variable.
    ImportWindowHooksOf().reConfigureReadings = [&] { ++reconfigured; };
    Open(logic);
    program.Messages().shown.clear();
    // Command 1 imports into the current site. The two data lines of site1.csv become two records,
    // and the readings window is told once.
    logic->DoImportCommand(1);
    ImportWindowHooksOf().reConfigureReadings = nullptr;
    EXPECT_EQ(site.records.size(), 2u);
    EXPECT_EQ(reconfigured, 1);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_NE(program.Messages().shown[0].text.find(logic->Engine().Message()), std::string::npos);
    EXPECT_NE(logic->Engine().Message().find("Records saved: 2"), std::string::npos);
    EXPECT_EQ(logic->fi_Mode, 0);
    // Closing the summary box activates the window again. The flag makes that one activation skip
    // its reload and is then cleared, so the one after it loads as usual.
    EXPECT_TRUE(logic->fb_SkipActivate);
    EXPECT_EQ(season.current, 0u);
    // The activation after the summary box reloads nothing.
    iptFile.SetText("changed.ipt");
    logic->Activate();
    EXPECT_EQ(iptFile.Text(), "changed.ipt");
    EXPECT_FALSE(logic->fb_SkipActivate);
}

TEST_F(WindowTest, CheckCountsEverySiteAndAsksNothing) {
    ThreeSites();
    // The current site is the last one, yet all three are checked: the batch begins at the first
    // site, not at the current one.
    season.current = 2;
    Open(logic);
    program.Messages().shown.clear();
    // Command 2 checks the files without importing, so the memory site stays empty. Sites 1 and 3
    // have their file and site 2 does not, which gives 2 ok and 1 not existing.
    logic->DoImportCommand(2);
    EXPECT_TRUE(site.records.empty());
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    const std::string& summary = program.Messages().shown[0].text;
    EXPECT_NE(summary.find("Sites checked: 3"), std::string::npos) << summary;
    EXPECT_NE(summary.find("--file.csv: ok= 2 no file= 0 :file not exist= 1"), std::string::npos) << summary;
    EXPECT_EQ(season.progressSteps, 2);
    // The site current before the check is current again.
    EXPECT_EQ(season.current, 2u);
}

TEST_F(WindowTest, ACancelBetweenSitesAsksWhetherToGoOn) {
    ThreeSites();
    Open(logic);
    // The user presses Check again while the first site is checked, and
    // tries to close the window meanwhile.
    bool closed = true;
    season.onEvents = [&] {
        // Acts during the first site's turn, while the run is on: the close is refused, and the
        // same command given again counts as a Cancel, not as a second run.
        if (season.current == 0) {
            closed = logic->QueryUnload();
            logic->DoImportCommand(2);
        }
    };
    program.Messages().shown.clear();
    // The first answer closes the box that refuses to close the window, the second says No to
    // "Continue ?". The run stops before moving to site 2, so progressSteps stays 0.
    program.Messages().answers = {vbOK, vbNo};
    logic->DoImportCommand(2);
    EXPECT_FALSE(closed);
    EXPECT_EQ(season.progressSteps, 0);
    ASSERT_EQ(program.Messages().shown.size(), 3u);
    EXPECT_EQ(program.Messages().shown[1].text, "Please confirm: Continue ?");
    // Mode 0 means no run is on. It must come back after a cancelled run too, or the window could
    // not be closed.
    EXPECT_EQ(logic->fi_Mode, 0);
    EXPECT_TRUE(logic->View().idleCommands);
}

// The question about edits and the refusal to close during a run are in
// the words of the language file.
TEST_F(WindowTest, TheQuestionAndTheCloseRefusalReadTheLanguageFile) {
    // Each line has the text's number first and the words last. The words replace just the
    // sentence: the definition's name and the question mark are added by the code.
    program.WriteFile("ENG.LNG", "header~\r\n42108~0~Enregistrer\r\n42109~0~Le controle continue.\r\n");
    ThreeSites();
    Definition("two.ipt", {"O4~1~Col5~R2~0~~G~0~0"});
    Open(logic);
    logic->Values().Txt_ArrayID = "A9";
    logic->DefinitionEdited();
    program.Messages().shown.clear();
    program.Messages().answers = {vbNo};
    iptFile.SetText("two.ipt");
    logic->Cmb_IPTFile_Click();
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Enregistrer one.ipt ?");

    bool closed = true;
    season.onEvents = [&] {
        // `closed` starts true and turns false at the refusal, so the attempt is made once.
        if (season.current == 0 && closed) {
            program.Messages().shown.clear();
            closed = logic->QueryUnload();
            // Inside a lambda ASSERT leaves the lambda, not the test. It keeps shown[0] from being
            // read when no box came up.
            ASSERT_FALSE(program.Messages().shown.empty());
            EXPECT_EQ(program.Messages().shown[0].text, "Le controle continue.");
        }
    };
    logic->DoImportCommand(2);
    EXPECT_FALSE(closed);
}

// Yes after a Cancel goes on as the run did before it: the later sites are
// checked without a question each, and a second Cancel is a Cancel again.
TEST_F(WindowTest, GoingOnAfterACancelAsksOnceAndChecksTheRest) {
    ThreeSites();
    Open(logic);
    int sitesSeen = 0;
    std::vector<int> modes;
    season.onEvents = [&] {
        ++sitesSeen;
        // The mode is noted before the button is pressed, so the second and third entries show
        // what the Yes left behind.
        modes.push_back(logic->fi_Mode);
        if (season.current == 0) logic->DoImportCommand(2);
    };
    program.Messages().shown.clear();
    // Yes goes to the question and OK to the summary. A question at a later site would show up as
    // a third message.
    program.Messages().answers = {vbYes, vbOK};
    logic->DoImportCommand(2);
    EXPECT_EQ(sitesSeen, 3);
    ASSERT_EQ(program.Messages().shown.size(), 2u);
    EXPECT_EQ(program.Messages().shown[0].text, "Please confirm: Continue ?");
    const std::string& summary = program.Messages().shown[1].text;
    EXPECT_NE(summary.find("Sites checked: 3"), std::string::npos) << summary;
    // The sites after the answer ran as a run: the button stopped it again.
    EXPECT_EQ(modes, (std::vector<int>{2, 2, 2}));
    EXPECT_EQ(logic->fi_Mode, 0);
}

// The date limits typed under one language are saved with English months and
// shown in the next user's own.
TEST_F(WindowTest, DateLimitsTypedUnderOneLanguageShowUnderAnother) {
    const double start = DateSerial(2024, 2, 1);
    // 10.0 / 24 of a day is 10:00, so the end limit carries a time and the start limit does not.
    const double end = DateSerial(2024, 3, 3) + 10.0 / 24;
    struct Case {
        test::Language writer, reader;
    };
    const auto languages = test::Languages();
    // Each of the three languages writes once and reads once, and none reads its own text.
    const Case cases[] = {{languages[1], languages[0]}, {languages[2], languages[1]}, {languages[0], languages[2]}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.writer.name) + " then " + c.reader.name);
        season.sites.clear();
        ThreeSites();
        // The locale is set before the limits are formatted below, so their month names are in the
        // writer's language, as if typed by that user.
        SetLocale(c.writer.profile);
        Open(logic);
        logic->Values().Txt_StartDate = FormatDateTime(start, "d mmm yyyy");
        logic->Values().Txt_EndDate = FormatDateTime(end, "d mmm yyyy HH:MM");
        logic->DefinitionEdited();
        ASSERT_TRUE(logic->SaveImportDefinition());
        // The file holds English months whichever language wrote it. That fixed form is what lets
        // a reader with another language turn the text back into the same date.
        EXPECT_NE(test::ReadFile(SharedFullPath("one.ipt")).find("DATELIMIT~0~1 Feb 2024~3 Mar 2024 10:00\r\n"),
                  std::string::npos);

        SetLocale(c.reader.profile);
        // Opening builds a new logic, so the limits shown come from the saved file. Translating
        // them for display must not count as an edit, hence the check that the mark is down.
        Open(logic);
        EXPECT_EQ(logic->Values().Txt_StartDate, FormatDateTime(start, "d mmm yyyy"));
        EXPECT_EQ(logic->Values().Txt_EndDate, FormatDateTime(end, "d mmm yyyy HH:MM"));
        EXPECT_FALSE(logic->fb_IPTDirty);
    }
}

TEST_F(WindowTest, SaveAsCancelledKeepsTheEditsMarked) {
    ThreeSites();
    Open(logic);
    logic->Values().txt_Where = "R1 > 2";
    logic->DefinitionEdited();
    test::ScriptedDialogs dialogs;
    dialogs.answers.push_back(test::DialogAnswer::Cancel());
    // Command 5 opens a file dialog, and so does command 6 below. A Cancel in either saves
    // nothing, so the mark and its label stay up.
    logic->DoIPTCommand(5);
    EXPECT_TRUE(logic->fb_IPTDirty);
    EXPECT_TRUE(logic->View().editStatusShown);
    dialogs.answers.push_back(test::DialogAnswer::Cancel());
    logic->DoIPTCommand(6);
    EXPECT_TRUE(logic->fb_IPTDirty);
    // Chosen: the edits go under the new name and count as saved.
    test::DialogAnswer answer;
    // The dialog returns a full path, while the window's box shows the bare name "copy.ipt".
    answer.fileName = SharedFullPath("copy.ipt");
    dialogs.answers.push_back(answer);
    logic->DoIPTCommand(5);
    EXPECT_FALSE(logic->fb_IPTDirty);
    EXPECT_EQ(iptFile.Text(), "copy.ipt");
    CImport copy;
    copy.SetImportDefinitionFile(SharedFullPath("copy.ipt"));
    ASSERT_TRUE(copy.LoadImportDefinition());
    EXPECT_EQ(copy.Settings().Where, "R1 > 2");
}

TEST_F(WindowTest, ExtensionsWithEmptyEntriesListTheNamedKindsOnly) {
    // Commas become semicolons, blanks around a name are trimmed and empty entries are dropped. An
    // empty pattern left in the list would name no kind of file; a text of commas alone gives an
    // empty result.
    EXPECT_EQ(DataFilePatterns("csv,,txt"), "csv;txt");
    EXPECT_EQ(DataFilePatterns(" csv , dat,txt"), "csv;dat;txt");
    EXPECT_EQ(DataFilePatterns(",,"), "");
    ThreeSites();
    // Lies in the season folder with an ending that is not asked for, so it must stay out of the
    // list. site2.csv is missing from the list as well, because no such file exists.
    Data("notes.doc", "x");
    Open(logic);
    logic->Values().Txt_DataFileExtensions = "csv,,txt";
    ASSERT_TRUE(logic->LoadDataFileCombo());
    std::vector<std::string> listed;
    for (int i = 0; i < dataFile.ListCount(); ++i) listed.push_back(dataFile.List(i));
    EXPECT_EQ(listed, (std::vector<std::string>{"site1.csv", "site3.csv"}));
}

TEST_F(WindowTest, DeletingReadingsRefreshesTheReadingsWindow) {
    ThreeSites();
    season.sites[0].readings = 40;
    int reconfigured = 0;
    ImportWindowHooksOf().reConfigureReadings = [&] { ++reconfigured; };
    Open(logic);
    // Row 3 of the list reaches the season as the number 3. The fake empties the count whatever
    // the number, so the label goes from 40 to 0 columns.
    deleteColumns.SetListIndex(3);
    logic->Cmd_DeleteReadings_Click();
    ImportWindowHooksOf().reConfigureReadings = nullptr;
    EXPECT_EQ(season.deleted, (std::vector<int>{3}));
    EXPECT_EQ(reconfigured, 1);
    EXPECT_EQ(logic->View().Lbl_LineCount1, "0 columns");
    EXPECT_EQ(logic->View().status, "Readings deleted");
}

// The window's labels and statuses are in the words of the language file.
TEST_F(WindowTest, TheLabelsAndStatusesReadTheLanguageFile) {
    // Written before the window opens, so the labels set during activation already use these
    // words.
    program.WriteFile("ENG.LNG",
                      "header~\r\n42110~0~Apports dans les donnees\r\n42117~0~colonnes\r\n"
                      "42123~0~Importer vers le site courant\r\n42124~0~Lectures effacees\r\n");
    ThreeSites();
    // Option 41 at 1 selects the label that reads "Gains in keydata" when there is no language
    // file.
    season.sites[0].option41 = 1;
    season.sites[0].readings = 40;
    Open(logic);
    EXPECT_EQ(logic->View().lbl_ToolTip7, "Apports dans les donnees");
    EXPECT_EQ(logic->View().lbl_ToolTip9, "Importer vers le site courant");
    deleteColumns.SetListIndex(3);
    logic->Cmd_DeleteReadings_Click();
    // The number is put in front of the translated word by the code, so the file supplies
    // "colonnes" alone.
    EXPECT_EQ(logic->View().Lbl_LineCount1, "0 colonnes");
    EXPECT_EQ(logic->View().status, "Lectures effacees");
}

}  // namespace
}  // namespace terva

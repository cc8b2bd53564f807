// The report designer window's half without Qt: its start, settings,
// definitions, text output, criteria, web build, page diagram, season and
// site choice and the coupled controls.
#include <filesystem>

#include "base/paths/file_paths.h"
#include "base/vb/locale_profile.h"
#include "base/vb/vb_date.h"
#include "base/vb/vb_format.h"
#include "options/graph_options.h"
#include "platform/ini/safe_file.h"
#include "reports/designer/export_logic.h"
#include "reports/print/print_fixture.h"
#include "reports/run_fixture.h"
#include "runtime/language/language.h"
#include "runtime/settings/option_hooks.h"
#include "runtime/settings/settings.h"
#include "schedule/outbox.h"
#include "seasons/seasons.h"
#include "support/decimal_comma.h"
#include "support/fake_controls.h"

namespace terva::test {
namespace {

// Keeps what the web build hands over and sends nothing. File names stay in the order they were
// added, so a test can check that one file is queued before another.
class FakeOutbox : public IOutbox {
public:
    void SetWebDataRoot(std::string_view) override {}
    void SetLocalDataRoot(std::string_view) override {}
    void SetLocalCSSFile(std::string_view) override {}
    void SetEmailHTML(bool html) override { emailHTML = html; }
    void SetUseCSSFile(bool use) override { useCSSFile = use; }
    void AddFile(std::string_view name) override { queued.emplace_back(name); }
    void AddEmail(long, long, std::string_view, std::string_view) override {}
    void AddSMS(long, long, std::string_view) override {}
    int FileCount() const override { return static_cast<int>(queued.size()); }
    void DoSendFiles() override { armed = true; }
    void ShowModal() override { ++shows; }
    void SetUserCancel(bool) override {}
    std::vector<std::string> queued;
    // Set when a send is started, so a test can tell a build that queued files from one that went
    // on to send them.
    bool armed = false;
    int shows = 0;
    // Both format flags start empty, so a test can tell a build that passed false from one that
    // passed nothing.
    std::optional<bool> emailHTML;
    std::optional<bool> useCSSFile;
};

// Replaces page writing with one queued name, page.htm, whose place in the outbox shows when the
// pages were written relative to the other files.
class FakeWeb : public IReportWebOutput {
public:
    explicit FakeWeb(FakeOutbox& box) : box_(box) {}
    void DoImagesRequired(ReportWriter&) override {}
    void DoHTMLOutput(ReportWriter&) override {
        box_.AddFile("page.htm");
        // Runs while the build is still inside its page output, which lets a test press a button
        // in the middle of a build.
        if (duringPages) duringPages();
    }
    void XMLOutput(ReportWriter&, bool) override { ++feeds; }
    std::string OutputURL(ReportWriter&, int, bool) override { return "http://example.org/web/r.htm"; }
    std::function<void()> duringPages;
    int feeds = 0;

private:
    FakeOutbox& box_;
};

class ExportLogicTest : public RunTest {
protected:
    void SetUp() override {
        RunTest::SetUp();
        // Two lookup rows for site 1, one for site 4.
        program.WriteFile("valves.lkp", "SITEID,VALVE\r\n1,V1a\r\n1,V1b\r\n4,V4\r\n");
        // The shared settings file's folder.
        std::filesystem::create_directories(program.Home() + "Shared");
        // Both hooks outlive a single test but point at members of this fixture, so TearDown has
        // to clear them.
        Outbox() = &box;
        ReportWebOutput() = &web;
        // Counts the calls, so a test can see that the window's controls were switched on again
        // after a failed run.
        logic.enableControls = [this] { ++enabled; };
    }
    // The hooks go first because they refer to this fixture, and the event pump because tests bind
    // it to their own local variables. The batch is ended before the base fixture takes down what
    // it set up.
    void TearDown() override {
        Outbox() = nullptr;
        ReportWebOutput() = nullptr;
        Seasons().WindowHooks().eventPump = nullptr;
        logic.Writer().EndBatch();
        RunTest::TearDown();
    }

    // Items are numbered from 1, so after AddPrintObject the new one sits at ItemCount. The
    // reference points into the definition, which lets the caller set a format or switch the item
    // off in the same statement.
    ReportItem& AddTo(ExportLogic& l, int section, int opCode, const std::string& source, const std::string& title) {
        ReportWriter& w = l.Writer();
        w.AddPrintObject();
        ReportItem& item = w.Definition().Item(w.Definition().ItemCount);
        // Clears whatever the new slot holds before the fields are set; done later, it would wipe
        // them.
        item = ReportItem{};
        item.Active = true;
        item.Section = section;
        item.OpCode = opCode;
        item.Source = source;
        item.Title = title;
        item.Options = kDefaultItemOptions;
        return item;
    }

    // A loaded window over the test season: every site of the season.
    void Start() {
        logic.Load();
        ReportDefinition& d = logic.Definition();
        // Together with WhichSite 0 and the sort on SITE, this makes a run go through sites 1 to 6
        // in order, which the expected texts rely on.
        d.RecordSourceType = 1;
        d.WhichSeason = 2;
        d.WhichSite = 0;
        d.SortField[1] = "SITE";
        // Quotes are on by default; they are switched off here so that expected lines can be
        // written as bare values.
        logic.Writer().Output().QuotesAroundText = false;
        // The canvas and the scratch picture come from the base fixture and give the writer
        // something to measure and draw on without a window.
        logic.Writer().Run().MiniCanvas.SetCanvas(&page);
        logic.Writer().SetScratchPicture(&scratch);
    }

    // Writes the text file at out.txt and answers its content.
    std::string WriteText() {
        // Takes the place of the file dialog: it fills in the path and answers true, as if the
        // user had chosen it.
        logic.chooseOutputFile = [this](std::string& file) {
            file = program.Home() + "out.txt";
            return true;
        };
        EXPECT_TRUE(logic.DoOutputToFile());
        return ReadFile(program.Home() + "out.txt");
    }

    // Builds the file through a window of its own, so the one being tested has neither loaded nor
    // changed anything yet. The items get the sources RZ1, RZ2 and so on up to the number asked
    // for.
    std::string SavedDefinition(const std::string& name, int items) {
        ExportLogic other;
        other.Load();
        for (int n = 0; n < items; ++n) AddTo(other, report_section::Columns, 22, "RZ" + std::to_string(n + 1), "");
        other.Writer().Definition().FileName = program.Home() + "Reports/" + name;
        EXPECT_TRUE(other.Writer().SaveReportDefinition());
        return program.Home() + "Reports/" + name;
    }

    // Declared before web, which keeps a reference to it, so the outbox is also destroyed after
    // its user.
    FakeOutbox box;
    FakeWeb web{box};
    ExportLogic logic;
    int enabled = 0;
};

TEST_F(ExportLogicTest, AFreshWindowShowsTenSectionsAndTheDefaultSettings) {
    logic.Load();
    const auto sections = logic.SectionsList();
    ASSERT_EQ(sections.size(), 10u);
    // The definition has a slot for the column headers, but the list shown to the user leaves it
    // out; hence ten entries.
    for (const auto& s : sections) EXPECT_NE(s.name, "Column Headers");
    const ReportDefinition& d = logic.Definition();
    for (int slot = 1; slot <= kReportSections; ++slot) {
        // These three slots start with no height and the others with a height of 1, so a new
        // section slot or a changed order of slots shows up here.
        const bool empty = slot == 8 || slot == 10 || slot == 11;
        EXPECT_EQ(d.Section(slot).Height, empty ? 0.0F : 1.0F) << slot;
    }
    const OutputSettings& o = logic.Writer().Output();
    EXPECT_EQ(d.Delimiter, ",");
    EXPECT_EQ(o.DateFormat, "d mmm yyyy HH:MM");
    EXPECT_TRUE(logic.Controls().Delimited);
    EXPECT_TRUE(logic.Controls().ColumnHeaders);
    EXPECT_TRUE(o.QuotesAroundText);
    EXPECT_FALSE(o.DateQuotes);
    EXPECT_TRUE(o.DateFormatted);
    EXPECT_EQ(d.WhichSeason, 2);
    EXPECT_EQ(d.WhichSite, 2);
    // Site choice 2 fixes the season choice at 2 as well, so the season buttons start disabled.
    EXPECT_FALSE(logic.Controls().WhichSeasonEnabled);
    EXPECT_EQ(o.SendFiles, 0);
    EXPECT_EQ(logic.Controls().Border[0], std::optional<int>(4));  // "1 pt"
    EXPECT_EQ(logic.Controls().Border[1], std::optional<int>(2));  // "0.5 pt"
    EXPECT_EQ(logic.Controls().GoogleMapKey, "");
    // Filling in the defaults must not count as a change by the user, or a fresh window would ask
    // about losing changes.
    EXPECT_FALSE(logic.IsDirty());
}

TEST_F(ExportLogicTest, ASerialNumberTableShowsItsProgressSiteBySite) {
    Start();
    std::vector<std::string> progress;
    logic.showProgress = [&](const std::string& text, long value, long maximum) {
        progress.push_back(text + "@" + std::to_string(value) + "/" + std::to_string(maximum));
    };
    logic.DoCommand(7);
    // One call before the first site, one for each of the six sites and a closing one make 1 + 6 +
    // 1 = 8.
    ASSERT_EQ(progress.size(), 8u);
    EXPECT_EQ(progress[1], "Site: 1@1/6");
    EXPECT_EQ(progress[6], "Site: 6@6/6");
    // The closing call passes a maximum of 0, so a progress display must not divide by it.
    EXPECT_EQ(progress.back(), "finished@0/0");
}

TEST_F(ExportLogicTest, BorderWidthsSelectOnlyListedEntriesAndSaveAsPoints) {
    struct Case {
        const char* stored;
        std::optional<int> index;
    };
    // A stored width has to match a list entry exactly: 0.3 lies between listed widths and leaves
    // the choice empty instead of taking a neighbour.
    for (const Case& c : {Case{"0.25", 1}, Case{"0.3", std::nullopt}, Case{"4.5", 9}, Case{"0", 0}}) {
        SCOPED_TRACE(c.stored);
        ASSERT_TRUE(SaveSharedSetting("Export", "TableBorder", Variant(std::string(c.stored)))) << SharedSettingsFile();
        logic.ControlsLoad();
        EXPECT_EQ(logic.Controls().Border[0], c.index);
    }
    // The caption is a word, but the file gets the width in points, so entry 0 is stored as "0".
    logic.Controls().Border[0] = 0;  // "Hairline"
    logic.ControlsSave();
    EXPECT_EQ(GetSharedSetting("Export", "TableBorder", Variant("")), "0");
}

// A border width is kept in the shared file with a point, so a user of the
// other decimal mark sharing the folder finds the same width chosen; a comma
// text an earlier build kept is still read. "0,5" read as 0 and no width.
TEST_F(ExportLogicTest, BorderWidthsSavedUnderOneDecimalMarkReadTheSameUnderTheOther) {
    // The locale is shared by the whole process, so the guard puts it back when the test ends,
    // also after a failed assertion.
    const test::LocaleRestored restored(Locale());
    const LocaleProfile point = Locale();
    struct Case {
        char writer;  // 0: the comma text is stored as it stands
        char reader;
    };
    // The first two cases save under one mark and read under the other; the last two store the
    // text "0,5" directly and read it under each mark.
    for (const Case c : {Case{',', '.'}, Case{'.', ','}, Case{0, '.'}, Case{0, ','}}) {
        SCOPED_TRACE(std::string("written under '") + c.writer + "', read under '" + c.reader + "'");
        if (c.writer != 0) {
            SetLocale(test::WithDecimalMark(point, c.writer));
            logic.Controls().Border[0] = 2;  // "0.5 pt"
            logic.ControlsSave();
            EXPECT_EQ(GetSharedSetting("Export", "TableBorder", Variant("")), "0.5");
        } else {
            ASSERT_TRUE(SaveSharedSetting("Export", "TableBorder", Variant("0,5")));
        }
        SetLocale(test::WithDecimalMark(point, c.reader));
        // Emptied first, since entry 2 may still be chosen from the save above and would hide a
        // load that found nothing.
        logic.Controls().Border[0].reset();
        logic.ControlsLoad();
        EXPECT_EQ(logic.Controls().Border[0], std::optional<int>(2));
    }
}

// Under a decimal comma the balance criterion is still SQL with a point:
// "< 20,5" is no comparison the database reads.
TEST_F(ExportLogicTest, ABalanceCriterionUnderADecimalCommaIsWrittenWithAPoint) {
    const test::LocaleRestored restored(Locale());
    SetLocale(test::DecimalComma(Locale(), ' '));
    logic.Load();
    // Typed with the user's own mark; the criterion must come out as 20.5.
    logic.Controls().CriteriaValue[0] = "20,5";
    logic.CriteriaClick(0, DateSerial(2024, 2, 25));
    EXPECT_EQ(logic.Definition().Where, "(CRNTAMT-LOWERAMT) < 20.5");
}

// The window's settings go into the local and the shared file: each is
// rewritten once for all its keys, not once a key (a rewrite is a
// temporary synced and renamed, its folder synced and swept), and what was
// saved reads back.
TEST_F(ExportLogicTest, SavingTheSettingsRewritesEachSettingsFileOnce) {
    logic.Load();
    logic.Controls().WebFont = "Courier";
    logic.Controls().Border[0] = 0;
    // The counter runs on through the whole process, so the test compares two readings instead of
    // expecting a fixed number.
    const std::size_t rewrites = ini::StaleSweepListingsMade();
    logic.ControlsSave();
    // One rewrite for the local file and one for the shared file make two at most. A save that
    // rewrote the file once per key would go far above that.
    EXPECT_LE(ini::StaleSweepListingsMade() - rewrites, 2u);
    EXPECT_EQ(GetSharedSetting("Export", "TableBorder", Variant("")), "0");
    // A second window has to read the settings from the files, so it shows that they were really
    // written and not just kept in memory.
    ExportLogic other;
    other.Load();
    EXPECT_EQ(other.Controls().WebFont, "Courier");
}

TEST_F(ExportLogicTest, ABadCheckValueIsReportedAndLeavesTheWindowWorking) {
    // A check box needs a number, so "x" makes the load fail part way through.
    SaveLocalSetting("Export", "PrintOption1", Variant(std::string("x")));
    logic.Load();
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_NE(program.Messages().shown.back().text.find("ControlsLoad"), std::string::npos);
    // The failed load must still lower the setting-up flag. A window left in set-up would go on
    // ignoring the user's changes, which is why the test marks it changed next.
    EXPECT_FALSE(logic.SettingUp());
    logic.SetDirty();
    EXPECT_TRUE(logic.IsDirty());
}

TEST_F(ExportLogicTest, OpeningADefinitionNamesItAndSelectsTheColumns) {
    const std::string file = SavedDefinition("soil.rpt", 2);
    logic.Load();
    // The bare name is completed with the report folder and the .rpt extension, as the full path
    // in the next check shows.
    ASSERT_TRUE(logic.LoadRPTFile("soil"));
    EXPECT_EQ(logic.DefinitionFile(), file);
    EXPECT_EQ(logic.Controls().Caption, "Export: " + file);
    // The newest file is at index 1; index 0 of the list stays empty.
    EXPECT_EQ(logic.Controls().RecentFiles[1], "soil.rpt");
    EXPECT_EQ(logic.CurrentSection(), report_section::Columns);
    EXPECT_EQ(logic.ItemsList().size(), 2u);
    EXPECT_FALSE(logic.IsDirty());
    EXPECT_FALSE(logic.SettingUp());
}

TEST_F(ExportLogicTest, ReopeningWithChangesAsksAndNoKeepsEverything) {
    const std::string file = SavedDefinition("soil.rpt", 2);
    logic.Load();
    ASSERT_TRUE(logic.LoadRPTFile(file));
    AddTo(logic, report_section::Columns, 22, "RZ9", "");
    logic.SetDirty();
    // Answers are queued beforehand and taken by the next message box. The No here makes the load
    // return false before it touches the definition.
    program.Messages().answers.push_back(vbNo);
    EXPECT_FALSE(logic.LoadRPTFile(file));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Lose changes to:" + file + " ?");
    EXPECT_TRUE(logic.IsDirty());
    // Two items from the file and the one added by hand: the refused load has dropped none of
    // them.
    EXPECT_EQ(logic.Definition().ItemCount, 3);

    // The question takes its words from the language file.
    program.WriteFile("ENG.LNG", "header~\r\n23266~0~Perdre les changements de :\r\n");
    // The message texts are already loaded, so the new language file has no effect until they are
    // read again.
    ReLoadLanguage({});
    program.Messages().shown.clear();
    program.Messages().answers.push_back(vbNo);
    EXPECT_FALSE(logic.LoadRPTFile(file));
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    EXPECT_EQ(program.Messages().shown[0].text, "Perdre les changements de :" + file + " ?");
    EXPECT_TRUE(logic.IsDirty());
}

TEST_F(ExportLogicTest, AnUnreadableDefinitionKeepsTheShownOneWhole) {
    // Rows A and B of the bad file are readable and row C fails. A loader that filled the shown
    // definition directly would have replaced part of it by then.
    const std::string good = SavedDefinition("good.rpt", 2);
    // Two items, then a width no number can hold.
    const std::string bad = program.WriteFile(
        "Reports/bad.rpt",
        "COL~VariableText~A~0~0~1~1~~10~~~Left~~~~~~0\r\nCOL~VariableText~B~0~0~1~1~~10~~~Left~~~~~~0\r\n"
        "COL~VariableText~C~1e99~0~1~1~~10~~~Left~~~~~~0\r\n");
    logic.Load();
    ASSERT_TRUE(logic.LoadRPTFile(good));
    // The whole definition is compared as text, so a change in a single field of a single item
    // would be noticed.
    const std::string before = logic.Writer().DefinitionText();
    EXPECT_FALSE(logic.LoadRPTFile(bad));
    EXPECT_EQ(logic.DefinitionFile(), good);
    EXPECT_EQ(logic.Writer().DefinitionText(), before);
    EXPECT_FALSE(logic.SettingUp());
    // A file that could not be opened must not enter the recent list either.
    EXPECT_EQ(logic.Controls().RecentFiles[1], "good.rpt");
}

// Seven names go into six places, so a.rpt drops out and g, f, e, d, c, b remain. D.RPT then
// matches d.rpt whatever the case: the old entry goes, the new spelling moves to the front and
// nothing else is lost.
TEST_F(ExportLogicTest, RecentFilesKeepSixWithoutDuplicates) {
    for (const char* name : {"a.rpt", "b.rpt", "c.rpt", "d.rpt", "e.rpt", "f.rpt", "g.rpt"}) {
        logic.AddRecentFile(program.Home() + "Reports/" + name);
    }
    logic.AddRecentFile(program.Home() + "Reports/D.RPT");
    const std::array<std::string, 7> expected{"", "D.RPT", "g.rpt", "f.rpt", "e.rpt", "c.rpt", "b.rpt"};
    EXPECT_EQ(logic.Controls().RecentFiles, expected);
    // The captions count from 0 while RecentFiles counts from 1. The & makes the digit the menu
    // entry's access key.
    EXPECT_EQ(logic.RecentFileCaptions()[0], "&1 D.RPT");
}

TEST_F(ExportLogicTest, TextOutputWritesAHeaderAndOneLinePerSite) {
    Start();
    // The delimiter may be a word in braces that stands for a character; this one is written as a
    // blank.
    logic.Definition().Delimiter = "{space(s)}";
    AddTo(logic, report_section::Columns, 20, "SITE", "Site");
    ReportItem& rz = AddTo(logic, report_section::Columns, 22, "RZ1", "RZ1");
    rz.Format = "0.0";
    // Neither an inactive item nor a printed-only operation goes to the file.
    AddTo(logic, report_section::Columns, 20, "NAME", "Name").Active = false;
    AddTo(logic, report_section::Columns, 30, "x", "Line");
    const std::string text = WriteText();
    EXPECT_EQ(text, "Site RZ1\r\n1 0.0\r\n2 0.0\r\n3 0.0\r\n4 0.0\r\n5 0.0\r\n6 0.0\r\n");
    // The run state has to return to idle, or the window would treat the next button press as a
    // request to stop.
    EXPECT_EQ(logic.RunState(), run_state::Idle);
}

TEST_F(ExportLogicTest, TitlesAndValuesAreWrittenAsTheFileFormatNeeds) {
    Start();
    // Line breaks in a title become bars, because the header has to stay on one line of the file.
    AddTo(logic, report_section::Columns, 20, "SITE", "Soil\r\nwater\r\nmm");
    // An item of a group header is written as a further column. Its placeholder is filled with the
    // site number first, and the quotes around it are doubled afterwards.
    AddTo(logic, report_section::Group1Header, 21, "say \"%SITE%\", please", "Said, here");
    logic.Definition().WhichSite = 2;
    logic.Writer().Output().QuotesAroundText = true;
    const std::string text = WriteText();
    // Quotes inside a quoted value are doubled; a title holding the
    // delimiter is quoted so that its column stays one.
    EXPECT_EQ(text.substr(0, text.find("\r\n")), "Soil|water|mm,\"Said, here\"");
    EXPECT_NE(text.find("\"1\",\"say \"\"1\"\", please\"\r\n"), std::string::npos) << text;
}

// Under a decimal comma every number form writes the user's mark; a figure
// that holds the delimiter is quoted, so a comma-delimited reader keeps it
// one field, and under any other delimiter it stands bare.
TEST_F(ExportLogicTest, FiguresWithADecimalCommaStayOneField) {
    SetLocale(test::DecimalComma(Locale()));
    Start();
    logic.Definition().WhichSite = 2;
    logic.Controls().ColumnHeaders = false;
    AddTo(logic, report_section::Columns, 20, "SITE", "Site");
    // Gives 0.5 for site 1, a figure whose decimal comma is the same character as the default
    // delimiter.
    AddTo(logic, report_section::Columns, 22, "SITE/2", "Half").Format = "0.0";
    const struct {
        int numbers;
        const char* delimiter;
        const char* line;
    } cases[] = {{2, ",", "1,\"0,5\""}, {2, ";", "1;0,5"},     {2, "{tab}", "1\t0,5"},
                 {1, ",", "1,\"0,5\""}, {0, ",", "1,\"0,5\""}, {0, "{space(s)}", "1 0,5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.numbers) + " " + c.delimiter);
        // The three number forms 0, 1 and 2 are each tried with the comma, so none of them can
        // skip the quoting.
        logic.Writer().Output().NumberFormat = c.numbers;
        logic.Definition().Delimiter = c.delimiter;
        EXPECT_EQ(WriteText(), std::string(c.line) + "\r\n");
    }
}

TEST_F(ExportLogicTest, AJoinWritesOneLinePerMatchingLookupRow) {
    Start();
    ReportDefinition& d = logic.Definition();
    d.JoinLookup = 1;
    d.LookupFile = program.Home() + "valves.lkp";
    // The first pair compares the record's SITE with the lookup file's SITEID; the second pair is
    // left empty and adds no condition.
    d.JoinField = {"SITE", "SITEID", "", ""};
    logic.Controls().ColumnHeaders = false;
    AddTo(logic, report_section::Columns, 20, "SITE", "Site");
    // The lookup row's columns are placeholders of an expanded text.
    AddTo(logic, report_section::Columns, 21, "%VALVE%", "Valve");
    // Site 1 matches two rows and site 4 one, which gives three lines. Sites without a match write
    // nothing.
    EXPECT_EQ(WriteText(), "1,V1a\r\n1,V1b\r\n4,V4\r\n");
    d.OuterJoin = 1;
    // The outer join keeps the same three lines and adds sites 2, 3, 5 and 6 with Null, each at
    // its place in the site order.
    EXPECT_EQ(WriteText(), "1,V1a\r\n1,V1b\r\n2,Null\r\n3,Null\r\n4,V4\r\n5,Null\r\n6,Null\r\n");
}

TEST_F(ExportLogicTest, ACancelledFileDialogWritesNothing) {
    Start();
    logic.chooseOutputFile = [](std::string&) { return false; };
    EXPECT_FALSE(logic.DoOutputToFile());
    EXPECT_FALSE(std::filesystem::exists(program.Home() + "out.txt"));
    // Giving up the dialog must not mark the definition as changed.
    EXPECT_FALSE(logic.IsDirty());
}

TEST_F(ExportLogicTest, AnUnwritableFileIsReportedAndTheWindowIsIdleAgain) {
    Start();
    AddTo(logic, report_section::Columns, 20, "SITE", "Site");
    logic.chooseOutputFile = [this](std::string& file) {
        // The folder does not exist, so opening the file fails after the run has begun.
        file = program.Home() + "no-such-folder/out.txt";
        return true;
    };
    EXPECT_FALSE(logic.DoOutputToFile());
    ASSERT_FALSE(program.Messages().shown.empty());
    EXPECT_NE(program.Messages().shown.back().text.find("DoOutputToFile"), std::string::npos);
    EXPECT_EQ(logic.RunState(), run_state::Idle);
    // After the error the controls must be switched on again, or the user would be left with a
    // window that does not respond.
    EXPECT_GT(enabled, 0);
}

TEST_F(ExportLogicTest, ClosingDuringTheTextOutputStopsItAfterWholeRecords) {
    Start();
    AddTo(logic, report_section::Columns, 20, "SITE", "Site");
    // Starts as true so that the false expected below can come from nothing but the refused close.
    bool closed = true;
    Seasons().WindowHooks().eventPump = [&] {
        // The pump may also be called outside the run, when closing would be allowed, so the test
        // waits until the text file is being written.
        if (logic.RunState() == run_state::TextFile) closed = logic.QueryUnload();
    };
    const std::string text = WriteText();
    EXPECT_FALSE(closed);
    // The stop takes effect between records: the header and the first site are complete and
    // nothing of the second site is written.
    EXPECT_EQ(text, "Site\r\n1\r\n");
    EXPECT_EQ(logic.RunState(), run_state::Idle);
}

TEST_F(ExportLogicTest, CannedCriteriaTakeNumbersOnly) {
    logic.Load();
    // A lone comma is typed as the decimal mark; one grouping thousands is not.
    const std::pair<const char*, const char*> balances[] = {{"15", "(CRNTAMT-LOWERAMT) < 15"},
                                                            {"20,5", "(CRNTAMT-LOWERAMT) < 20.5"},
                                                            {"1,250", "(CRNTAMT-LOWERAMT) < 1250"},
                                                            {"1,250.5", "(CRNTAMT-LOWERAMT) < 1250.5"}};
    for (const auto& [typed, criterion] : balances) {
        logic.Controls().CriteriaValue[0] = typed;
        logic.CriteriaClick(0, DateSerial(2024, 2, 25));
        EXPECT_EQ(logic.Definition().Where, criterion) << typed;
    }
    EXPECT_TRUE(logic.IsDirty());
    // Checked before the wrong entry below, so the message found there must belong to that entry.
    EXPECT_TRUE(program.Messages().shown.empty());
    logic.Controls().CriteriaValue[1] = "7";
    // The three quarters of a day must fall away: 25 February plus 7 days is 3 March in the leap
    // year 2024, at midnight.
    logic.CriteriaClick(1, DateSerial(2024, 2, 25) + 0.75);
    EXPECT_EQ(logic.Definition().Where, "EPIDATE < #3 Mar 2024 00:00#");
    logic.Controls().CriteriaValue[0] = "abc";
    logic.CriteriaClick(0, DateSerial(2024, 2, 25));
    // A text that is no number is reported and leaves the earlier criterion standing, so no broken
    // SQL gets into the definition.
    EXPECT_EQ(logic.Definition().Where, "EPIDATE < #3 Mar 2024 00:00#");
    ASSERT_FALSE(program.Messages().shown.empty());
    logic.FieldsClick("SITE");
    EXPECT_EQ(logic.Definition().Where, "SITE=");
}

// The criterion is kept in the report file, which a computer of another
// language reads: its date keeps English months.
TEST_F(ExportLogicTest, DueCriterionKeepsEnglishMonthsUnderAnotherLanguage) {
    LocaleProfile french = Locale();
    // Month names come from the system's own locale data, so without it the test has nothing to
    // check and is skipped.
    if (!TakeTimeNamesOfLocale("fr_FR.UTF-8", french)) GTEST_SKIP() << "fr_FR.UTF-8 is not installed";
    SetLocale(french);
    logic.Load();
    logic.Controls().CriteriaValue[1] = "10";
    // The first of February plus 10 days gives the 11th; the month must read Feb and not its
    // French short form.
    logic.CriteriaClick(1, DateSerial(2024, 2, 1));
    EXPECT_EQ(logic.Definition().Where, "EPIDATE < #11 Feb 2024 00:00#");
}

TEST_F(ExportLogicTest, BuildingWithNeverSendsNothingAndAsksNothing) {
    Start();
    SaveLocalSetting("Export", "FTPAutomatic", Variant(std::string("2")));
    // Start has already loaded the window, so the setting stored after it has to be read in again.
    logic.ControlsLoad();
    logic.Definition().LocalDataRoot = program.Home() + "web";
    EXPECT_TRUE(logic.BuildWeb());
    // The site script the page loads goes with it, written into the new web folder.
    EXPECT_EQ(box.queued, (std::vector<std::string>{"terva.js", "page.htm"}));
    EXPECT_TRUE(std::filesystem::exists(program.Home() + "web/terva.js"));
    EXPECT_TRUE(program.Messages().shown.empty()) << Shown();
    EXPECT_EQ(box.shows, 0);
    // A build that runs to its end also writes the feeds, once; the stopped build further down
    // writes none.
    EXPECT_EQ(web.feeds, 1);
    EXPECT_TRUE(logic.WebBuilt());
}

TEST_F(ExportLogicTest, ALoginBuildQueuesTheUsersFileBeforeAnyPage) {
    Start();
    logic.Definition().LocalDataRoot = program.Home() + "web";
    logic.Definition().RequireLogin = 1;
    // The answers are taken in this order by the message boxes of the build.
    program.Messages().answers = {vbOK, vbNo};
    EXPECT_TRUE(logic.BuildWeb());
    // The list is compared in order: the users' file has to come before the page, so no protected
    // page goes out ahead of the accounts it needs.
    EXPECT_EQ(box.queued, (std::vector<std::string>{"terva.js", "login/users.dat", "page.htm"}));
    EXPECT_TRUE(std::filesystem::exists(program.Home() + "web/login/users.dat"));
}

TEST_F(ExportLogicTest, BuildWebPressedDuringABuildStopsItWithoutFeedsOrSending) {
    Start();
    logic.Definition().LocalDataRoot = program.Home() + "web";
    bool second = true;
    // The second press comes from inside the first call. It returns false and asks the running
    // build to stop, and the outer call still returns true.
    web.duringPages = [&] { second = logic.BuildWeb(); };
    EXPECT_TRUE(logic.BuildWeb());
    EXPECT_FALSE(second);
    EXPECT_EQ(web.feeds, 0);
    // Files may already be queued at this point, so it is the missing start of a send that shows
    // the stop was heeded.
    EXPECT_FALSE(box.armed);
    EXPECT_TRUE(program.Messages().shown.empty()) << Shown();
    EXPECT_EQ(logic.RunState(), run_state::Idle);
}

TEST_F(ExportLogicTest, CheckAndAddressCommandsSayWhatHappened) {
    logic.Load();
    logic.Definition().LocalDataRoot = program.Home() + "web";
    logic.Definition().WebBase = "soil";
    logic.CheckOutput(output_kind::Rss);
    ASSERT_EQ(program.Messages().shown.size(), 1u);
    // The path is put together from the local root, the web base name and the extension of the
    // kind asked for.
    EXPECT_EQ(program.Messages().shown[0].text, program.Home() + "web/soil.rss does not exist");
    std::string clipboard;
    logic.copyToClipboard = [&](const std::string& text) { clipboard = text; };
    logic.ShowOutputURL();
    logic.FinalClick();
    // Read after FinalClick, so the address must still be on the clipboard when the last step is
    // done.
    EXPECT_EQ(clipboard, "http://example.org/web/r.htm");
    EXPECT_EQ(program.Messages().shown.back().text, "url on clipboard");
}

// At 40 twips a centimetre the page is 21 x 40 = 840 wide and 29.7 x 40 = 1188 high. The margin
// lines are given in centimetres in the order left, right, top, bottom, so the right one lies at
// 21 - 2 = 19 and the bottom one at 29.7 - 2 = 27.7.
TEST_F(ExportLogicTest, ThePageDiagramDrawsTheMarginsAtFortyTwipsACentimetre) {
    const PageDiagram d = PageLayout(21.0F, 29.7F, {2, 2, 2, 2});
    EXPECT_EQ(d.widthTwips, 840);
    EXPECT_EQ(d.heightTwips, 1188);
    EXPECT_FLOAT_EQ(d.margins[0].x1, 2.0F);
    EXPECT_FLOAT_EQ(d.margins[1].x1, 19.0F);
    EXPECT_FLOAT_EQ(d.margins[2].y1, 2.0F);
    EXPECT_FLOAT_EQ(d.margins[3].y1, 27.7F);
    EXPECT_FLOAT_EQ(d.margins[3].x2, 21.0F);
}

TEST_F(ExportLogicTest, ScrollBarsScrollALargePageAndCentreASmallOne) {
    const ScrollBarLayout big = ConfigureScrollBar(12000, 7000);
    EXPECT_TRUE(big.enabled);
    // The bar covers the part that does not fit: 12000 - 7000 = 5000. The steps of 100 and 500 are
    // a fiftieth and a tenth of it.
    EXPECT_EQ(big.maximum, 5000);
    EXPECT_EQ(big.smallChange, 100);
    EXPECT_EQ(big.largeChange, 500);
    const ScrollBarLayout small = ConfigureScrollBar(6000, 7001);
    EXPECT_FALSE(small.enabled);
    // Half of the spare 1001 is 500.5, cut down to a whole 500.
    EXPECT_EQ(small.centredEdge, 500);
    // Just 3 units do not fit, and a fiftieth of that would be 0; the step is held at 1 so the
    // arrows still move the page.
    EXPECT_EQ(ConfigureScrollBar(7003, 7000).smallChange, 1);
}

TEST_F(ExportLogicTest, ACancelledPrintSetupChangesNothing) {
    logic.Load();
    // A full copy, since a reference would change along with the definition and the comparison
    // could not fail.
    const ReportDefinition before = logic.Definition();
    // Answering false stands for the Cancel button of the printer dialog.
    logic.printerSetup = [](CDoPrinter&, int, const std::string&, int, int) { return false; };
    logic.DoPrintSetup();
    EXPECT_EQ(logic.Definition().Orientation, before.Orientation);
    EXPECT_EQ(logic.Definition().PrinterName, before.PrinterName);
    EXPECT_FALSE(logic.IsDirty());
    EXPECT_TRUE(logic.BackfromOtherForm());
}

TEST_F(ExportLogicTest, TheSiteChoiceSetsTheSeasonChoiceAndMarksOnlySavedChoices) {
    logic.Load();
    logic.WhichSiteClick(0);
    EXPECT_TRUE(logic.Controls().WhichSeasonEnabled);
    logic.WhichSeasonClick(0);
    // The season was just set to 0; choosing site option 2 must bring it back to 2 and lock it.
    logic.WhichSiteClick(2);
    EXPECT_EQ(logic.Definition().WhichSeason, 2);
    EXPECT_FALSE(logic.Controls().WhichSeasonEnabled);
    logic.FarmChosen(12);
    // Picking a farm switches the site choice to 4 by itself, and with it the season choice
    // becomes free again.
    EXPECT_EQ(logic.Definition().WhichSite, 4);
    EXPECT_EQ(logic.Controls().FarmToolTip, "[Farms.ID=12]");
    EXPECT_TRUE(logic.Controls().WhichSeasonEnabled);
    EXPECT_FALSE(logic.IsDirty());
    // From here on the season and site choice belong to the saved report, so the same kind of
    // click now counts as a change.
    logic.Definition().SeasonSiteRPT = true;
    logic.GroupChosen(7);
    EXPECT_EQ(logic.Controls().GroupToolTip, "GroupID=7");
    EXPECT_TRUE(logic.IsDirty());
}

TEST_F(ExportLogicTest, AnActiveGroupHeaderAndItsBreakFollowEachOther) {
    logic.Load();
    logic.SelectSection(report_section::Group1Header);
    // The result is the number of the group break that was changed along with the section; 0, as
    // for the page header below, means that there is none.
    EXPECT_EQ(logic.SectionActiveClick(true), 1);
    EXPECT_EQ(logic.Definition().BreakOnChange[1], 1);
    // The other direction: taking away the break also switches off the header that was waiting for
    // it.
    logic.GroupBreakClick(1, false);
    EXPECT_FALSE(logic.Definition().Section(report_section::Group1Header).Active);
    logic.SelectSection(report_section::PageHeader);
    EXPECT_EQ(logic.SectionActiveClick(false), 0);
    EXPECT_EQ(logic.Definition().BreakOnChange[1], 0);
}

// The operation decides how a field is put in. For 21 the six selected characters "Site: " are
// replaced by the name between percent signs; for 20 the name replaces the whole formula; for 22
// it goes in at the cursor, with a blank before it unless the formula is empty.
TEST_F(ExportLogicTest, AFieldGoesIntoTheFormulaAsItsOperationWants) {
    struct Case {
        int op;
        const char* formula;
        int start;
        int length;
        const char* expected;
    };
    for (const Case& c : {Case{21, "Site: x", 0, 6, "%SITE%x"}, Case{20, "RZ1+2", 0, 0, "SITE"},
                          Case{22, "A", 1, 0, "A SITE"}, Case{22, "", 0, 0, "SITE"}}) {
        SCOPED_TRACE(c.formula);
        EXPECT_EQ(ExportLogic::InsertField(c.op, c.formula, c.start, c.length, "SITE"), c.expected);
    }
}

TEST_F(ExportLogicTest, JoinedItemsTakeTheValuesOfEachLookupRow) {
    Start();
    program.WriteFile("flows.lkp", "SITEID,VALVE,FLOW\r\n1,V1a,2.5\r\n1,V1b,4\r\n4,V4,1\r\n");
    ReportDefinition& d = logic.Definition();
    d.JoinLookup = 1;
    d.LookupFile = program.Home() + "flows.lkp";
    // Matched on the site number, so the record of site 1 is written twice, once with each of its
    // rows.
    d.JoinField = {"SITE", "SITEID", "", ""};
    logic.Controls().ColumnHeaders = false;
    AddTo(logic, report_section::Columns, 20, "SITE", "Site");
    // A field and a number of the lookup row, not of the record's first look.
    AddTo(logic, report_section::Columns, 20, "VALVE", "Valve");
    AddTo(logic, report_section::Columns, 22, "FLOW", "Flow").Format = "0.0";
    // Site 1 has to show 2.5 and then 4.0. Values worked out once per record would repeat the
    // first row's figure.
    EXPECT_EQ(WriteText(), "1,V1a,2.5\r\n1,V1b,4.0\r\n4,V4,1.0\r\n");
}

// The season list, the site tree and the growers' lists as the season
// register fills them.
struct SiteChoiceLists {
    FakeListControl seasons{ListKind::ListBox, 1};
    FakeTreeControl sites;
    FakeListControl farms{ListKind::ComboBox, 2};
    FakeListControl groups{ListKind::ComboBox, 2};
    FakeListControl crops{ListKind::ComboBox, 2};
    // Tree nodes are numbered from 1, so 0 can mean that no node has the key. Tests check for it
    // before using the result.
    int Node(const std::string& key) const {
        for (std::size_t n = 0; n < sites.nodes.size(); ++n) {
            if (sites.nodes[n].key == key) return static_cast<int>(n) + 1;
        }
        return 0;
    }
};

TEST_F(ExportLogicTest, SitesTickedInTheTreeAreTheOnesASelectRunWrites) {
    Start();
    AddTo(logic, report_section::Columns, 20, "SITE", "Site");
    SiteChoiceLists lists;
    // The lists have to be filled before a node can be looked up, since the tree starts empty.
    logic.LoadSiteChoiceLists(nullptr, lists.seasons, lists.sites, lists.farms, lists.groups, lists.crops);
    ASSERT_GT(lists.Node("S3"), 0);
    ASSERT_GT(lists.Node("S5"), 0);
    EXPECT_FALSE(logic.SettingUp());
    // A tick the window makes while it fills its controls is not the user's.
    logic.SetSettingUp(true);
    // The box of site 5 stays ticked in the tree, but the tick made during set-up is not taken
    // over, so the run below writes site 3 alone.
    lists.sites.SetNodeChecked(lists.Node("S5"), true);
    logic.SiteNodeCheck(lists.sites, lists.Node("S5"));
    logic.SetSettingUp(false);
    lists.sites.SetNodeChecked(lists.Node("S3"), true);
    logic.SiteNodeCheck(lists.sites, lists.Node("S3"));
    // Ticks pick data for a run and are not part of the definition, so they leave it unchanged.
    EXPECT_FALSE(logic.IsDirty());
    logic.Definition().WhichSite = 1;
    EXPECT_EQ(WriteText(), "Site\r\n3\r\n");
}

TEST_F(ExportLogicTest, ATickedGrowerTicksItsSitesAndClearAsksFirst) {
    Start();
    AddTo(logic, report_section::Columns, 20, "SITE", "Site");
    SiteChoiceLists lists;
    logic.LoadSiteChoiceLists(nullptr, lists.seasons, lists.sites, lists.farms, lists.groups, lists.crops);
    // A site's parent node is its grower; the output below shows that this one has sites 2, 4 and
    // 6.
    const int grower = lists.sites.ParentNode(lists.Node("S2"));
    ASSERT_GT(grower, 0);
    lists.sites.SetNodeChecked(grower, true);
    // Ticking the box alone changes just that node; this call passes the tick on to the grower's
    // sites.
    logic.SiteNodeCheck(lists.sites, grower);
    EXPECT_FALSE(logic.IsDirty());
    logic.Definition().WhichSite = 1;
    EXPECT_EQ(WriteText(), "Site\r\n2\r\n4\r\n6\r\n");
    // The first call is answered with No and must leave the ticks alone; the second gets Yes and
    // clears them.
    program.Messages().answers = {vbNo, vbYes};
    logic.DeselectAllSites(lists.sites);
    EXPECT_EQ(program.Messages().shown.back().text, "De-select all sites ?");
    EXPECT_TRUE(lists.sites.NodeChecked(lists.Node("S4")));
    logic.DeselectAllSites(lists.sites);
    EXPECT_FALSE(lists.sites.NodeChecked(lists.Node("S4")));
    // Clearing many boxes is done in set-up mode, which must be over again when the call returns.
    EXPECT_FALSE(logic.SettingUp());
}

TEST_F(ExportLogicTest, TickedSeasonsAreTheOnesASelectedRunGoesThrough) {
    Start();
    AddTo(logic, report_section::Columns, 20, "SITE", "Site");
    logic.Definition().WhichSeason = 1;
    logic.Definition().WhichSite = 0;
    logic.Controls().ColumnHeaders = false;
    logic.SetSettingUp(true);
    // Made in set-up mode, so this tick is ignored, and the run below finds no season and returns
    // false.
    logic.SeasonTicked(1, true);
    logic.SetSettingUp(false);
    // No season is ticked, so the run has nothing to go through.
    logic.chooseOutputFile = [this](std::string& file) {
        file = program.Home() + "none.txt";
        return true;
    };
    EXPECT_FALSE(logic.DoOutputToFile());
    // The same tick outside set-up mode counts, and the season's six sites are written.
    logic.SeasonTicked(1, true);
    EXPECT_EQ(WriteText(), "1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n");
    // A season's tick is data, not the definition, unless the choice is.
    logic.ClearDirty();
    logic.SeasonsClick();
    EXPECT_FALSE(logic.IsDirty());
    logic.Definition().SeasonSiteRPT = true;
    logic.SeasonsClick();
    EXPECT_TRUE(logic.IsDirty());
}

TEST_F(ExportLogicTest, AClickedSiteBecomesCurrentUnderTheCurrentSeasonOnly) {
    logic.Load();
    SiteChoiceLists lists;
    logic.LoadSiteChoiceLists(nullptr, lists.seasons, lists.sites, lists.farms, lists.groups, lists.crops);
    const long before = Seasons().CurrentSiteRID();
    // Picks a site that is surely not the current one: 5 if 4 is current, otherwise 4.
    const long other = before == 4 ? 5 : 4;
    logic.Definition().WhichSeason = 0;
    logic.SiteNodeClick(lists.sites, lists.Node("S" + std::to_string(other)));
    // With season choice 0 the click must not move the current site; with choice 2 the same click
    // does.
    EXPECT_EQ(Seasons().CurrentSiteRID(), before);
    logic.Definition().WhichSeason = 2;
    logic.SiteNodeClick(lists.sites, lists.Node("S" + std::to_string(other)));
    EXPECT_EQ(Seasons().CurrentSiteRID(), other);
}

TEST_F(ExportLogicTest, TheWebBuildHandsTheEmailFormatToTheOutbox) {
    Start();
    logic.Definition().LocalDataRoot = program.Home() + "web";
    // Deliberately the opposite of the next flag, so the two cannot be swapped without a failure.
    logic.Controls().EmailHTML = 0;
    logic.Controls().UseCSSFile = 1;
    logic.Writer().Output().SendFiles = 2;  // "Never"
    EXPECT_TRUE(logic.BuildWeb());
    // Compared with a filled optional, so a build that never passed the flag fails as well.
    EXPECT_EQ(box.emailHTML, std::optional<bool>(false));
    EXPECT_EQ(box.useCSSFile, std::optional<bool>(true));
}

TEST_F(ExportLogicTest, ColoursFontsAndShadingAreKeptByTheGlobalOptions) {
    logic.Load();
    // The result tells whether the index is one of the window's own colours. The new value is in
    // the global options at once and leaves the definition unchanged.
    ASSERT_TRUE(logic.ColourChosen(4, 0x123456));
    EXPECT_EQ(GOptions().Colour(4), 0x123456);
    EXPECT_FALSE(logic.IsDirty());
    // The item's own colour is not one of the window's settings.
    EXPECT_FALSE(logic.ColourChosen(1, 0x654321));
    logic.Controls().WebFont = "Courier";
    logic.Controls().WebFontSize = 9;
    logic.Controls().PrinterShading = {true, false};
    logic.ControlsSave();
    // A fresh window shows that font, size, shading and colour come back from what was saved.
    ExportLogic other;
    other.Load();
    EXPECT_EQ(other.Controls().WebFont, "Courier");
    EXPECT_EQ(other.Controls().WebFontSize, 9.0F);
    EXPECT_EQ(other.Controls().PrinterShading, (std::array<bool, 2>{true, false}));
    EXPECT_EQ(other.Controls().Colours[4], 0x123456);
    // No has to leave the chosen colour in place; after Yes the built-in value returns.
    program.Messages().answers = {vbNo};
    EXPECT_FALSE(logic.SetDefaultColours());
    EXPECT_EQ(GOptions().Colour(4), 0x123456);
    program.Messages().answers = {vbYes};
    EXPECT_TRUE(logic.SetDefaultColours());
    EXPECT_EQ(GOptions().Colour(4), CGraphOptions::DefaultColour(4));
    std::string clipboard;
    logic.copyToClipboard = [&](const std::string& text) { clipboard = text; };
    logic.CopyColour(4);
    EXPECT_FALSE(clipboard.empty());
    EXPECT_EQ(program.Messages().shown.back().text, "Colour copied");
}

// "Output" writes the default colour table to the diagnostic output, only
// on Yes and only when the program's debug switch is on.
TEST_F(ExportLogicTest, OutputWritesTheDefaultColoursWhenDebuggingAndAnsweredYes) {
    logic.Load();
    std::vector<std::string> lines;
    // Collects the lines in a local list, so the hook has to be taken off again before the test
    // returns.
    GOptions().debugOutput = [&](std::string_view l) { lines.emplace_back(l); };
    const struct {
        bool debugging;
        int answer;
        bool result;
        std::size_t lines;
    } cases[] = {{true, vbNo, false, 0}, {false, vbYes, true, 0}, {true, vbYes, true, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.debugging);
        lines.clear();
        GOptions().debugSwitch = c.debugging;
        program.Messages().answers = {c.answer};
        EXPECT_EQ(logic.OutputDefaultColours(), c.result);
        EXPECT_EQ(program.Messages().shown.back().text, "Output default colours ?");
        EXPECT_EQ(lines.size(), c.lines);
    }
    // The global options outlive this test, and the hook refers to its local variables.
    GOptions().debugSwitch = false;
    GOptions().debugOutput = nullptr;
}

TEST_F(ExportLogicTest, TheLookupFileIsKeptRelativeToTheSharedFolder) {
    logic.Load();
    logic.LookupFileChosen(SharedFullPath("valves.lkp"));
    // The full path is cut down to the part below the shared folder, so the report still finds its
    // file where that folder has another path.
    EXPECT_EQ(logic.Definition().LookupFile, "valves.lkp");
    EXPECT_TRUE(logic.IsDirty());
}

// A preview run counts as a run: the window will not close and its button
// stops it.
class ExportPreviewTest : public PrintTest {
protected:
    // The pump is cleared first because the test binds it to its own locals; the batch ends before
    // the base fixture is taken down.
    void TearDown() override {
        Seasons().WindowHooks().eventPump = nullptr;
        logic.Writer().EndBatch();
        PrintTest::TearDown();
    }
    ExportLogic logic;
};

TEST_F(ExportPreviewTest, ClosingDuringAPreviewIsRefusedAndItsButtonStopsIt) {
    logic.Load();
    ReportWriter& w = logic.Writer();
    w.SetScratchPicture(&scratch);
    // Takes over the report the print fixture prepared, so the window's own writer has something
    // to preview.
    w.Definition() = writer.Definition();
    int pumps = 0;
    int state = -1;
    bool closed = true;
    Seasons().WindowHooks().eventPump = [&] {
        // Later calls are still counted but do nothing, so the count tells whether the run went on
        // after the stop.
        if (++pumps > 1) return;
        state = logic.RunState();
        closed = logic.QueryUnload();
    };
    // The pump is called from inside this run, so the refused close and the stop both happen
    // before it returns.
    w.PrintReport(page, 1, 3);
    EXPECT_EQ(state, run_state::Previewing);
    EXPECT_FALSE(closed);
    EXPECT_EQ(pumps, 1) << "the run went on after the stop";
    EXPECT_EQ(logic.RunState(), run_state::Idle);
    // With the run over, the same call now allows the window to close.
    EXPECT_TRUE(logic.QueryUnload());
}

}  // namespace
}  // namespace terva::test
